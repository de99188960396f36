// The work summary, the order lists, one order, and what a technician does with an order.
#include "ScenarioParts.h"

#include <QJsonArray>

namespace testservice {

using namespace scenario;

// Counts each order once for every list whose status set contains its status, so an order whose
// status appears in several sets is counted in each. Mode3Count is always 0 and Success always
// true.
Response Scenario::GetWorkSummary(const Call& call) {
    int counts[3] = {0, 0, 0};
    for (const Order* order : std::as_const(orders_)) {
        if (kNewList.contains(order->status)) ++counts[0];
        if (kMode2List.contains(order->status)) ++counts[1];
        if (kMode4List.contains(order->status)) ++counts[2];
    }
    return Reply(call.operation, templates::Record(QStringLiteral("WorkSummary.xml"),
                                        {{QStringLiteral("CheckedIn"), templates::Bool(checkedIn_)},
                                         {QStringLiteral("CheckedOut"), templates::Bool(checkedOut_)},
                                         {QStringLiteral("NewCount"), QString::number(counts[0])},
                                         {QStringLiteral("Mode2Count"), QString::number(counts[1])},
                                         {QStringLiteral("Mode4Count"), QString::number(counts[2])},
                                         {QStringLiteral("Success"), templates::Bool(true)},
                                         {QStringLiteral("Mode3Count"), QString::number(0)},
                                         {QStringLiteral("ServerTime"), templates::DateTimeText(QDateTime::currentDateTime())}}));
}

// A linear search; ids are unique because AddOrder replaces duplicates, so the first match is the
// only one.
Scenario::Order* Scenario::FindOrder(const QString& orderId) {
    for (Order* order : std::as_const(orders_)) {
        if (order->Id() == orderId) return order;
    }
    return nullptr;
}

// The display text for the status role, taken from texts.statuses; a role with no text there gives
// an empty string.
QString Scenario::StatusText(const Order& order) const {
    return data_.value(QStringLiteral("texts"))[QStringLiteral("statuses")][order.status].toString();
}

// Accepted, in-progress and reopened orders count as workable: these can be changed, given an
// arrival and completed.
bool Scenario::IsWorkable(const Order& order) const {
    return order.status == kAccepted || order.status == kInProgress || order.status == kReopened;
}

// Needs a workable order with an arrival; repair orders need nothing more. Other orders need
// recorded units reaching the total Quantity of lines whose LineKind is not the excluded kind, and
// for exchange orders only units with a non-blank LinkedRecordKey count. Example: lines of
// quantity 2 and 1 require 3; an exchange order with 3 units, one of them without a key, records 2
// and cannot complete.
bool Scenario::CanComplete(const Order& order) const {
    if (!IsWorkable(order) || IsBlank(order.arrival)) return false;
    const QJsonObject texts = data_.value(QStringLiteral("texts")).toObject();
    if (order.Type() == texts.value(QStringLiteral("orderTypeRepair")).toString()) return true;
    const bool exchange = order.Type() == texts.value(QStringLiteral("orderTypeExchange")).toString();
    int recorded = 0;
    for (const Element& unit : order.units) {
        if (!exchange || !IsBlank(unit.ChildText(QStringLiteral("LinkedRecordKey")))) ++recorded;
    }
    int required = 0;
    for (const QJsonObject& line : order.lines) {
        if (line.value(QStringLiteral("LineKind")).toString() !=
            texts.value(QStringLiteral("lineKindExcluded")).toString()) {
            required += line.value(QStringLiteral("Quantity")).toInt();
        }
    }
    return recorded >= required;
}

// Starts from the order's stored fields, then overrides what the scenario tracks itself: status
// text, arrival, completion date and CanComplete.
QString Scenario::OrderContent(const Order& order) const {
    Values values = templates::ValuesOf(order.data);
    values.insert(QStringLiteral("StatusText"), StatusText(order));
    // A null arrival removes any ArrivalText taken from the order's data, so the reply carries
    // none.
    if (order.arrival.isNull()) {
        values.remove(QStringLiteral("ArrivalText"));
    } else {
        values.insert(QStringLiteral("ArrivalText"), order.arrival);
    }
    if (!order.completedAt.isNull()) values.insert(QStringLiteral("Mode4Date"), order.completedAt);
    values.insert(QStringLiteral("CanComplete"), templates::Bool(CanComplete(order)));
    // The reply's Quantity sums all lines, excluded ones included, unlike the count CanComplete
    // requires.
    int quantity = 0;
    QString lines;
    for (const QJsonObject& line : order.lines) {
        quantity += line.value(QStringLiteral("Quantity")).toInt();
        lines += templates::Wrap(QStringLiteral("OrderLine"), templates::Record(QStringLiteral("OrderLine.xml"), templates::ValuesOf(line)));
    }
    values.insert(QStringLiteral("Quantity"), QString::number(quantity));
    values.insert(QStringLiteral("Lines"), lines);
    QString units;
    // Units are already held as elements, so their XML is written back unchanged.
    for (const Element& unit : order.units) units += unit.Xml();
    values.insert(QStringLiteral("Units"), units);
    // Priority and IsUrgent get defaults only when neither orderDefaults nor the order's own
    // fields set them.
    if (!values.contains(QStringLiteral("Priority"))) values.insert(QStringLiteral("Priority"), QString::number(0));
    if (!values.contains(QStringLiteral("IsUrgent"))) values.insert(QStringLiteral("IsUrgent"), templates::Bool(false));
    return templates::Record(QStringLiteral("ItemRecord.xml"), values);
}

// Orders come out in the order of orders_: the file's order, then orders added by tests, with a
// replaced order keeping its slot.
Response Scenario::ListOrders(const Call& call, const QSet<QString>& statuses) {
    QString orders;
    for (const Order* order : std::as_const(orders_)) {
        if (statuses.contains(order->status)) orders += templates::Wrap(QStringLiteral("ItemRecord"), OrderContent(*order));
    }
    return Reply(call.operation, orders);
}

// Here an unknown order id is a client fault, whereas the operations that act on an order answer
// it with a failure text.
Response Scenario::GetOrder(const Call& call) {
    const Order* order = FindOrder(call.Arg(QStringLiteral("orderId")));
    if (!order) return ClientFault(QStringLiteral("There is no order %1.").arg(call.Arg(QStringLiteral("orderId"))));
    return Reply(call.operation, OrderContent(*order));
}

// Only a dispatched order can be decided; any other status, including one already accepted or
// refused, gets a failure naming its current status text and stays as it is.
Response Scenario::Decide(const Call& call, Order& order, const QString& status, const QString& verb) {
    if (order.status != kDispatched) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 cannot be %2: it is %3.").arg(order.Id(), verb, StatusText(order)));
    }
    order.status = status;
    return Text(call.operation, QStringLiteral("Order %1 %2.").arg(order.Id(), verb));
}

