// Unit records sent for an order, and the companion value of a unit.
#include "ScenarioParts.h"

namespace testservice {

using namespace scenario;

// Order lookup and workability are checked first, and the unit element must be present and not
// nil.
Response Scenario::SubmitUnitRecord(const Call& call, bool withKey) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 takes no unit records: it is %2.").arg(id, StatusText(*order)));
    }
    const Element* sent = call.body.Child(QStringLiteral("unit"));
    if (!sent || sent->nil) return Failed(call.operation, QStringLiteral("The unit record is missing."));

    // The unit is kept as sent (elements the scenario does not know included), with the keys it was given.
    Element unit = *sent;
    // Renamed so Xml() writes it under the template's element name. order_ holds the template's
    // element order, so SetChild puts each new child where the template has it.
    unit.name = QStringLiteral("UnitRecord");
    const QStringList order_ = templates::Elements(QStringLiteral("UnitRecord.xml"));
    QString key = unit.ChildText(QStringLiteral("ServerKey")).trimmed();
    qsizetype at = order->units.size();
    // A sent ServerKey replaces the stored unit with that key, and the last match wins. An unknown
    // key fails with the reload text.
    if (!key.isEmpty()) {
        at = -1;
        for (qsizetype i = 0; i < order->units.size(); ++i) {
            if (order->units[i].ChildText(QStringLiteral("ServerKey")) == key) at = i;
        }
        if (at < 0) {
            return Failed(call.operation, QStringLiteral("Order %1 has no unit %2. %3.")
                                              .arg(id, key, data_.value(QStringLiteral("texts")).toObject().value(QStringLiteral("reloadMarker")).toString()));
        }
    } else {
        // Without a key the unit gets a new one such as "SK-00042", and since at equals the unit
        // count it will be appended.
        key = QStringLiteral("SK-%1").arg(nextKey_++, 5, 10, QLatin1Char('0'));
        unit.SetChild(QStringLiteral("ServerKey"), key, order_);
    }
    // A code recorded on another unit of the order means the client's copy of the order is old.
    const QJsonObject texts = data_.value(QStringLiteral("texts")).toObject();
    const QString reload = texts.value(QStringLiteral("reloadMarker")).toString();
    const QStringList codeNames{QStringLiteral("InnerCode"),     QStringLiteral("InnerCode2"),
                                QStringLiteral("OuterCode"),     QStringLiteral("SectionACode1"),
                                QStringLiteral("SectionACode2"), QStringLiteral("SectionACode3")};
    // Each non-blank code of the sent unit is compared with all six code fields of every other
    // unit, so an InnerCode equal to another unit's OuterCode also fails. The unit being replaced
    // is skipped.
    for (qsizetype i = 0; i < order->units.size(); ++i) {
        if (i == at) continue;
        for (const QString& name : codeNames) {
            const QString sentCode = unit.ChildText(name).trimmed();
            if (sentCode.isEmpty()) continue;
            for (const QString& otherName : codeNames) {
                if (order->units[i].ChildText(otherName).trimmed() != sentCode) continue;
                return Failed(call.operation, QStringLiteral("The code %1 is already recorded on unit %2. %3 and check the codes.")
                                                  .arg(sentCode, order->units[i].ChildText(QStringLiteral("ServerKey")), reload));
            }
        }
    }
    // A unit whose indoor code changed needs the companion's value again.
    if (at < order->units.size() && IsBlank(unit.ChildText(QStringLiteral("ServerCode"))) &&
        !IsBlank(order->units[at].ChildText(QStringLiteral("ServerCode"))) &&
        order->units[at].ChildText(QStringLiteral("InnerCode")).trimmed() != unit.ChildText(QStringLiteral("InnerCode")).trimmed()) {
        // Only when replacing a unit: if the new record sends no ServerCode, the stored one had a
        // ServerCode, and the trimmed InnerCode differs, the scenario's relaunchCode text becomes
        // the ServerCode.
        unit.SetChild(QStringLiteral("ServerCode"), texts.value(QStringLiteral("relaunchCode")).toString(), order_);
    }
    QString code = unit.ChildText(QStringLiteral("ServerCode")).trimmed();
    if (withKey && code.isEmpty()) {
        // The code is the current date as yyMMdd followed by the counter padded to four digits.
        // nextKey_ also numbers ServerKeys, so the two series share one counter.
        code = QStringLiteral("WC%1%2")
                   .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd")))
                   .arg(nextKey_++, 4, 10, QLatin1Char('0'));
        unit.SetChild(QStringLiteral("ServerCode"), code, order_);
    }

    // A unit recorded for an exchange line becomes that line's unit.
    const QString linked = unit.ChildText(QStringLiteral("LinkedRecordKey"));
    // A line is linked only while its LineUnitKey is blank, so a line already holding a unit keeps
    // it.
    for (QJsonObject& line : order->lines) {
        if (!IsBlank(linked) && line.value(QStringLiteral("LineKey")).toString() == linked &&
            IsBlank(line.value(QStringLiteral("LineUnitKey")).toString())) {
            line.insert(QStringLiteral("LineUnitKey"), key);
        }
    }
    if (at == order->units.size()) {
        order->units.append(unit);
    } else {
        order->units[at] = unit;
    }
    // The reply is just the key, or "code@key" when withKey is set.
    return Text(call.operation, withKey ? code + QLatin1Char('@') + key : key);
}

Response Scenario::SubmitCompanionValue(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    const QString key = call.Arg(QStringLiteral("serverKey"));
    const QString value = call.Arg(QStringLiteral("companionValue"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    // A blank value fails before any unit is looked up.
    if (IsBlank(value)) return Failed(call.operation, QStringLiteral("The value is empty."));
    for (Element& unit : order->units) {
        // A blank key never matches, so it ends in the "has no unit" failure. Only the first unit
        // with the key is changed.
        if (IsBlank(key) || unit.ChildText(QStringLiteral("ServerKey")) != key) continue;
        unit.SetChild(QStringLiteral("ServerCode"), value, templates::Elements(QStringLiteral("UnitRecord.xml")));
        return Text(call.operation, QStringLiteral("The value %1 was saved for unit %2.").arg(value, key));
    }
    return Failed(call.operation, QStringLiteral("Order %1 has no unit %2.").arg(id, key));
}

}  // namespace testservice
