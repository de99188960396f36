/*
 * Tests device::UrlHandIn, which takes the URL and the calling application's options off a command
 * line and hands them over a local socket to a client that is already listening. Each socket test
 * names the socket in Config's "hand-in-socket" entry with this process id, listens with a
 * callback that records what arrives, and clears the entry at the end. Hand-ins come either from a
 * client process started from WO_CLIENT_BINARY, given the socket name through
 * WORKORDERS_HAND_IN_SOCKET, or from a raw QLocalSocket in this process for bytes no client would
 * send.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QLocalSocket>
#include <QProcess>

#include "platform/device/Config.h"
#include "platform/device/UrlHandIn.h"
#include "support/Pump.h"

namespace {

TEST(UrlHandIn, TakesTheTwoOptionsOffTheCommandLine) {
    QStringList arguments = {"--open-url", "wo://abc", "--screen-height=480", "--source-app", "com.example.app"};
    // The list is passed by pointer because the two options and their values are taken out of it,
    // leaving only the unrelated argument.
    const auto request = device::UrlHandIn::FromArguments(&arguments);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->url, QStringLiteral("wo://abc"));
    EXPECT_EQ(request->sourceApplication, QStringLiteral("com.example.app"));
    EXPECT_EQ(arguments, QStringList({"--screen-height=480"}));

    QStringList none = {"--screen-height=480"};
    // Without the options there is no request.
    EXPECT_FALSE(device::UrlHandIn::FromArguments(&none).has_value());
}

TEST(UrlHandIn, ASecondStartHandsItsUrlToTheRunningClient) {
    // The process id keeps the socket name apart from other runs of the tests.
    device::Config::Instance().Set(QStringLiteral("hand-in-socket"), QStringLiteral("wo-test-handin-%1").arg(QCoreApplication::applicationPid()));
    device::UrlHandIn server;
    std::optional<device::UrlHandIn::Request> received;
    ASSERT_TRUE(server.Listen([&](const device::UrlHandIn::Request& request) {
        received = request;
        return true;
    }));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), device::UrlHandIn::ServerName());
    // The second start is run with the offscreen platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(WO_CLIENT_BINARY),
                 {"--open-url", QStringLiteral("wo://U1234@x"), "--source-app", "com.example.caller"});
    // The event loop has to run here so the listener can accept the connection and read the
    // request.
    testsupport::PumpUntil([&] { return received.has_value(); }, QStringLiteral("the hand-in"));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->url, QStringLiteral("wo://U1234@x"));
    EXPECT_EQ(received->sourceApplication, QStringLiteral("com.example.caller"));
    testsupport::PumpUntil([&] { return second.state() == QProcess::NotRunning; }, QStringLiteral("the second start to end"));
    // The second start exits with 0 once its URL has been handed in.
    EXPECT_EQ(second.exitCode(), 0);
    device::Config::Instance().Clear(QStringLiteral("hand-in-socket"));
}

TEST(UrlHandIn, ASecondListenerLeavesTheRunningClientItsSocket) {
    device::Config::Instance().Set(QStringLiteral("hand-in-socket"),
                                   QStringLiteral("wo-test-second-%1").arg(QCoreApplication::applicationPid()));
    device::UrlHandIn running;
    QStringList received;
    ASSERT_TRUE(running.Listen([&](const device::UrlHandIn::Request& request) {
        received << request.url;
        return true;
    }));
    {
        device::UrlHandIn second;
        // Listening fails while the running client holds the socket; the block then destroys this
        // second instance before the hand-in below.
        EXPECT_FALSE(second.Listen([](const device::UrlHandIn::Request&) { return true; }));
    }
    // Sending blocks while the receiver would answer: send from a process of its own.
    QProcess sender;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WORKORDERS_HAND_IN_SOCKET"), device::UrlHandIn::ServerName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sender.setProcessEnvironment(environment);
    sender.start(QStringLiteral(WO_CLIENT_BINARY), {"--open-url", QStringLiteral("wo://after"), "--source-app", "x"});
    testsupport::PumpUntil([&] { return !received.isEmpty(); }, QStringLiteral("the hand-in after the second listener"));
    // The hand-in still reaches the first listener after the second one is gone.
    EXPECT_EQ(received, QStringList({"wo://after"}));
    testsupport::PumpUntil([&] { return sender.state() == QProcess::NotRunning; }, QStringLiteral("the sender to end"));
    device::Config::Instance().Clear(QStringLiteral("hand-in-socket"));
}

// A sender speaking to the socket from this process, without blocking, so the listener can answer.
struct RawSender {
    QLocalSocket socket;
    explicit RawSender(const QByteArray& bytes) {
        socket.connectToServer(device::UrlHandIn::ServerName());
        // Waits at most 1000 ms for the connection.
        socket.waitForConnected(1000);
        socket.write(bytes);
        socket.flush();
    }
};

TEST(UrlHandIn, AMalformedOrStalledHandInIsRefusedAndItsConnectionClosed) {
    device::Config::Instance().Set(QStringLiteral("hand-in-socket"),
                                   QStringLiteral("wo-test-bad-%1").arg(QCoreApplication::applicationPid()));
    device::UrlHandIn running;
    int received = 0;
    ASSERT_TRUE(running.Listen([&](const device::UrlHandIn::Request&) {
        ++received;
        return true;
    }));

    // The outer frame is whole, but its fields do not decode (a text longer than what follows).
    const QByteArray inner = QByteArray("\x00\x00\x00\x40", 4) + "abc";
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    // QDataStream writes the QByteArray as its 32-bit length (7) followed by those 7 bytes, so the
    // outer frame is complete.
    frame << inner;
    RawSender malformed(framed);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return malformed.socket.bytesAvailable() > 0; }, QStringLiteral("an answer")));
    // The listener answers "0" and never calls the callback.
    EXPECT_EQ(malformed.socket.readAll(), "0");
    EXPECT_EQ(received, 0);

    // A frame that promises 1000 bytes and never sends them.
    RawSender stalled(QByteArray("\x00\x00\x03\xe8", 4));
    // The listener closes the connection that never delivers its promised bytes, again without
    // calling the callback.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return stalled.socket.state() == QLocalSocket::UnconnectedState; },
                                       QStringLiteral("the stalled connection to close")));
    EXPECT_EQ(received, 0);
    device::Config::Instance().Clear(QStringLiteral("hand-in-socket"));
}

}  // namespace