Response Scenario::AcceptOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    return Decide(call, *order, kAccepted, QStringLiteral("accepted"));
}

Response Scenario::RefuseOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    // The reason is only checked for being non-blank; it is not stored.
    if (IsBlank(call.Arg(QStringLiteral("reason"))))
        return Failed(call.operation, QStringLiteral("Please give a reason."));
    return Decide(call, *order, kRefused, QStringLiteral("refused"));
}

// Needs a non-blank request text and a workable order. The order moves to kChangeRequested, which
// is not workable, so no arrival or completion is accepted until its status changes again.
Response Scenario::ChangeOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (IsBlank(call.Arg(QStringLiteral("requestText")))) {
        return Failed(call.operation, QStringLiteral("Please describe the change you need."));
    }
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 cannot be changed: it is %2.").arg(id, StatusText(*order)));
    }
    order->status = kChangeRequested;
    return Text(call.operation, QStringLiteral("Your change request for order %1 was sent to the dispatcher.").arg(id));
}

// Returns a null string, which callers treat as no location, when the element is absent or nil.
// When Address is blank it falls back to "longitude, latitude" from the element's children, even
// if those are empty.
QString Scenario::PlaceOf(const Element* location) {
    if (!location || location->nil) return QString();
    const QString address = location->ChildText(QStringLiteral("Address")).trimmed();
    if (!address.isEmpty()) return address;
    return QStringLiteral("%1, %2").arg(location->ChildText(QStringLiteral("Longitude")),
                                        location->ChildText(QStringLiteral("Latitude")));
}

