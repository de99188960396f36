// Real transport failures, from the wire to the screen's callback: each arrives as a failure with the
// user text TranslateError gives it, and nothing hangs.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>

#include "Templates.h"
#include "TestService.h"
#include "platform/device/Config.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "support/Pump.h"
#include "support/Settings.h"

namespace {

using service::ServiceManager;
using service::ServiceTexts;

// Every scripting call in the cases below is keyed by this name, and every call under test goes
// through AcceptOrder.
const QString kOperation = QStringLiteral("AcceptOrder");

using testsupport::ConfigOverride;

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort() {
    QTcpServer server;
    // Port 0 makes the system pick a free port, and serverPort() reports which one it chose.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();  // closed again when `server` goes
}

// Accepts connections and, as soon as a request starts to arrive, answers `bytes` and hangs up.
class HangingUpServer : public QTcpServer {
public:
    // The server listens on a free local port that callers read back with serverPort(). With empty
    // `bytes` the client sees the peer hang up without a reply. With an HTTP response, a TLS
    // client gets plain text where it expects a handshake.
    explicit HangingUpServer(const QByteArray& bytes) {
        listen(QHostAddress::LocalHost, 0);
        // One newConnection signal can stand for several queued sockets, so the loop drains them
        // all.
        connect(this, &QTcpServer::newConnection, this, [this, bytes] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Waiting for readyRead makes sure the client has sent something before the server
                // answers and hangs up. Using the socket as the context object ties the connection
                // to the socket's lifetime.
                connect(socket, &QTcpSocket::readyRead, socket, [socket, bytes] {
                    socket->write(bytes);
                    socket->disconnectFromHost();
                });
            }
        });
    }
};

// The scheme and port vary by case, while the host and the /service path stay fixed.
QUrl UrlAt(const QString& scheme, quint16 port) {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/service").arg(scheme).arg(port));
}

