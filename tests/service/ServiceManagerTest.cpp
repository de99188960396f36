// The service holder over real HTTP against the local test service: the completion rules, the
// signed-in state, the code-list caches, sign-out and what goes over the wire.
#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>
#include <optional>
#include <tuple>

#include "Templates.h"
#include "TestService.h"
#include "service/RememberedSignIn.h"
#include "platform/device/Config.h"
#include "platform/device/Device.h"
#include "platform/device/SecureStore.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "support/Pump.h"
#include "support/Replies.h"
#include "support/Settings.h"

namespace {

using testsupport::ConfigOverride;

using service::ServiceManager;
using service::ServiceTexts;


// <OpResponse> holding <OpResult>content</OpResult>; without content, an <OpResponse> without result.
QByteArray Reply(const QString& operation, const std::optional<QByteArray>& resultContent) {
    return testsupport::ResultReply(operation, resultContent ? QString::fromUtf8(*resultContent) : QString());
}

QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(WO_SOURCE_DIR "/tests/fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

const QByteArray kUserRecord =
    "<UserId>T-0042</UserId><StoreName>North station</StoreName><UserName>Li Wei</UserName>"
    "<Header><SessionId>S-1</SessionId><SessionTicket>K-1</SessionTicket></Header>"
    "<Success>true</Success>";

// Each test drives the one shared ServiceManager instance against its own TestService. Each case
// rescripts the service through Fresh(), because the last scripted answer of a script keeps
// answering later calls.
class ServiceManagerTest : public ::testing::Test {
protected:
    // Points the shared instance at this test's service URL before every test, because the manager
    // is not created per test.
    void SetUp() override { manager.ResetForTesting(service.Url()); }

    // The service with nothing scripted, to script anew (the last answer of a script keeps answering).
    testservice::TestService& Fresh() {
        // Without clearing, answers scripted by an earlier step or case would still be queued or
        // would keep answering in place of the new script.
        service.ClearScript();
        return service;
    }

    // Starts a call with a callback taking Args and waits for its one call.
    template <typename... Args, typename StartCall>
    std::tuple<std::decay_t<Args>...> Await(StartCall start, const QString& what) {
        // std::decay_t turns parameters such as const QString& into plain QString, so the tuple
        // holds copies that outlive the callback's arguments.
        std::optional<std::tuple<std::decay_t<Args>...>> result;
        int calls = 0;
        // Wrapping the lambda in std::function gives the test's generic start lambda (auto cb) a
        // concrete callback type, which converts to the manager's callback type.
        start(std::function<void(Args...)>([&](Args... args) {
            ++calls;
            result.emplace(args...);
        }));
        // PumpUntil returns as soon as the first call arrives. The extra PumpEvents then gives a
        // second, unwanted call of the same callback time to happen, so the count check below can
        // catch it.
        testsupport::PumpUntil([&] { return result.has_value(); }, what);
        testsupport::PumpEvents();
        EXPECT_EQ(calls, 1) << what.toStdString();
        // On a timeout the result is still empty, and a default tuple comes back so the test goes
        // on and reports through its EXPECTs rather than throwing.
        return result.value_or(std::tuple<std::decay_t<Args>...>());
    }

    std::pair<bool, QString> AwaitResult(const std::function<void(ServiceManager::ResultCallback)>& start,
                                         const QString& what) {
        // A ResultCallback receives (bool, const QString&). The structured binding copies both
        // values out of the awaited tuple.
        const auto [ok, message] = Await<bool, const QString&>(start, what);
        return {ok, message};
    }

    service::SignInReply AwaitSignInReply(const std::function<void(ServiceManager::SignInReplyCallback)>& start) {
        return std::get<0>(Await<const service::SignInReply&>(start, QStringLiteral("sign-in reply")));
    }

    // The request body of the last call of an operation.
    QByteArray LastRequest(const QString& operation) const {
        // RequestsFor lists the bodies the service received for one operation, oldest first.
        const auto requests = service.RequestsFor(operation);
        // An empty body when nothing was sent makes the later contains() checks fail cleanly
        // instead of touching an empty list.
        return requests.isEmpty() ? QByteArray() : requests.last().body;
    }

    // Brings the manager into a signed-in state with the given record, using fixed credentials and
    // ignoring the result. Later steps then start from a known user and header.
    void SignInAs(const QByteArray& record) {
        Fresh().Reply(QStringLiteral("SignIn"), Reply(QStringLiteral("SignIn"), record));
        AwaitResult([&](auto cb) { manager.SignIn(QStringLiteral("T-0042"), QStringLiteral("pw"), cb); },
                    QStringLiteral("SignIn"));
    }

    testservice::TestService service;
    ServiceManager& manager = ServiceManager::Instance();
};

// The cases pin the text rule. A result starting with [FAILED] fails, and every [FAILED] marker is
// removed: "[FAILED]Order taken by [FAILED]someone else" gives "Order taken by someone else". A
// marker followed only by blanks gives the fixed fault text. Plain or whitespace-only text
// succeeds unchanged, and an absent result fails with NoAnswerText.
TEST_F(ServiceManagerTest, TextRuleAndFailureMarker) {
    const QString op = QStringLiteral("AcceptOrder");
    struct Case {
        std::optional<QByteArray> result;
        bool ok;
        QString message;
    } const cases[] = {
        {"Order accepted", true, "Order accepted"},
        {"[FAILED]Order taken by [FAILED]someone else", false, "Order taken by someone else"},
        {"[FAILED] ", false, "The service reported a fault without a message."},
        {"", true, ""},  // an empty reply is a reply
        {"  ", true, "  "},
        {std::nullopt, false, ServiceTexts::NoAnswerText()},  // no text at all
    };
    for (const Case& c : cases) {
        // A std::nullopt result scripts a response with no result element, while "" scripts an
        // empty one. The table expects failure for the first and success for the second.
        Fresh().Reply(op, Reply(op, c.result));
        const auto [ok, message] =
            AwaitResult([&](auto cb) { manager.AcceptOrder(QStringLiteral("WO-1"), cb); }, op);
        EXPECT_EQ(ok, c.ok) << c.result.value_or("<absent>").toStdString();
        EXPECT_EQ(message, c.message);
    }
    // Only the last request is checked, because every case sends the same order id.
    EXPECT_TRUE(LastRequest(op).contains("<orderId>WO-1</orderId>"));
}

// On success the text is split on '@' and empty parts are kept: "@KEY@" gives three parts, the
// first and last empty. A failure text is not split: the "@x" stays inside the message and the
// parts list is empty.
TEST_F(ServiceManagerTest, SplitRuleKeepsEmptyParts) {
    const QString op = QStringLiteral("SubmitUnitRecordWithKey");
    struct Case {
        QByteArray result;
        bool ok;
        QString message;
        QStringList parts;
    } const cases[] = {
        {"IN-77@KEY-9", true, "", {"IN-77", "KEY-9"}},
        {"IN-77", true, "", {"IN-77"}},
        {"@KEY@", true, "", {"", "KEY", ""}},
        {"[FAILED]Unit already recorded@x", false, "Unit already recorded@x", {}},
        {"[FAILED]", false, "The service reported a fault without a message.", {}},
    };
    service::UnitRecord unit;
    // The unit's InnerCode is the value that must appear in the request body below.
    unit.InnerCode = QStringLiteral("IN-77");
    for (const Case& c : cases) {
        Fresh().Reply(op, Reply(op, c.result));
        const auto [ok, message, parts] = Await<bool, const QString&, const QStringList&>(
            [&](auto cb) { manager.SubmitUnitRecordWithKey(QStringLiteral("WO-1"), unit, std::nullopt, cb); }, op);
        EXPECT_EQ(ok, c.ok) << c.result.toStdString();
        EXPECT_EQ(message, c.message);
        // A successful split reply still hands over an empty, non-null message, and callers may
        // rely on isNull() being false.
        EXPECT_FALSE(message.isNull());
        EXPECT_EQ(parts, c.parts);
    }
    EXPECT_TRUE(LastRequest(op).contains("<InnerCode>IN-77</InnerCode>"));

    // A SOAP fault, not a [FAILED] result. Its fault string becomes the message as it is, with no
    // parts.
    Fresh().Fault(op, QStringLiteral("Unit not known"));
    const auto [ok, message, parts] = Await<bool, const QString&, const QStringList&>(
        [&](auto cb) { manager.SubmitUnitRecordWithKey(QStringLiteral("WO-1"), unit, std::nullopt, cb); }, op);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("Unit not known"));
    EXPECT_TRUE(parts.isEmpty());
}

// The three outcomes must stay apart. A present empty list succeeds with an empty list. An absent
// result fails with NoRecordText and no list. A fault fails with the fault text and no list.
TEST_F(ServiceManagerTest, OrderListsEmptyVersusAbsent) {
    using Orders = std::optional<QList<service::ItemRecord>>;
    // All order-list operations share one callback shape, so one helper awaits any of them.
    const auto list = [&](const std::function<void(ServiceManager::OrderListCallback)>& start, const QString& what) {
        return Await<bool, const QString&, const Orders&>(start, what);
    };

    Fresh().Reply(QStringLiteral("ListNewOrders"),
                  Reply(QStringLiteral("ListNewOrders"), "<ItemRecord><OrderId>WO-1</OrderId></ItemRecord>"
                                                         "<ItemRecord><OrderId>WO-2</OrderId></ItemRecord>"));
    auto [ok, message, orders] = list([&](auto cb) { manager.ListNewOrders(cb); }, QStringLiteral("two orders"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_TRUE(orders.has_value());
    ASSERT_EQ(orders->size(), 2);
    EXPECT_EQ(orders->at(1).OrderId, QStringLiteral("WO-2"));

    Fresh().Reply(QStringLiteral("ListOrdersMode2"), Reply(QStringLiteral("ListOrdersMode2"), ""));
    std::tie(ok, message, orders) = list([&](auto cb) { manager.ListOrdersMode2(cb); }, QStringLiteral("empty list"));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(orders.has_value());
    EXPECT_TRUE(orders->isEmpty());

    Fresh().Reply(QStringLiteral("ListOrdersMode4"), Reply(QStringLiteral("ListOrdersMode4"), std::nullopt));
    std::tie(ok, message, orders) = list([&](auto cb) { manager.ListOrdersMode4(cb); }, QStringLiteral("no list"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, ServiceTexts::NoRecordText());
    EXPECT_FALSE(orders.has_value());
    // Mode 4 sends its two values absent.
    const QByteArray request = LastRequest(QStringLiteral("ListOrdersMode4"));
    // The expected element is self-closing and carries the test service's namespace, so any child
    // element in the request fails the match.
    EXPECT_TRUE(request.contains("<ListOrdersMode4 xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"/>")) << request.toStdString();

    Fresh().Fault(QStringLiteral("ListNewOrders"), QStringLiteral("Session expired"));
    std::tie(ok, message, orders) = list([&](auto cb) { manager.ListNewOrders(cb); }, QStringLiteral("fault"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("Session expired"));
    EXPECT_FALSE(orders.has_value());
}

TEST_F(ServiceManagerTest, OrderAttendanceAndCompletionPrompt) {
    using Order = std::optional<service::ItemRecord>;
    // A present order record succeeds. The absent case below fails with NoRecordText and hands no
    // order.
    Fresh().Reply(QStringLiteral("GetOrder"), Reply(QStringLiteral("GetOrder"), "<OrderId>WO-7</OrderId>"));
    auto [ok, message, order] = Await<bool, const QString&, const Order&>(
        [&](auto cb) { manager.GetOrder(QStringLiteral("WO-7"), cb); }, QStringLiteral("GetOrder"));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->OrderId, QStringLiteral("WO-7"));
    Fresh().Reply(QStringLiteral("GetOrder"), Reply(QStringLiteral("GetOrder"), std::nullopt));
    std::tie(ok, message, order) = Await<bool, const QString&, const Order&>(
        [&](auto cb) { manager.GetOrder(QStringLiteral("WO-8"), cb); }, QStringLiteral("GetOrder absent"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, ServiceTexts::NoRecordText());
    EXPECT_FALSE(order.has_value());

    // Attendance: an absent list is no failure; a failure hands an empty list.
    using Entries = std::optional<QList<service::AttendanceEntry>>;
    const QString attendance = QStringLiteral("GetAttendanceEntries");
    const auto entries = [&] {
        return Await<bool, const QString&, const Entries&>(
            [&](auto cb) { manager.GetAttendanceEntries(60, cb); }, attendance);
    };
    Fresh().Reply(attendance, Reply(attendance, "<AttendanceEntry><Title>In</Title><EntryKind>true</EntryKind>"
                                                "</AttendanceEntry>"));
    auto [aOk, aMessage, aEntries] = entries();
    EXPECT_TRUE(aOk);
    ASSERT_TRUE(aEntries.has_value());
    EXPECT_EQ(aEntries->size(), 1);
    // The day count given to GetAttendanceEntries goes into the request unchanged as <days>.
    EXPECT_TRUE(LastRequest(attendance).contains("<days>60</days>"));
    Fresh().Reply(attendance, Reply(attendance, std::nullopt));
    std::tie(aOk, aMessage, aEntries) = entries();
    EXPECT_TRUE(aOk);
    EXPECT_FALSE(aEntries.has_value());
    Fresh().Fault(attendance, QStringLiteral("Not allowed"));
    std::tie(aOk, aMessage, aEntries) = entries();
    EXPECT_FALSE(aOk);
    EXPECT_EQ(aMessage, QStringLiteral("Not allowed"));
    // Unlike the order lists, a fault here hands a present, empty list rather than none.
    ASSERT_TRUE(aEntries.has_value());
    EXPECT_TRUE(aEntries->isEmpty());

    // Completion prompt.
    const QString prompt = QStringLiteral("StartCompletion");
    // The prompt hands (ok, message, hint, extra). With <Success>false</Success>, hint and extra
    // come back empty even though the reply carries them, while the message is kept.
    struct Case {
        std::optional<QByteArray> result;
        bool ok;
        QString message, hint, extra;
    } const cases[] = {
        {"<ExtraText>E</ExtraText><Message>Go on</Message><HintText>H</HintText><Success>true</Success>", true,
         "Go on", "H", "E"},
        {"<ExtraText>E</ExtraText><Message>Units missing</Message><HintText>H</HintText><Success>false</Success>",
         false, "Units missing", "", ""},
        {std::nullopt, false, ServiceTexts::NoRecordText(), "", ""},
    };
    for (const Case& c : cases) {
        Fresh().Reply(prompt, Reply(prompt, c.result));
        const auto [pOk, pMessage, hint, extra] = Await<bool, const QString&, const QString&, const QString&>(
            [&](auto cb) { manager.StartCompletion(QStringLiteral("WO-7"), cb); }, prompt);
        EXPECT_EQ(pOk, c.ok) << c.message.toStdString();
        EXPECT_EQ(pMessage, c.message);
        EXPECT_EQ(hint, c.hint);
        EXPECT_EQ(extra, c.extra);
    }
}

// Only the first three dot-separated parts are compared, as numbers. For example, "1.2.10" against
// "1.2.9" gives newer because 10 > 9. The cases also show the parsing rules: blanks around parts
// and a leading '+' are accepted. A negative part, an empty part, a non-numeric part or a value
// above 2147483647 in the first three parts gives false. Text beyond the third part is ignored.
TEST_F(ServiceManagerTest, IsNewerVersionComparesThreeNumericParts) {
    struct Case {
        std::optional<QString> candidate, current;
        bool newer;
    } const cases[] = {
        {"1.2.10", "1.2.9", true},   // numeric, not textual
        {"1.2.9", "1.2.9", false},
        {"1.3", "1.2.9", true},
        {"1.2", "1.2.9", false},     // the missing third part ends the comparison
        {"x.2.9", "1.2.9", false},
        {"2", "1.0.0", true},
        {"1.0", "1.0.0", false},
        {"1.2.9.9", "1.2.9.1", false},  // parts beyond the third never count
        {"1.2.9", "1.2.8.x", true},     // nor do they fail the comparison
        {" 1 . +2 . 10 ", "1.2.9", true},
        {"-1.0.0", "0.0.0", false},
        {"1.2.3", "1.x.3", false},
        {"2147483648.0.0", "1.0.0", false},  // beyond 32 bits
        {"2147483647.0.0", "1.0.0", true},
        {"1..3", "1.0.3", false},
        {"", "1.0.0", false},
        {std::nullopt, "1.0.0", false},
        {"2.0.0", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // An absent version reaches IsNewerVersion as a null QString and "" as an empty one. Both
        // give false, whichever side they are on.
        EXPECT_EQ(ServiceManager::IsNewerVersion(c.candidate.value_or(QString()), c.current.value_or(QString())),
                  c.newer)
            << c.candidate.value_or("<absent>").toStdString() << " vs " << c.current.value_or("<absent>").toStdString();
    }
}

TEST_F(ServiceManagerTest, VersionCheckAgainstTheBundleVersion) {
    // The current version is read from the bundle-version setting, held at 1.2.9 while this
    // override lives.
    ConfigOverride version(QStringLiteral("bundle-version"), QStringLiteral("1.2.9"));
    const QString op = QStringLiteral("GetAppVersion");
    const auto check = [&] {
        return Await<bool, const QString&, bool, bool, const QString&>([&](auto cb) { manager.GetAppVersion(cb); },
                                                                        op);
    };
    // 1.2.10 is newer than 1.2.9, while the minimum 1.2 is not newer than 1.2.9. That matches
    // required staying false here and turning true for a minimum of 1.3.0 below.
    Fresh().Reply(op, Reply(op, "<LatestVersion>1.2.10</LatestVersion><MinimumVersion>1.2</MinimumVersion>"
                                "<DownloadUrl>https://get.example/app</DownloadUrl>"
                                "<UpdateMessage>Please update</UpdateMessage>"));
    auto [ok, message, newer, required, url] = check();
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, QStringLiteral("Please update"));
    EXPECT_TRUE(newer);
    EXPECT_FALSE(required);
    EXPECT_EQ(url, QStringLiteral("https://get.example/app"));

    Fresh().Reply(op, Reply(op, "<LatestVersion>2.0</LatestVersion><MinimumVersion>1.3.0</MinimumVersion>"));
    std::tie(ok, message, newer, required, url) = check();
    EXPECT_TRUE(ok && newer && required);
    // No DownloadUrl element means a null url, not an empty string.
    EXPECT_TRUE(url.isNull());

    Fresh().Reply(op, Reply(op, std::nullopt));
    std::tie(ok, message, newer, required, url) = check();
    // An absent result clears every flag and reports NoAnswerText.
    EXPECT_FALSE(ok || newer || required);
    EXPECT_EQ(message, ServiceTexts::NoAnswerText());
}

// The callback always receives a WorkSummary. When the answer is missing or a fault, its Message
// carries the fixed or fault text, while flags stay false and counts stay zero.
TEST_F(ServiceManagerTest, WorkSummaryIsAlwaysARecord) {
    const QString op = QStringLiteral("GetWorkSummary");
    const auto summary = [&] {
        return std::get<0>(
            Await<const service::WorkSummary&>([&](auto cb) { manager.GetWorkSummary(cb); }, op));
    };
    Fresh().Reply(op, Reply(op, "<Message>Hi</Message><CheckedIn>true</CheckedIn><CheckedOut>false</CheckedOut>"
                                "<NewCount>3</NewCount><Mode2Count>1</Mode2Count><Mode4Count>2</Mode4Count>"
                                "<Success>true</Success>"));
    service::WorkSummary s = summary();
    EXPECT_EQ(s.Message, QStringLiteral("Hi"));
    EXPECT_TRUE(s.CheckedIn && s.Success);
    EXPECT_EQ(s.NewCount, 3);

    // Both failure kinds run through the same checks: an absent result gives NoSummaryText, and a
    // fault gives its own text.
    for (const bool fault : {false, true}) {
        if (fault) Fresh().Fault(op, QStringLiteral("Try later"));
        else Fresh().Reply(op, Reply(op, std::nullopt));
        s = summary();
        EXPECT_EQ(s.Message, fault ? QStringLiteral("Try later") : ServiceTexts::NoSummaryText());
        EXPECT_FALSE(s.Success || s.CheckedIn || s.CheckedOut);
        EXPECT_EQ(s.NewCount + s.Mode2Count + s.Mode4Count, 0);
    }
}

// This test walks one manager through the sign-in states. It covers no header before any sign-in,
// the header from a good record, a failed record, no record at all, and an HTTP error.
TEST_F(ServiceManagerTest, SignInSetsUserAndHeader) {
    // Before any sign-in no header goes out.
    Fresh().Reply(QStringLiteral("CheckIn"), Reply(QStringLiteral("CheckIn"), "ok"));
    AwaitResult([&](auto cb) { manager.CheckIn(std::nullopt, cb); }, QStringLiteral("CheckIn signed out"));
    // ServiceSoapHeader is the element the session header travels in. Its absence means no session
    // values were sent.
    EXPECT_FALSE(LastRequest(QStringLiteral("CheckIn")).contains("ServiceSoapHeader"));

    Fresh().Reply(QStringLiteral("SignIn"), Reply(QStringLiteral("SignIn"), kUserRecord));
    auto [ok, message] = AwaitResult(
        [&](auto cb) { manager.SignIn(QStringLiteral("T-0042"), QStringLiteral("s3cret"), cb); }, "SignIn");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(manager.IsSignedIn());
    ASSERT_TRUE(manager.CurrentUser().has_value());
    EXPECT_EQ(manager.CurrentUser()->UserName, QStringLiteral("Li Wei"));
    const QByteArray signIn = LastRequest(QStringLiteral("SignIn"));
    // The credentials go out in this order and are never wrapped in the session header.
    EXPECT_TRUE(signIn.contains("<userId>T-0042</userId><password>s3cret</password>")) << signIn.toStdString();
    EXPECT_FALSE(signIn.contains("ServiceSoapHeader"));

    // The header goes with the operations that declare it, and Op40 sends the user's id.
    Fresh().Reply(QStringLiteral("Op40"), Reply(QStringLiteral("Op40"), "done"));
    AwaitResult([&](auto cb) { manager.Op40(cb); }, QStringLiteral("Op40"));
    const QByteArray op40 = LastRequest(QStringLiteral("Op40"));
    // SessionId and SessionTicket come from the <Header> of kUserRecord given at sign-in.
    EXPECT_TRUE(op40.contains("<SessionId>S-1</SessionId><SessionTicket>K-1</SessionTicket>")) << op40.toStdString();
    EXPECT_TRUE(op40.contains("<userId>T-0042</userId>"));
    Fresh().Reply(QStringLiteral("GetServiceMode"), Reply(QStringLiteral("GetServiceMode"), "mode"));
    AwaitResult([&](auto cb) { manager.GetServiceMode(cb); }, QStringLiteral("GetServiceMode"));
    // GetServiceMode does not declare the header, so it stays out even while signed in.
    EXPECT_FALSE(LastRequest(QStringLiteral("GetServiceMode")).contains("ServiceSoapHeader"));

    // A failed record replaces the user and signs out; the header stays as it was.
    Fresh().Reply(QStringLiteral("SignIn"),
                  Reply(QStringLiteral("SignIn"), "<UserId>T-9</UserId><Message>Wrong password</Message>"
                                                  "<Success>false</Success>"));
    std::tie(ok, message) = AwaitResult(
        [&](auto cb) { manager.SignIn(QStringLiteral("T-9"), QStringLiteral("x"), cb); }, "failed SignIn");
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("Wrong password"));
    EXPECT_FALSE(manager.IsSignedIn());
    ASSERT_TRUE(manager.CurrentUser().has_value());
    // The failed record itself becomes the current user, with its UserId and Success false.
    EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("T-9"));
    EXPECT_FALSE(manager.CurrentUser()->Success);

    // No record at all: no user either.
    Fresh().Reply(QStringLiteral("SignIn"), Reply(QStringLiteral("SignIn"), std::nullopt));
    std::tie(ok, message) = AwaitResult(
        [&](auto cb) { manager.SignIn(QStringLiteral("T-9"), QStringLiteral("x"), cb); }, "SignIn without record");
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, ServiceTexts::NoUserRecordText());
    EXPECT_FALSE(manager.CurrentUser().has_value());

    // An error signs out and leaves the user alone.
    SignInAs(kUserRecord);
    ASSERT_TRUE(manager.IsSignedIn());
    Fresh().HttpStatus(QStringLiteral("SignIn"), 503, "down");
    std::tie(ok, message) = AwaitResult(
        [&](auto cb) { manager.SignIn(QStringLiteral("T-0042"), QStringLiteral("pw"), cb); }, "SignIn error");
    EXPECT_FALSE(ok);
    // HTTP errors are reported as HttpErrorPrefix followed by the status code and reason phrase.
    EXPECT_EQ(message, ServiceTexts::HttpErrorPrefix() + QStringLiteral("503 Service Unavailable"));
    EXPECT_FALSE(manager.IsSignedIn());
    ASSERT_TRUE(manager.CurrentUser().has_value());
    EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("T-0042"));
}

// A fault whose text equals SilentError reaches no callback at all, yet the sign-in calls still
// drop the signed-in state.
TEST_F(ServiceManagerTest, SilentErrorCallsNothing) {
    // A cancelled request's message: no callback at all; the sign-ins still sign out first.
    int callbacks = 0;
    SignInAs(kUserRecord);
    Fresh().Fault(QStringLiteral("SignIn"), ServiceTexts::SilentError());
    // This is added without Fresh(), so the SignIn fault scripted just before stays in place.
    service.Fault(QStringLiteral("AcceptOrder"), ServiceTexts::SilentError());
    manager.AcceptOrder(QStringLiteral("WO-1"), [&](bool, const QString&) { ++callbacks; });
    manager.SignIn(QStringLiteral("T-0042"), QStringLiteral("pw"), [&](bool, const QString&) { ++callbacks; });
    // With no callback to wait on, the test waits for the sign-out itself.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !manager.IsSignedIn(); }, QStringLiteral("signed out")));
    EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("T-0042"));

    SignInAs(kUserRecord);
    // PasswordSignIn behaves the same way: it signs out even though its callback is never reached.
    Fresh().Fault(QStringLiteral("PasswordSignIn"), ServiceTexts::SilentError());
    manager.PasswordSignIn(QStringLiteral("T-0042"), QStringLiteral("pw"),
                           [&](const service::SignInReply&) { ++callbacks; });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !manager.IsSignedIn(); }, QStringLiteral("signed out")));

    // The order's answer came, and reached no callback either.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return manager.CallsRunning() == 0; }, QStringLiteral("the answers")));
    // The AcceptOrder request really went out, so the zero count means its answer was swallowed,
    // not that the request was never sent.
    EXPECT_EQ(service.RequestsFor(QStringLiteral("AcceptOrder")).size(), 1);
    EXPECT_EQ(callbacks, 0);
}

