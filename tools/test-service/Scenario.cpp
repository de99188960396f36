/*
 * Builds the default scenario from scenario.json and routes every unscripted request to an
 * operation. The constructor loads the data, installs Answer as the service's unscripted handler
 * and fills handlers_ with one entry per operation name; several names share one method with a
 * fixed argument. Answer parses the SOAP call, checks that the SOAPAction matches the body
 * element, finds the handler and, for operations that need a header, resolves the session to a
 * user id before dispatching. Load and Reset rebuild orders, passwords and attendance from the
 * same data, leaving sessions alone.
 */
#include "Scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "ScenarioParts.h"

// The scenario's set-up, its data and the dispatch of each request to its operation; the operations live
// in one file per area (ScenarioSignIn.cpp, ScenarioOrders.cpp, ...).
namespace testservice {

using namespace scenario;

Scenario::Scenario(TestService* service, Options options) : QObject(service), options_(options) {
    Load();
    const QPointer<Scenario> self(this);
    // The service can keep this handler after the scenario is destroyed; the QPointer turns later
    // calls into a 500 fault saying the scenario has ended.
    service->SetUnscriptedHandler([self](const Request& request) {
        if (self) return self->Answer(request);
        Response gone;
        gone.status = 500;
        gone.body = TestService::FaultEnvelope(QStringLiteral("The scenario has ended."));
        return gone;
    });

    using S = Scenario;
    // Registers a member function under its operation name; the stored lambda captures the member
    // pointer and calls it on this scenario.
    const auto on = [this](const char* operation, Response (S::*handler)(const Call&)) {
        handlers_.insert(QString::fromLatin1(operation),
                         [this, handler](const Call& call) { return (this->*handler)(call); });
    };
    on("SignIn", &S::SignIn);
    on("DeviceSignIn", &S::DeviceSignIn);
    on("PasswordSignIn", &S::PasswordSignIn);
    on("GetAppVersion", &S::GetAppVersion);
    on("GetWorkSummary", &S::GetWorkSummary);
    on("GetOrder", &S::GetOrder);
    on("AcceptOrder", &S::AcceptOrder);
    on("RefuseOrder", &S::RefuseOrder);
    on("ChangeOrder", &S::ChangeOrder);
    on("ReportArrival", &S::ReportArrival);
    on("CompleteOrder", &S::CompleteOrder);
    on("StartCompletion", &S::StartCompletion);
    on("CompleteOrderWithCode", &S::CompleteOrderWithCode);
    on("SubmitCompanionValue", &S::SubmitCompanionValue);
    on("GetAttendanceEntries", &S::GetAttendanceEntries);
    on("ChangePassword", &S::ChangePassword);
    on("ValidateIdentity", &S::ValidateIdentity);
    on("ResetPassword", &S::ResetPassword);
    on("Op40", &S::Op40);
    on("SubmitFeedback", &S::SubmitFeedback);
    // GetServiceMode has no method of its own: it answers with the scenario's serviceMode text.
    handlers_.insert(QStringLiteral("GetServiceMode"), [this](const Call& call) {
        return Text(call.operation, data_.value(QStringLiteral("serviceMode")).toString());
    });
    // The three list operations share ListOrders and differ only in the set of status roles they
    // include.
    handlers_.insert(QStringLiteral("ListNewOrders"), [this](const Call& call) { return ListOrders(call, kNewList); });
    handlers_.insert(QStringLiteral("ListOrdersMode2"),
                     [this](const Call& call) { return ListOrders(call, kMode2List); });
    handlers_.insert(QStringLiteral("ListOrdersMode4"),
                     [this](const Call& call) { return ListOrders(call, kMode4List); });
    // Both unit-record operations share SubmitUnitRecord; the flag tells it which of the two names
    // was called.
    handlers_.insert(QStringLiteral("SubmitUnitRecord"),
                     [this](const Call& call) { return SubmitUnitRecord(call, false); });
    handlers_.insert(QStringLiteral("SubmitUnitRecordWithKey"),
                     [this](const Call& call) { return SubmitUnitRecord(call, true); });
    // Check-in and check-out share CheckInOut, told apart by the flag.
    handlers_.insert(QStringLiteral("CheckIn"), [this](const Call& call) { return CheckInOut(call, true); });
    handlers_.insert(QStringLiteral("CheckOut"), [this](const Call& call) { return CheckInOut(call, false); });
    // The code-list operations share CodeList and name the key of data_ whose items they list.
    handlers_.insert(QStringLiteral("GetTroubleCodes"),
                     [this](const Call& call) { return CodeList(call, QStringLiteral("troubleCodes")); });
    handlers_.insert(QStringLiteral("GetItemCodes"),
                     [this](const Call& call) { return CodeList(call, QStringLiteral("itemCodes")); });
}

// orders_ holds owning raw pointers, so they are deleted here.
Scenario::~Scenario() { qDeleteAll(orders_); }

// If the resource cannot be opened or parsed, data_ stays empty and only a warning is logged;
// every later lookup then gives empty values, so the scenario has no users, orders or attendance.
void Scenario::Load() {
    QFile file(QStringLiteral(":/templates/scenario.json"));
    QJsonParseError error{};
    if (file.open(QIODevice::ReadOnly)) data_ = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (data_.isEmpty())
        qWarning("test service: the scenario data could not be read: %s", qPrintable(error.errorString()));

    // Every user gets the same password, the top-level `password` value, keyed by that user's
    // UserId.
    const QString password = data_.value(QStringLiteral("password")).toString();
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        passwords_.insert(user[QStringLiteral("UserId")].toString(), password);
    }
    // Orders go through AddOrder, so an order id repeated in the file keeps only its last
    // occurrence, at the position of the first.
    for (const QJsonValue& value : data_.value(QStringLiteral("orders")).toArray()) AddOrder(value.toObject());
    for (const QJsonValue& value : data_.value(QStringLiteral("attendance")).toArray()) {
        const Values entry = templates::ValuesOf(value.toObject());
        // EntryKind becomes the check-in flag: only the exact text "true" from ValuesOf counts as
        // a check-in.
        attendance_.append({entry.value(QStringLiteral("Title")), entry.value(QStringLiteral("EntryTime")),
                            entry.value(QStringLiteral("EntryKind")) == QLatin1String("true")});
    }
}