// Each case points the manager at a failing endpoint and checks three things: exactly one
// callback, ok false, and the translated text.
TEST(TransportFailure, EveryFailureReachesTheCallbackTranslated) {
    // The one-second timeout keeps the stalled case short.
    ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    // The 4096-byte cap makes the "reply too large" case fail, because its reply is padded with
    // 8192 spaces.
    ConfigOverride maxReply(QStringLiteral("soap-max-reply-bytes"), QStringLiteral("4096"));
    ServiceManager& manager = ServiceManager::Instance();
    // This server accepts the connection, then closes it with no answer, which gives the
    // "connection dropped" case.
    HangingUpServer closing{QByteArray()};
    // This server answers even a TLS ClientHello with plain HTTP, so an https client cannot finish
    // its handshake.
    HangingUpServer plainHttp{"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"};

    // This is a well-formed AcceptOrder result. Several cases damage a copy of it so that exactly
    // one thing is wrong.
    const QByteArray reply = "<AcceptOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                             "<AcceptOrderResult>accepted</AcceptOrderResult></AcceptOrderResponse>";
    // setUp takes a fresh TestService per case. The first four cases ignore it and aim at other
    // endpoints instead.
    struct Case {
        const char* name;
        // Scripts the service and returns the endpoint to call.
        std::function<QUrl(testservice::TestService&)> setUp;
        QString expected;
    } const cases[] = {
        {"connection refused", [](auto&) { return UrlAt(QStringLiteral("http"), ClosedPort()); },
         ServiceTexts::NoConnectionText()},
        {"host not found", [](auto&) { return QUrl(QStringLiteral("https://no-such-host.invalid/service")); },
         ServiceTexts::NoConnectionText()},
        {"connection dropped", [&](auto&) { return UrlAt(QStringLiteral("http"), closing.serverPort()); },
         ServiceTexts::ConnectionLostText()},
        {"TLS to a plain HTTP server", [&](auto&) { return UrlAt(QStringLiteral("https"), plainHttp.serverPort()); },
         ServiceTexts::SecureConnectionText()},
        {"HTTP 500 with a fault",
         [](testservice::TestService& s) {
             // The fault text is passed through untranslated, as the expected value shows.
             s.Fault(kOperation, QStringLiteral("Order WO-1 is locked by the dispatcher"));
             return s.Url();
         },
         QStringLiteral("Order WO-1 is locked by the dispatcher")},
        {"HTTP 500 without a fault",
         [](testservice::TestService& s) {
             // The expected text uses the standard reason phrase for 500, not the body "Internal
             // error".
             s.HttpStatus(kOperation, 500, "Internal error");
             return s.Url();
         },
         ServiceTexts::HttpErrorPrefix() + QStringLiteral("500 Internal Server Error")},
        {"HTTP 404 with an HTML page",
         [](testservice::TestService& s) {
             // An HTML page gives the same result as any other non-fault body: it is reported by
             // its status line.
             s.HttpStatus(kOperation, 404, "<html><body>Not here</body></html>", "text/html");
             return s.Url();
         },
         ServiceTexts::HttpErrorPrefix() + QStringLiteral("404 Not Found")},
        {"fault with HTTP 200",
         [](testservice::TestService& s) {
             // The fault is reported even though the HTTP status is success.
             s.Fault(kOperation, QStringLiteral("Session expired"), 200);
             return s.Url();
         },
         QStringLiteral("Session expired")},
        {"fault without a message",
         [](testservice::TestService& s) {
             // An empty fault string is replaced by a fixed sentence.
             s.Fault(kOperation, QString());
             return s.Url();
         },
         QStringLiteral("The service reported a fault without a message.")},
        {"stalled reply",
         [](testservice::TestService& s) {
             // With the one-second override, this reply never arrives before the timeout fires.
             s.Stall(kOperation);
             return s.Url();
         },
         ServiceTexts::TimedOutText()},
        {"malformed body",
         [](testservice::TestService& s) {
             // The unclosed <oops> element makes the XML ill-formed.
             s.Raw(kOperation, "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                               "<AcceptOrderResponse><oops></AcceptOrderResponse></soap:Body></soap:Envelope>");
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"truncated body",
         [&reply](testservice::TestService& s) {
             // Keeping only the first 120 bytes cuts the envelope mid-document.
             s.Raw(kOperation, testservice::TestService::Envelope(reply).left(120));
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"not XML at all",
         [](testservice::TestService& s) {
             s.Raw(kOperation, "OK", "text/plain");
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"SOAP 1.2 envelope",
         [&reply](testservice::TestService& s) {
             QByteArray envelope = testservice::TestService::Envelope(reply);
             // Swapping in the SOAP 1.2 envelope namespace is enough for the reply to be rejected
             // as unreadable.
             envelope.replace("http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope");
             s.Raw(kOperation, envelope);
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"reply in another namespace",
         [&reply](testservice::TestService& s) {
             QByteArray other = reply;
             // The element names stay the same. Only their namespace changes, and that is still
             // rejected.
             other.replace(testservice::kServiceNamespace, "http://other.example/service/");
             s.Reply(kOperation, other);
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"reply of another operation",
         [](testservice::TestService& s) {
             // The reply is a valid response, but for another operation, so it does not match the
             // AcceptOrder call.
             s.Reply(kOperation, "<RefuseOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                                 "<RefuseOrderResult>refused</RefuseOrderResult></RefuseOrderResponse>");
             return s.Url();
         },
         ServiceTexts::UnreadableText()},
        {"reply too large",
         [&reply](testservice::TestService& s) {
             // The padding makes the reply 8192 bytes or more, over the 4096 cap set above.
             s.Reply(kOperation, reply + QByteArray(8192, ' '));
             return s.Url();
         },
         QStringLiteral("The reply is too large.")},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own service, so one case's script cannot leak into the next.
        // ResetForTesting then points the manager at the URL the case chose.
        testservice::TestService service;
        manager.ResetForTesting(c.setUp(service));
        std::optional<std::pair<bool, QString>> result;
        int calls = 0;
        manager.AcceptOrder(QStringLiteral("WO-1"), [&](bool ok, const QString& message) {
            ++calls;
            result.emplace(ok, message);
        });
        // The call must finish within the given bound. A call that never completes fails this case
        // instead of blocking the run.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QString::fromLatin1(c.name), 15000));
        // Pumping once more after the first callback gives a duplicate callback the chance to show
        // up before calls is checked.
        testsupport::PumpEvents();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(result->first);
        EXPECT_EQ(result->second, c.expected);
    }
}

// The two scripts are set up in order on one operation. The first call stalls, and the second,
// made while it is pending, gets the reply.
TEST(TransportFailure, AStalledCallDoesNotHoldUpItsOverlappingSibling) {
    ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    ServiceManager& manager = ServiceManager::Instance();
    testservice::TestService service;
    manager.ResetForTesting(service.Url());
    service.Stall(kOperation);
    service.Reply(kOperation, "<AcceptOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                              "<AcceptOrderResult>accepted</AcceptOrderResult></AcceptOrderResponse>");

    // Lists record every callback, so a second invocation of either one would show.
    QList<std::pair<bool, QString>> first, second;
    manager.AcceptOrder(QStringLiteral("WO-1"), [&](bool ok, const QString& m) { first.append({ok, m}); });
    manager.AcceptOrder(QStringLiteral("WO-2"), [&](bool ok, const QString& m) { second.append({ok, m}); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !second.isEmpty(); }, QStringLiteral("the quick call")));
    // The quick call must finish while the stalled one is still pending.
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second.first(), std::make_pair(true, QStringLiteral("accepted")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !first.isEmpty(); }, QStringLiteral("the stalled call")));
    testsupport::PumpEvents();
    // The stalled call ends exactly once, with the timeout text.
    EXPECT_EQ(first, (QList<std::pair<bool, QString>>{{false, ServiceTexts::TimedOutText()}}));
    EXPECT_EQ(second.size(), 1);
}

// The cases show which patterns are rewritten. "The request timed out." is rewritten only on an
// exact match. Text starting with "HTTP " has every "HTTP " in it rewritten, so "HTTP 505 HTTP
// Version..." gets the prefix twice. "Connection refused", "Host ... not found" and the two
// "unreachable" messages become no-connection. A mid-text "reply could not be read" becomes
// unreadable, "Connection closed" becomes connection lost, and a mid-text "handshake failed"
// becomes the secure-connection text. Anything else is returned unchanged, including the empty
// string.
TEST(TransportFailure, TranslateErrorRules) {
    // The rules in order, with the start-of-text cases: a pattern at index 0 does not occur "after the start".
    struct Case {
        const char* message;
        QString expected;
    } const cases[] = {
        {"The request timed out.", ServiceTexts::TimedOutText()},
        {"The request timed out. Twice", "The request timed out. Twice"},
        {"HTTP 502 Bad Gateway", ServiceTexts::HttpErrorPrefix() + "502 Bad Gateway"},
        {"HTTP 505 HTTP Version Not Supported",
         ServiceTexts::HttpErrorPrefix() + "505 " + ServiceTexts::HttpErrorPrefix() + "Version Not Supported"},
        {"Gateway said HTTP 502", "Gateway said HTTP 502"},
        {"Connection refused", ServiceTexts::NoConnectionText()},
        {"Host workorders.example not found", ServiceTexts::NoConnectionText()},
        {"Host unreachable", ServiceTexts::NoConnectionText()},
        {"Network unreachable", ServiceTexts::NoConnectionText()},
        {"The reply could not be read: it is not a SOAP envelope.", ServiceTexts::UnreadableText()},
        {"reply could not be read", "reply could not be read"},
        {"Connection closed", ServiceTexts::ConnectionLostText()},
        {"SSL handshake failed: wrong version number", ServiceTexts::SecureConnectionText()},
        {"handshake failed", "handshake failed"},
        {"The TLS handshake was refused", "The TLS handshake was refused"},
        {"The reply is too large.", "The reply is too large."},
        {"Connection timed out", "Connection timed out"},
        {"Order WO-1 not found", "Order WO-1 not found"},  // the service's own words stay
        {"", ""},
    };
    for (const Case& c : cases) {
        // Streaming the message labels any failing case with its input.
        EXPECT_EQ(ServiceManager::TranslateError(QString::fromUtf8(c.message)), c.expected) << c.message;
    }
}

}  // namespace