// DeviceSignIn is a two-step sign-in. An incomplete first reply already counts as signed in, but
// sets no user. A complete reply takes the first entry of Users as the user and its <Header> as
// the session.
TEST_F(ServiceManagerTest, SignInRepliesFirstAndSecondStep) {
    const QString op = QStringLiteral("DeviceSignIn");
    // First step: signed in without user or header, the reply handed over as it came.
    Fresh().Reply(op, Reply(op, "<StepToken>TOKEN-1</StepToken><Users><UserRecord><UserId>A</UserId></UserRecord>"
                                "<UserRecord><UserId>B</UserId></UserRecord></Users>"
                                "<Success>true</Success><Complete>false</Complete><UsePassword>false</UsePassword>"));
    service::SignInReply reply = AwaitSignInReply([&](auto cb) {
        manager.DeviceSignIn(QStringLiteral("T-0042"), QStringLiteral("DEV-1"), QString(), QStringLiteral("1.0.0"), cb);
    });
    EXPECT_TRUE(reply.Success);
    EXPECT_FALSE(reply.Complete);
    EXPECT_EQ(reply.StepToken, QStringLiteral("TOKEN-1"));
    ASSERT_TRUE(reply.Users.has_value());
    EXPECT_EQ(reply.Users->size(), 2);
    EXPECT_TRUE(manager.IsSignedIn());
    EXPECT_FALSE(manager.CurrentUser().has_value());
    const QByteArray first = LastRequest(op);
    // These three fields are adjacent, so the null chosen user passed in the first step adds no
    // element between deviceId and clientVersion.
    EXPECT_TRUE(first.contains("<firstValue>T-0042</firstValue><deviceId>DEV-1</deviceId>"
                               "<clientVersion>1.0.0</clientVersion>"))
        << first.toStdString();

    // Second step, complete: the first user and the header.
    Fresh().Reply(op, Reply(op, "<StepToken>B</StepToken>"
                                "<Header><SessionId>S-2</SessionId><SessionTicket>K-2</SessionTicket></Header>"
                                "<Users><UserRecord><UserId>B</UserId></UserRecord>"
                                "<UserRecord><UserId>C</UserId></UserRecord></Users>"
                                "<Success>true</Success><Complete>true</Complete><UsePassword>false</UsePassword>"));
    reply = AwaitSignInReply([&](auto cb) {
        // The second step passes the step token from the first reply as its first value, together
        // with the chosen user.
        manager.DeviceSignIn(QStringLiteral("TOKEN-1"), QStringLiteral("DEV-1"), QStringLiteral("B"),
                             QStringLiteral("1.0.0"), cb);
    });
    EXPECT_TRUE(reply.Success && reply.Complete);
    EXPECT_TRUE(manager.IsSignedIn());
    ASSERT_TRUE(manager.CurrentUser().has_value());
    // B is the first of the two users in the complete reply, and C is ignored.
    EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("B"));
    EXPECT_TRUE(LastRequest(op).contains("<chosenUserId>B</chosenUserId>"));
    Fresh().Reply(QStringLiteral("CheckOut"), Reply(QStringLiteral("CheckOut"), "ok"));
    AwaitResult([&](auto cb) { manager.CheckOut(std::nullopt, cb); }, QStringLiteral("CheckOut"));
    // Later header-bearing calls carry the session from the second step, S-2, not the earlier S-1.
    EXPECT_TRUE(LastRequest(QStringLiteral("CheckOut")).contains("<SessionId>S-2</SessionId>"));

    // A reply asking for the password: signed out, handed over as it came.
    const QString password = QStringLiteral("PasswordSignIn");
    Fresh().Reply(password, Reply(password, "<Message>Password needed</Message><Success>false</Success>"
                                            "<Complete>false</Complete><UsePassword>true</UsePassword>"));
    reply = AwaitSignInReply([&](auto cb) { manager.PasswordSignIn(QStringLiteral("B"), QStringLiteral("pw"), cb); });
    EXPECT_TRUE(reply.UsePassword);
    EXPECT_EQ(reply.Message, QStringLiteral("Password needed"));
    EXPECT_FALSE(manager.IsSignedIn());
    // A reply that asks for the password signs out but does not change the current user.
    EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("B")) << "a failed reply leaves the user";

    // Replies built here: after a failure, without a reply, and for a complete reply naming no user.
    struct Case {
        std::function<void()> script;
        QString message;
    } const cases[] = {
        {[&] { Fresh().Fault(password, QStringLiteral("Account locked")); }, QStringLiteral("Account locked")},
        {[&] { Fresh().Reply(password, Reply(password, std::nullopt)); }, ServiceTexts::NoSignInReplyText()},
        {[&] {
             Fresh().Reply(password, Reply(password, "<Users/><Success>true</Success><Complete>true</Complete>"
                                                     "<UsePassword>false</UsePassword>"));
         },
         ServiceTexts::NoSignInReplyText()},
    };
    for (const Case& c : cases) {
        // Signing in again before each case shows that every case signs out and keeps the user
        // from that sign-in.
        SignInAs(kUserRecord);
        c.script();
        reply = AwaitSignInReply([&](auto cb) { manager.PasswordSignIn(QStringLiteral("B"), QStringLiteral("pw"), cb); });
        EXPECT_FALSE(reply.Success);
        EXPECT_FALSE(reply.Complete || reply.UsePassword);
        EXPECT_EQ(reply.Message, c.message);
        EXPECT_FALSE(manager.IsSignedIn());
        EXPECT_EQ(manager.CurrentUser()->UserId, QStringLiteral("T-0042"));
    }
}