// Orders, passwords, identity validations, attendance and the check-in flags return to the file's
// state; sessions_, pending_ and the counters are untouched, so a signed-in client stays signed
// in.
void Scenario::Reset() {
    // Without this clearing, orders a test added would survive, because AddOrder replaces only
    // orders with the same id.
    qDeleteAll(orders_);
    orders_.clear();
    passwords_.clear();
    validated_.clear();
    attendance_.clear();
    checkedIn_ = false;
    checkedOut_ = false;
    Load();
}

// The order's data is orderDefaults overlaid by `fields`, where a field present in both takes the
// value from `fields`. Lines and units are then removed from data and kept as separate lists.
void Scenario::AddOrder(const QJsonObject& fields) {
    auto* order = new Order;
    order->data = data_.value(QStringLiteral("orderDefaults")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) order->data.insert(it.key(), it.value());
    order->data.remove(QStringLiteral("lines"));
    order->data.remove(QStringLiteral("units"));
    // Falls back to kDispatched when `fields` has no status string.
    order->status = fields.value(QStringLiteral("status")).toString(kDispatched);
    // arrival stays a null string unless ArrivalText is given; OrderContent then drops ArrivalText
    // from the reply, even if orderDefaults supplied one.
    if (fields.contains(QStringLiteral("ArrivalText")))
        order->arrival = fields.value(QStringLiteral("ArrivalText")).toString();
    for (const QJsonValue& line : fields.value(QStringLiteral("lines")).toArray()) order->lines.append(line.toObject());
    for (const QJsonValue& unit : fields.value(QStringLiteral("units")).toArray())
        order->units.append(UnitElement(order->Id(), unit.toObject()));
    // An order of an id already held takes its place.
    for (qsizetype i = 0; i < orders_.size(); ++i) {
        if (orders_[i]->Id() != order->Id()) continue;
        // The old order is deleted and the new one takes its slot, so list order is kept.
        delete orders_[i];
        orders_[i] = order;
        return;
    }
    orders_.append(order);
}

// The line is appended exactly as given, with no order defaults applied and no fields checked.
bool Scenario::AddLine(const QString& orderId, const QJsonObject& line) {
    Order* order = FindOrder(orderId);
    if (order) order->lines.append(line);
    return order != nullptr;
}