// Arrival is reported once per order. A workable order without one gets a text with the current
// time and place; an accepted order then moves to in progress, while reopened and in-progress
// orders keep their status.
Response Scenario::ReportArrival(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 takes no arrival: it is %2.").arg(id, StatusText(*order)));
    }
    if (!IsBlank(order->arrival))
        return Failed(call.operation, QStringLiteral("Your arrival at order %1 was already reported.").arg(id));
    const QString place = PlaceOf(call.body.Child(QStringLiteral("location")));
    if (place.isNull()) return Failed(call.operation, QStringLiteral("The location is missing."));
    order->arrival = QStringLiteral("Arrived today %1 at %2").arg(Now(), place);
    if (order->status == kAccepted) order->status = kInProgress;
    return Text(call.operation, QStringLiteral("Your arrival at order %1 was reported.").arg(id));
}

// The completion time is shown as Mode4Date by OrderContent; `message` holds a %1 that is filled
// with the order id.
Response Scenario::Completed(const Call& call, Order& order, const QString& message) {
    order.status = kCompleted;
    order.completedAt = templates::DateTimeText(QDateTime::currentDateTime());
    return Text(call.operation, message.arg(order.Id()));
}

QString Scenario::NotCompletable(const Order& order) const {
    return QStringLiteral("Order %1 cannot be completed yet: report the arrival and record every unit first.")
        .arg(order.Id());
}

// Completes without any code from the customer, under the same CanComplete rule as the code path.
Response Scenario::CompleteOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!CanComplete(*order)) return Failed(call.operation, NotCompletable(*order));
    return Completed(call, *order, QStringLiteral("Order %1 completed."));
}

// The order's satisfactionCode field when it holds a string, otherwise a fixed default.
QString Scenario::SatisfactionCode(const Order& order) {
    return order.data.value(QStringLiteral("satisfactionCode")).toString(QStringLiteral("2468"));
}

// Changes nothing; it only tells the client whether completion may begin. Success is false, with a
// message, for an unknown or uncompletable order. Otherwise the message shows the last four
// characters of the order's Phone, and the hint gives the expected code away for testing.
Response Scenario::StartCompletion(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    const Order* order = FindOrder(id);
    Values values{{QStringLiteral("Success"), templates::Bool(false)}};
    if (!order) {
        values.insert(QStringLiteral("Message"), QStringLiteral("There is no order %1.").arg(id));
    } else if (!CanComplete(*order)) {
        values.insert(QStringLiteral("Message"), NotCompletable(*order));
    } else {
        const QString phone = order->data.value(QStringLiteral("Phone")).toString();
        values.insert(QStringLiteral("Success"), templates::Bool(true));
        values.insert(
            QStringLiteral("Message"),
            QStringLiteral("A satisfaction code was sent to the customer's phone ending in %1.").arg(phone.right(4)));
        values.insert(QStringLiteral("HintText"),
                      QStringLiteral("Ask the customer for the four-digit code (in this test service: %1).")
                          .arg(SatisfactionCode(*order)));
        values.insert(QStringLiteral("ExtraText"), QStringLiteral("Enter the code"));
    }
    return Reply(call.operation, templates::Record(QStringLiteral("CompletionPrompt.xml"), values));
}

// Checks run in order: the order exists, it can be completed, the code is non-blank after
// trimming, and the code equals SatisfactionCode; only then is the order completed.
Response Scenario::CompleteOrderWithCode(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!CanComplete(*order)) return Failed(call.operation, NotCompletable(*order));
    const QString code = call.Arg(QStringLiteral("satisfactionCode")).trimmed();
    if (code.isEmpty()) return Failed(call.operation, QStringLiteral("Please enter the customer's satisfaction code."));
    if (code != SatisfactionCode(*order)) {
        return Failed(call.operation, QStringLiteral("The satisfaction code is wrong. Please ask the customer again."));
    }
    return Completed(call, *order, QStringLiteral("Order %1 completed with the customer's satisfaction code."));
}

}  // namespace testservice