// Lists are kept per operation and per flag in PickListModel's static slots. A failed fetch fills
// no slot. A delivered list, even an empty one, is stored and then answered from the slot.
TEST_F(ServiceManagerTest, CodeListsAreCachedPerOperationAndFlag) {
    using Model = std::shared_ptr<const service::PickListModel>;
    const QString trouble = QStringLiteral("GetTroubleCodes");
    const QString items = QStringLiteral("GetItemCodes");
    // The fixture is a complete GetTroubleCodes response. Renaming the operation inside it reuses
    // the same data as a GetItemCodes response.
    const QByteArray codes = Fixture(QStringLiteral("codes-three-levels.xml"));
    QByteArray itemCodes = codes;
    itemCodes.replace("GetTroubleCodes", "GetItemCodes");

    // A failed fetch leaves the slot empty, so the next call asks again.
    Fresh().Fault(trouble, QStringLiteral("Lists are being rebuilt"));
    auto [ok, message, model] = Await<bool, const QString&, const Model&>(
        [&](auto cb) { manager.GetTroubleCodes(false, cb); }, QStringLiteral("failed trouble codes"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, QStringLiteral("Lists are being rebuilt"));
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(service::PickListModel::TroubleCodeCache(false), nullptr);

    // The fixture bytes are scripted as they are, not wrapped by Reply(), because they already
    // form the whole response.
    Fresh().Reply(trouble, codes);
    std::tie(ok, message, model) = Await<bool, const QString&, const Model&>(
        [&](auto cb) { manager.GetTroubleCodes(false, cb); }, QStringLiteral("trouble codes"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isNull()) << "a delivered list has no message";
    ASSERT_NE(model, nullptr);
    // These counts are the fixture's item total and its deepest level.
    EXPECT_EQ(model->Items().size(), 10);
    EXPECT_EQ(model->MaxLevel(), 2);
    EXPECT_EQ(service::PickListModel::TroubleCodeCache(false), model);
    EXPECT_TRUE(LastRequest(trouble).contains("<flag>false</flag>"));
    // Two requests so far: the failed one and the successful one.
    ASSERT_EQ(service.RequestsFor(trouble).size(), 2);

    // Cached: answered before the wrapper returns, without a request.
    bool answered = false;
    // With a filled slot, the callback runs inside GetTroubleCodes itself, so answered is already
    // true when the call returns.
    manager.GetTroubleCodes(false, [&](bool cachedOk, const QString& cachedMessage, const Model& cached) {
        answered = true;
        EXPECT_TRUE(cachedOk);
        EXPECT_TRUE(cachedMessage.isNull());
        EXPECT_EQ(cached, model);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(manager.CallsRunning(), 0) << "nothing was sent";
    EXPECT_EQ(service.RequestsFor(trouble).size(), 2);

    // The other flag and the other operation have slots of their own.
    Fresh().Reply(trouble, Reply(trouble, std::nullopt));  // no data set: the empty list, cached too
    std::tie(ok, message, model) = Await<bool, const QString&, const Model&>(
        [&](auto cb) { manager.GetTroubleCodes(true, cb); }, QStringLiteral("trouble codes, flag true"));
    EXPECT_TRUE(ok);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->MaxLevel(), -1);
    EXPECT_TRUE(LastRequest(trouble).contains("<flag>true</flag>"));
    EXPECT_EQ(service::PickListModel::TroubleCodeCache(true), model);

    Fresh().Reply(items, itemCodes);
    std::tie(ok, message, model) = Await<bool, const QString&, const Model&>(
        [&](auto cb) { manager.GetItemCodes(false, cb); }, QStringLiteral("item codes"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(model->FindItem(QStringLiteral("A21")), QStringLiteral("Indoor unit"));
    EXPECT_EQ(service::PickListModel::ItemCodeCache(false), model);
    // Filling the item-code slot for flag false leaves the slot for flag true empty.
    EXPECT_EQ(service::PickListModel::ItemCodeCache(true), nullptr);
    EXPECT_EQ(service.RequestsFor(items).size(), 1);

    // Signing out keeps the lists.
    manager.Logout();
    EXPECT_NE(service::PickListModel::TroubleCodeCache(false), nullptr);
}

TEST_F(ServiceManagerTest, OverlappingCallsOfOneOperationReachTheirOwnCallbacks) {
    // The first call's reply comes last.
    const QString op = QStringLiteral("GetOrder");
    // The service answers requests in script order. The first request gets the answer delayed by
    // 400, and the second gets the immediate one, so the second reply arrives first.
    Fresh().Reply(op, Reply(op, "<OrderId>WO-SLOW</OrderId>"), 400);
    service.Reply(op, Reply(op, "<OrderId>WO-FAST</OrderId>"));
    QStringList first, second;
    const auto record = [](QStringList* into) {
        return [into](bool, const QString&, const std::optional<service::ItemRecord>& order) {
            into->append(order ? order->OrderId : QStringLiteral("<none>"));
        };
    };
    // Each call records into its own list, so a mix-up of callbacks between the two overlapping
    // calls would show as swapped ids.
    manager.GetOrder(QStringLiteral("WO-SLOW"), record(&first));
    manager.GetOrder(QStringLiteral("WO-FAST"), record(&second));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first.size() + second.size() == 2; }, QStringLiteral("both")));
    // An extra pump lets any duplicate callback arrive before the lists are compared.
    testsupport::PumpEvents();
    EXPECT_EQ(first, QStringList({"WO-SLOW"}));
    EXPECT_EQ(second, QStringList({"WO-FAST"}));
}

TEST_F(ServiceManagerTest, FeedbackCarriesClientAndDevice) {
    ConfigOverride version(QStringLiteral("bundle-version"), QStringLiteral("3.4.5"));
    ConfigOverride system(QStringLiteral("system-version"), QStringLiteral("12"));
    // The device id is given in lower case. GetDeviceId hands it back upper-cased, and that form
    // is what goes into the request.
    ConfigOverride deviceId(QStringLiteral("device-id"), QStringLiteral("68753a44-4d6f-1226-9c60-0050e4c00067"));
    EXPECT_EQ(ServiceManager::GetDeviceId(), QStringLiteral("68753A44-4D6F-1226-9C60-0050E4C00067"));

    const QString op = QStringLiteral("SubmitFeedback");
    Fresh().Reply(op, Reply(op, "Thank you"));
    service::ImageAttachment photo;
    photo.Data = QByteArray("jpeg");
    photo.SlotIndex = 1;
    const auto [ok, message] = AwaitResult(
        [&](auto cb) { manager.SubmitFeedback(QStringLiteral("Screen freezes"), service::ImageSlots{std::nullopt, photo}, cb); },
        op);
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, QStringLiteral("Thank you"));
    const QByteArray request = LastRequest(op);
    // The fields must appear in this exact order. systemText joins the device's system name and
    // the system-version setting with a slash, as in "<name>/12".
    const QByteArray expected = "<feedbackText>Screen freezes</feedbackText><clientKind>" +
                                ServiceTexts::ClientKind().toUtf8() + "</clientKind><clientVersion>3.4.5</clientVersion>"
                                "<systemText>" + device::Device::Current().SystemName().toUtf8() + "/12</systemText>"
                                "<deviceId>68753A44-4D6F-1226-9C60-0050E4C00067</deviceId><images>";
    EXPECT_TRUE(request.contains(expected)) << request.toStdString();
    // SubmitFeedback sends no extraValue element at all.
    EXPECT_FALSE(request.contains("extraValue"));
}

// Waits for one secure-store call.
device::SecureStore::Result AwaitStore(const std::function<void(device::SecureStore::Callback)>& call) {
    // The store answers through a callback, so the result is collected here and the event loop is
    // pumped until it arrives.
    std::optional<device::SecureStore::Result> result;
    call([&](device::SecureStore::Result r) { result = std::move(r); });
    // The wait is 30000, longer than elsewhere, because it goes through the keyring. On a timeout
    // an empty Result comes back.
    testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("secure store"), 30000);
    return result.value_or(device::SecureStore::Result{});
}

