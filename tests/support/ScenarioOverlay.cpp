/*
 * Wraps a Scenario created on the given TestService. Orders, lines and units go to the scenario,
 * and its refusals become test failures. Scripted replies and faults go straight to the service,
 * and each call returns the overlay for chaining. The destructor clears every script and resets
 * the scenario.
 */
#include "support/ScenarioOverlay.h"

#include <gtest/gtest.h>

#include "support/Replies.h"

namespace testsupport {

ScenarioOverlay::ScenarioOverlay(testservice::TestService& service, testservice::Scenario::Options options)
    : service_(service), scenario_(new testservice::Scenario(&service, options)) {}

ScenarioOverlay::~ScenarioOverlay() {
    service_.ClearScript();
    // The QPointer turns null if the scenario is deleted elsewhere, so Reset runs only while it
    // still exists.
    if (scenario_) scenario_->Reset();
}

ScenarioOverlay& ScenarioOverlay::AddOrder(const QJsonObject& fields) {
    // An empty or missing OrderId only records a failure; the order is still handed to the
    // scenario.
    EXPECT_FALSE(fields.value(QStringLiteral("OrderId")).toString().isEmpty()) << "an order needs an OrderId";
    scenario_->AddOrder(fields);
    return *this;
}

ScenarioOverlay& ScenarioOverlay::AddLine(const QString& orderId, const QJsonObject& line) {
    EXPECT_TRUE(scenario_->AddLine(orderId, line)) << "no order " << orderId.toStdString();
    return *this;
}

ScenarioOverlay& ScenarioOverlay::AddUnit(const QString& orderId, const QJsonObject& unit) {
    EXPECT_TRUE(scenario_->AddUnit(orderId, unit)) << "no order " << orderId.toStdString();
    return *this;
}

ScenarioOverlay& ScenarioOverlay::Reply(const QString& operation, const QByteArray& bodyContent, int delayMs) {
    service_.Reply(operation, bodyContent, delayMs);
    return *this;
}

ScenarioOverlay& ScenarioOverlay::Replace(const QString& operation, const QByteArray& bodyContent, int delayMs) {
    // Forget runs first, so the new reply is the only one scripted for the operation.
    return Forget(operation).Reply(operation, bodyContent, delayMs);
}

ScenarioOverlay& ScenarioOverlay::Forget(const QString& operation) {
    service_.ClearScript(operation);
    return *this;
}

ScenarioOverlay& ScenarioOverlay::Failed(const QString& operation, const QString& text) {
    return Reply(operation, FailedReply(operation, text));
}

ScenarioOverlay& ScenarioOverlay::Fault(const QString& operation, const QString& faultString, int httpStatus) {
    service_.Fault(operation, faultString, httpStatus);
    return *this;
}

QString ScenarioOverlay::Password() const {
    const auto accounts = scenario_->Accounts();
    // With no accounts the password is a null QString.
    return accounts.isEmpty() ? QString() : accounts.first().password;
}

QString ScenarioOverlay::UserId(const QString& signIn) const {
    // Accounts are searched in the scenario's order, so the first one with this sign-in kind wins.
    for (const auto& account : scenario_->Accounts()) {
        if (account.signIn == signIn) return account.userId;
    }
    ADD_FAILURE() << "the scenario has no account signing in by " << signIn.toStdString();
    return QString();
}

}  // namespace testsupport
