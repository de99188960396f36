#pragma once
// The default scenario of the test service with one test's own data laid over it: extra or replaced
// orders, lines and recorded units (in the form of scenario.json, built from the same templates), and
// scripted replies that answer before the scenario does. The destructor takes it all back.
//
//     testsupport::ScenarioOverlay scenario(harness.Service());
//     scenario.AddOrder({{"OrderId", "WO-9001"}, {"OrderType", "Repair"}, {"status", "accepted"}})
//         .AddLine("WO-9001", {{"LineKey", "L1"}, {"LineKind", "Installation"}, {"Quantity", 1}})
//         .AddUnit("WO-9001", {{"InnerCode", "IN-1"}, {"ServerKey", "SK-1"}})
//         .Reply("GetWorkSummary", testsupport::WorkSummaryReply({{"NewCount", 3}}));

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "Scenario.h"
#include "TestService.h"

namespace testsupport {

class ScenarioOverlay {
public:
    // Puts the default scenario behind `service` (it answers whatever nothing was scripted for).
    explicit ScenarioOverlay(testservice::TestService& service,
                             testservice::Scenario::Options options = testservice::Scenario::Options());
    // Back to the default data, scripted replies dropped.
    ~ScenarioOverlay();
    ScenarioOverlay(const ScenarioOverlay&) = delete;
    ScenarioOverlay& operator=(const ScenarioOverlay&) = delete;

    testservice::Scenario& Scenario() { return *scenario_; }
    testservice::TestService& Service() { return service_; }

    // An order over the order defaults ("status" is a status role of scenario.json: "dispatched",
    // "accepted", "inProgress", "completed", ...; "lines" and "units" may come as arrays). It replaces a
    // default order of the same OrderId.
    ScenarioOverlay& AddOrder(const QJsonObject& fields);
    // A line or a recorded unit added to an order (a test failure when there is no such order).
    ScenarioOverlay& AddLine(const QString& orderId, const QJsonObject& line);
    ScenarioOverlay& AddUnit(const QString& orderId, const QJsonObject& unit);
    // A scripted reply for `operation` (see Replies.h), answered instead of the scenario's.
    ScenarioOverlay& Reply(const QString& operation, const QByteArray& bodyContent, int delayMs = 0);
    // The one reply `operation` gets from now on: drops what was scripted for it before (a reply still
    // waiting for its turn included), then scripts this one.
    ScenarioOverlay& Replace(const QString& operation, const QByteArray& bodyContent, int delayMs = 0);
    // Drops what was scripted for `operation`: the scenario answers it again, or what is scripted next.
    ScenarioOverlay& Forget(const QString& operation);
    // A text reply carrying the service's failure marker.
    ScenarioOverlay& Failed(const QString& operation, const QString& text);
    // A SOAP fault with an HTTP error status.
    ScenarioOverlay& Fault(const QString& operation, const QString& faultString, int httpStatus = 500);

    // The password the scenario gives every account, and the id of the first account signing in with
    // the kind given ("password", "device" or "usePassword").
    QString Password() const;
    QString UserId(const QString& signIn = QStringLiteral("password")) const;

private:
    testservice::TestService& service_;
    QPointer<testservice::Scenario> scenario_;
};

}  // namespace testsupport