TEST_F(ServiceManagerTest, LogoutSignsOutAndForgetsThePassword) {
    // The secure store needs a session bus. Without one, the test is skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "needs the test keyring: run the tests through scripts/test";
    }
    // A store item of this test's own: test programs share one keyring.
    ConfigOverride store(QStringLiteral("secure-store-service"),
                         QStringLiteral("workorders-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The secure service name and account are the ones RememberedSignIn uses, so Logout's
    // forgetting acts on the item written here.
    const QString serviceName = service::RememberedSignIn::SecureService();
    const QString account = service::RememberedSignIn::PasswordAccount();
    const auto write = [&](const QString& secret) {
        return AwaitStore([&](auto cb) { device::SecureStore::Write(serviceName, account, secret, nullptr, cb); });
    };
    const auto read = [&] {
        return AwaitStore([&](auto cb) { device::SecureStore::Read(serviceName, account, nullptr, cb); });
    };

    ASSERT_TRUE(write(QStringLiteral("s3cret")).ok);
    SignInAs(kUserRecord);
    ASSERT_TRUE(manager.IsSignedIn());
    manager.Logout();
    EXPECT_FALSE(manager.IsSignedIn());
    // Logout, unlike a failed sign-in, also clears the current user.
    EXPECT_FALSE(manager.CurrentUser().has_value());
    Fresh().Reply(QStringLiteral("CheckIn"), Reply(QStringLiteral("CheckIn"), "ok"));
    AwaitResult([&](auto cb) { manager.CheckIn(std::nullopt, cb); }, QStringLiteral("CheckIn after logout"));
    // After Logout, header-bearing calls go out without the session header.
    EXPECT_FALSE(LastRequest(QStringLiteral("CheckIn")).contains("ServiceSoapHeader"));
    // The password is emptied asynchronously, so the store is polled until it reads back an empty
    // string.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return read().value == QStringLiteral(""); },
                                       QStringLiteral("the remembered password emptied")));
    device::SecureStore::Result stored = read();
    EXPECT_TRUE(stored.ok);
    // The item still exists with an empty value: Logout overwrites it rather than deleting it.
    EXPECT_FALSE(stored.value.isNull()) << "emptied, not removed";

    // Signed out already: still signed out, and the password is forgotten again.
    ASSERT_TRUE(write(QStringLiteral("again")).ok);
    // Logout clears the remembered password even when no one is signed in.
    manager.Logout();
    EXPECT_FALSE(manager.IsSignedIn());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return read().value == QStringLiteral(""); },
                                       QStringLiteral("the remembered password emptied while signed out")));
}

}  // namespace
