#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "TestService.h"

namespace testservice {

// The default scenario of the test service: a small service network in memory (technicians, work
// orders of every type and status with their lines and recorded units, two code lists, attendance) that
// answers every operation the client calls, so that the whole client can be tried against it.
//
// Replies are built from the XML templates (Templates.h), and the data comes from
// templates/scenario.json. Neither is derived from the client's own record code: the values the client
// compares (order types, status texts, markers, the failure marker) are written out there on purpose,
// so that a disagreement shows up in tests.
//
// A test may lay its own data over the default one (AddOrder, AddLine, AddUnit) and Reset() to it.
//
// Sign-in hands out a ServiceSoapHeader (SessionId, SessionTicket). An operation that declares the
// header and arrives without a header the scenario issued gets a fault whose text carries the
// sign-in-expired marker; ValidateIdentity and ResetPassword are reached before sign-in and need none.
class Scenario : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool updateRequired = false;  // the version check reports the update as required
    };

    // How one test account signs in.
    struct Account {
        QString userId;
        QString password;
        QString signIn;  // "password", "device" or "usePassword", as in scenario.json
    };

    // Answers the service's unscripted calls from now on; belongs to the service.
    explicit Scenario(TestService* service, Options options);
    explicit Scenario(TestService* service) : Scenario(service, Options()) {}
    ~Scenario() override;

    // The reply to one request (what the service sends for it).
    Response Answer(const Request& request);

    QList<Account> Accounts() const;

    // An order in the form of scenario.json's "orders": the order defaults, then `fields` (with "status",
    // a status role, "dispatched" when left out; "lines" and "units" as arrays). It replaces an order of
    // the same OrderId.
    void AddOrder(const QJsonObject& fields);
    // A line or a recorded unit (fields as in scenario.json) added to an order; false when there is no
    // such order.
    bool AddLine(const QString& orderId, const QJsonObject& line);
    bool AddUnit(const QString& orderId, const QJsonObject& unit);
    QStringList OrderIds() const;
    // Back to the default data (orders, passwords, attendance); sessions stay signed in.
    void Reset();

private:
    struct Element;
    struct Call;
    struct Order;
    struct Session {
        QString userId;
        QString ticket;
    };
    struct PendingChoice {  // a device sign-in waiting for the account choice
        QString deviceId;
        QStringList accounts;
    };
    struct AttendanceEntry {
        QString title;
        QString time;  // as sent; null when the entry has none
        bool checkIn = false;
    };
    using Values = QHash<QString, QString>;

    void Load();
    static Element UnitElement(const QString& orderId, const QJsonObject& unit);

    // Replies.
    static Response Reply(const QString& operation, const QString& result);  // null result: none
    static Response Text(const QString& operation, const QString& text);
    static Response Failed(const QString& operation, const QString& text);  // a text with the failure marker
    static Response ClientFault(const QString& text);

    // Operations.
    Response SignIn(const Call& call);
    Response DeviceSignIn(const Call& call);
    Response PasswordSignIn(const Call& call);
    Response GetAppVersion(const Call& call);
    Response GetWorkSummary(const Call& call);
    Response ListOrders(const Call& call, const QSet<QString>& statuses);
    Response GetOrder(const Call& call);
    Response AcceptOrder(const Call& call);
    Response RefuseOrder(const Call& call);
    Response ChangeOrder(const Call& call);
    Response ReportArrival(const Call& call);
    Response CompleteOrder(const Call& call);
    Response StartCompletion(const Call& call);
    Response CompleteOrderWithCode(const Call& call);
    Response SubmitUnitRecord(const Call& call, bool withKey);
    Response SubmitCompanionValue(const Call& call);
    Response CodeList(const Call& call, const QString& list);
    Response GetAttendanceEntries(const Call& call);
    Response CheckInOut(const Call& call, bool checkIn);
    Response ChangePassword(const Call& call);
    Response ValidateIdentity(const Call& call);
    Response ResetPassword(const Call& call);
    Response Op40(const Call& call);
    Response SubmitFeedback(const Call& call);

    // Sign-in.
    QJsonObject FindUser(const QString& userId) const;  // empty when there is none
    QString IssueHeader(const QString& userId);         // a new session's header content
    QString UserContent(const QJsonObject& user, const QString& header) const;
    Response SignInReply(const Call& call, const Values& values) const;
    Response SignedIn(const Call& call, const QJsonObject& user);

    // Orders.
    Order* FindOrder(const QString& orderId);
    QString StatusText(const Order& order) const;
    bool IsWorkable(const Order& order) const;
    bool CanComplete(const Order& order) const;
    // Accepts or refuses a dispatched order: `status` is the new role, `verb` its word in the reply.
    Response Decide(const Call& call, Order& order, const QString& status, const QString& verb);
    QString NotCompletable(const Order& order) const;
    static QString SatisfactionCode(const Order& order);
    static QString PlaceOf(const Element* location);
    QString OrderContent(const Order& order) const;
    Response Completed(const Call& call, Order& order, const QString& message);

    Options options_;
    QJsonObject data_;  // scenario.json
    QHash<QString, std::function<Response(const Call&)>> handlers_;
    QList<Order*> orders_;                   // owned
    QHash<QString, QString> passwords_;      // user id -> password
    QHash<QString, Session> sessions_;       // session id -> who signed in
    QHash<QString, PendingChoice> pending_;  // step token -> account choice
    QSet<QString> validated_;                // user ids validated for a password reset
    QList<AttendanceEntry> attendance_;
    bool checkedIn_ = false;
    bool checkedOut_ = false;
    int nextSession_ = 1;
    int nextKey_ = 1;
};

}  // namespace testservice
