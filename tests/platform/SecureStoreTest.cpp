/*
 * Tests the secure store's asynchronous Read, Write and Remove. Each call takes a context object
 * and a callback; Await turns that into a blocking call by pumping events until the result comes,
 * and it fails the test if the callback ran before the call returned. Accounts get random names,
 * so runs that share a keyring do not collide, and tests that need the keyring skip when no
 * session bus address is set. The last test reruns one test as a child process, without desktop
 * variables and with a temporary home. It then searches that child's output and home for the
 * secret, to confirm that failure leaves no plain copy.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

#include "platform/device/Application.h"
#include "platform/device/SecureStore.h"
#include "support/ChildProcess.h"
#include "support/Pump.h"

namespace {

using device::SecureStore;

// The service every test writes under. Read also takes the service as a parameter, so a test can
// read the same account under another service.
const QString kService = QStringLiteral("workorders-tests");
// Hands the secret to the process that runs without a Secret Service.
constexpr char kNoServiceSecret[] = "WO_TEST_NO_SERVICE_SECRET";

// A fresh account name: parallel test runs share one keyring.
QString NewAccount() { return QStringLiteral("tech-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Starts one store call and waits for its result, which must not arrive before the call returns.
SecureStore::Result Await(const std::function<void(QObject*, SecureStore::Callback)>& call) {
    // The context lives until Await returns, so the store still has a receiver to deliver the
    // result to while events are pumped.
    QObject context;
    std::optional<SecureStore::Result> result;
    call(&context, [&result](SecureStore::Result r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "delivered before the call returned";
    // Waits up to 30 seconds. On timeout, a default-constructed Result is returned, and the
    // caller's own checks then fail on it.
    testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("secure store result"), 30000);
    return result.value_or(SecureStore::Result{});
}

SecureStore::Result Read(const QString& service, const QString& account) {
    return Await([&](QObject* c, SecureStore::Callback cb) { SecureStore::Read(service, account, c, std::move(cb)); });
}
SecureStore::Result Write(const QString& account, const QString& secret) {
    return Await(
        [&](QObject* c, SecureStore::Callback cb) { SecureStore::Write(kService, account, secret, c, std::move(cb)); });
}
SecureStore::Result Remove(const QString& account) {
    return Await([&](QObject* c, SecureStore::Callback cb) { SecureStore::Remove(kService, account, c, std::move(cb)); });
}

TEST(SecureStore, WriteReadOverwriteAndRemoveInTheKeyring) {
    // The test command provides a session bus with an unlocked keyring; a bare shell has none.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "needs the test keyring: run the tests through scripts/test";
    }
    const QString account = NewAccount();

    // An account never written reads as ok with a null value, which is how absent is told apart
    // from empty.
    SecureStore::Result result = Read(kService, account);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.value.isNull()) << "nothing stored yet";

    // Non-ASCII text checks that the secret survives the round trip unchanged.
    result = Write(account, QStringLiteral("pa55 wörd 王"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(Read(kService, account).value, QStringLiteral("pa55 wörd 王"));
    // Another service does not see it.
    EXPECT_TRUE(Read(kService + QStringLiteral("-other"), account).value.isNull());

    // Forgetting a password stores the empty text: present, but empty.
    ASSERT_TRUE(Write(account, QStringLiteral("")).ok);
    result = Read(kService, account);
    EXPECT_TRUE(result.ok);
    // Empty but not null: written empty text reads back as present.
    EXPECT_EQ(result.value, QStringLiteral(""));
    EXPECT_FALSE(result.value.isNull());

    ASSERT_TRUE(Remove(account).ok);
    result = Read(kService, account);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.value.isNull());
    // Removing an account that is not there still reports ok.
    EXPECT_TRUE(Remove(account).ok) << "removing what is not there";
}

TEST(SecureStore, ResultForAContextThatIsGoneIsDropped) {
    bool delivered = false;
    auto* context = new QObject;
    // The context is deleted straight after the call, so this callback must never set the flag.
    SecureStore::Read(kService, NewAccount(), context, [&delivered](SecureStore::Result) { delivered = true; });
    delete context;
    // Calls are answered in order: once a later one is answered, the first one has been too.
    Read(kService, NewAccount());
    testsupport::PumpEvents();
    EXPECT_FALSE(delivered);
}

TEST(SecureStore, ShutdownLetsAWriteInFlightFinish) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "needs the test keyring: run the tests through scripts/test";
    }
    const QString account = NewAccount();
    std::optional<SecureStore::Result> written;
    // No context here, yet the callback is still expected to run, and Shutdown must wait for it
    // before returning.
    SecureStore::Write(kService, account, QStringLiteral("kept"), nullptr,
                       [&written](SecureStore::Result r) { written = std::move(r); });
    device::Application::Shutdown(30000);
    ASSERT_TRUE(written.has_value()) << "the process would have ended with the password unsaved";
    EXPECT_TRUE(written->ok) << written->error.toStdString();
    EXPECT_EQ(Read(kService, account).value, QStringLiteral("kept"));
    // Removes the test account from the shared keyring.
    Remove(account);
}

// The second half of SecureStore.FailsClearlyWithoutSecretServiceAndWritesNoFile.
TEST(SecureStoreWithoutService, EveryCallFails) {
    // The secret comes from the parent test through the environment; outside that child process
    // the test skips.
    const QString secret = qEnvironmentVariable(kNoServiceSecret);
    if (!testsupport::WithoutCredentialStore() || secret.isEmpty())
        GTEST_SKIP() << "runs only as a process without a credential store";
    const QString account = NewAccount();
    // Every call must fail with a message, return no value and never quote the secret in its
    // error.
    for (const SecureStore::Result& result : {Write(account, secret), Read(kService, account), Remove(account)}) {
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.value.isNull());
        EXPECT_FALSE(result.error.contains(secret));
        // Printed to stdout so that the parent can search the captured output for the secret.
        std::printf("error: %s\n", qPrintable(result.error));
    }
}

TEST(SecureStore, FailsClearlyWithoutSecretServiceAndWritesNoFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString secret = QStringLiteral("secret-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing display and desktop-session variables leaves the child process without a desktop
    // session.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION"}) {
        environment.remove(QString::fromLatin1(name));
    }
    const QString root = home.path();
    environment.insert(QStringLiteral("WO_KEEP_HOME"), QStringLiteral("1"));
    // The home and every XDG directory point into the temporary directory, so any file the child
    // writes lands where the parent can search it.
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    environment.insert(QString::fromLatin1(kNoServiceSecret), secret);

    // Runs only the child half of this test, in a separate process with this environment and root.
    const QString output = testsupport::RunTestWithoutCredentialStore(
        QStringLiteral("SecureStoreWithoutService.EveryCallFails"), environment, root);
    EXPECT_FALSE(output.contains(secret)) << "the secret was written to the output";

    // No plain-text fallback anywhere in that process's home.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
    }
}

}  // namespace