bool Scenario::AddUnit(const QString& orderId, const QJsonObject& unit) {
    Order* order = FindOrder(orderId);
    if (order) order->units.append(UnitElement(orderId, unit));
    return order != nullptr;
}

QStringList Scenario::OrderIds() const {
    QStringList ids;
    for (const Order* order : orders_) ids.append(order->Id());
    return ids;
}

// Fills SwitchState1 to 4 with false where the unit leaves them out, renders the UnitRecord
// template inside a wrapper carrying the urn:unit namespace, and parses that back into an Element.
// On a parse failure it warns and returns a default-constructed element, which callers still
// store.
Scenario::Element Scenario::UnitElement(const QString& orderId, const QJsonObject& unit) {
    // A recorded unit is kept as an element, like one the client sends.
    Values values = templates::ValuesOf(unit);
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("SwitchState%1").arg(i);
        if (!values.contains(name)) values.insert(name, templates::Bool(false));
    }
    const QString xml = QStringLiteral("<UnitRecord xmlns=\"urn:unit\">%1</UnitRecord>")
                            .arg(templates::Record(QStringLiteral("UnitRecord.xml"), values));
    QXmlStreamReader reader(xml);
    Element element;
    if (!reader.readNextStartElement() || !Element::Read(reader, &element))
        qWarning("test service: a unit of order %s could not be built", qPrintable(orderId));
    return element;
}

// Passwords come from passwords_, so an account shows any password changed or reset since the last
// Load.
QList<Scenario::Account> Scenario::Accounts() const {
    QList<Account> accounts;
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        const QString id = user[QStringLiteral("UserId")].toString();
        accounts.append({id, passwords_.value(id), user[QStringLiteral("signIn")].toString()});
    }
    return accounts;
}

// --- Replies ---

Response Scenario::Reply(const QString& operation, const QString& result) {
    // The status is left at Response's default; of these reply helpers, only ClientFault sets one.
    Response response;
    response.body = TestService::Envelope(templates::ResultBody(operation, result));
    return response;
}

Response Scenario::Text(const QString& operation, const QString& text) {
    Response response;
    response.body = TestService::Envelope(templates::TextBody(operation, text));
    return response;
}

Response Scenario::Failed(const QString& operation, const QString& text) {
    Response response;
    response.body = TestService::Envelope(templates::FailedBody(operation, text));
    return response;
}

// A 500 with a soap:Client fault code, used for malformed calls, unknown operations, GetOrder on
// an unknown order, and sessions that are not recognised.
Response Scenario::ClientFault(const QString& text) {
    Response response;
    response.status = 500;
    response.body = TestService::FaultEnvelope(text, QStringLiteral("soap:Client"));
    return response;
}

Response Scenario::Answer(const Request& request) {
    Call call;
    if (!Call::Parse(request.body, &call))
        return ClientFault(QStringLiteral("The request is not a SOAP 1.1 envelope."));
    // The operation comes from the request's SOAPAction and must equal the body's element name, so
    // a call whose two names disagree gets a fault instead of being answered as either operation.
    call.operation = request.operation;
    if (call.operation != call.body.name) {
        return ClientFault(
            QStringLiteral("The SOAPAction names %1 but the body holds %2.").arg(call.operation, call.body.name));
    }
    const auto handler = handlers_.constFind(call.operation);
    if (handler == handlers_.constEnd()) {
        return ClientFault(QStringLiteral("The test service does not answer %1.").arg(call.operation));
    }
    // Operations in kWithoutHeader skip this check; every other operation needs a header whose
    // SessionId is known and whose SessionTicket matches that session's ticket.
    if (!kWithoutHeader.contains(call.operation)) {
        const auto session = sessions_.constFind(call.sessionId);
        if (!call.hasHeader || session == sessions_.constEnd() || session->ticket != call.sessionTicket) {
            return ClientFault(data_.value(QStringLiteral("texts"))[QStringLiteral("signInExpired")].toString());
        }
        // call.userId is set only here, so operations in kWithoutHeader must take any user id from
        // their arguments, as ValidateIdentity and ResetPassword do.
        call.userId = session->userId;
    }
    return (*handler)(call);
}

}  // namespace testservice
