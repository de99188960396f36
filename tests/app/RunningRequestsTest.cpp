// The marks of running requests: one per intention, ended by the request's reply whatever its outcome,
// also when no callback is ever called.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <optional>

#include "app/RunningRequests.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "support/AppHarness.h"
#include "support/Pump.h"

namespace {

using app::Intention;
using app::RunningRequests;

// Each test starts with the app shown and signed in as the scenario's user, so Intention::Of can
// take the user from the signed-in session, as the first expectation of the first test checks.
class RunningRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.Show();
        ASSERT_TRUE(harness.SignIn(harness.Scenario().UserId(), harness.Scenario().Password()));
    }
    testsupport::AppHarness harness;
    // A reference to the process-wide instance, so marks started by one test stay in it for the
    // next unless they end.
    RunningRequests& requests = RunningRequests::Instance();
};

TEST_F(RunningRequestsTest, AnIntentionRunsOnceForItsUserAndSubject) {
    const Intention accept = Intention::Of(QStringLiteral("accept"), QStringLiteral("WO-1"));
    EXPECT_EQ(accept.user, harness.Scenario().UserId());
    // After two Start calls, one accepted and one refused, exactly one Changed is expected, so a
    // refused Start emits nothing.
    QSignalSpy changed(&requests, &RunningRequests::Changed);

    app::RequestMark mark = requests.Start(accept);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(requests.IsRunning(accept));
    EXPECT_FALSE(requests.Start(accept)) << "the same intention while it runs";
    EXPECT_EQ(changed.size(), 1);

    // Another order, another action or another user is another intention.
    for (const Intention& other : {Intention{accept.action, accept.user, QStringLiteral("WO-2")},
                                   Intention{QStringLiteral("refuse"), accept.user, accept.subject},
                                   Intention{accept.action, QStringLiteral("someone.else"), accept.subject}}) {
        // Each differs from accept in exactly one field (subject, action or user), and each Start
        // succeeds while accept still runs.
        EXPECT_TRUE(requests.Start(other)) << other.action.toStdString() << other.user.toStdString();
    }

    mark->End();
    EXPECT_FALSE(requests.IsRunning(accept));
    // A second End must change nothing; the Start after it succeeds, so the first End alone freed
    // the intention.
    mark->End();  // once only
    EXPECT_TRUE(requests.Start(accept));
}

TEST_F(RunningRequestsTest, TheReplyEndsTheMarkOnEveryOutcome) {
    struct Outcome {
        const char* name;
        std::function<void(testservice::TestService&)> script;
        bool told;  // the callback hears of it
    };
    // Three outcomes reach the callback; the silent fault reaches none, yet its mark must end all
    // the same.
    const Outcome outcomes[] = {
        {"done", [](testservice::TestService&) {}, true},
        {"refused", [](testservice::TestService& s) { s.Fault(QStringLiteral("AcceptOrder"), QStringLiteral("No.")); },
         true},
        {"http error", [](testservice::TestService& s) { s.HttpStatus(QStringLiteral("AcceptOrder"), 503, {}); }, true},
        {"silent", [](testservice::TestService& s) {
             s.Fault(QStringLiteral("AcceptOrder"), service::ServiceTexts::SilentError());
         }, false},
    };
    const Intention accept = Intention::Of(QStringLiteral("accept"), QStringLiteral("WO-1001"));
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        // Clearing the script between rounds keeps an earlier outcome's fault from answering this
        // round's request.
        harness.Service().ClearScript();
        outcome.script(harness.Service());
        std::optional<bool> seenRunning;
        service::ServiceManager::Instance().AcceptOrder(
            QStringLiteral("WO-1001"), app::Ending(requests.Start(accept), [&](bool, const QString&) {
                seenRunning = requests.IsRunning(accept);
            }));
        EXPECT_TRUE(requests.IsRunning(accept));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !requests.IsRunning(accept); }, QStringLiteral("the mark ended")));
        // For the silent outcome seenRunning stays empty, yet the pump above has already seen the
        // mark end.
        EXPECT_EQ(seenRunning.has_value(), outcome.told);
        if (seenRunning) {
            EXPECT_FALSE(*seenRunning) << "the reply sees its request finished";
        }
    }
}

TEST_F(RunningRequestsTest, AStepThatGivesUpBeforeSendingEndsTheMark) {
    const Intention arrive = Intention::Of(QStringLiteral("arrive"), QStringLiteral("WO-1"));
    {
        // The returned function is dropped unused at the end of the block; its destruction alone
        // ends the mark.
        std::function<void()> waitingForALocation = app::Ending(requests.Start(arrive), [] {});
        EXPECT_TRUE(requests.IsRunning(arrive));
    }
    EXPECT_FALSE(requests.IsRunning(arrive));
}

TEST_F(RunningRequestsTest, AMarkLeftOverFromBeforeAResetEndsNothingOfLater) {
    const Intention accept = Intention::Of(QStringLiteral("accept"), QStringLiteral("WO-1"));
    app::RequestMark old = requests.Start(accept);
    requests.ResetForTesting();
    app::RequestMark current = requests.Start(accept);
    ASSERT_TRUE(current);
    // Releasing the mark from before the reset must leave the later mark for the same intention
    // running.
    old.reset();
    EXPECT_TRUE(requests.IsRunning(accept));
}

}  // namespace
