/*
 * Converts service records to and from soap::Node trees, driven by one table per record type that
 * lists its schema elements in order and binds the fields the client uses to member pointers.
 * Reading walks the children, fills each known field, moves nested records' content into the
 * nested records, and keeps the rest of the received element in the record's Received. Writing a
 * record that arrived rebuilds that element: its attributes, its children in received order, and
 * the unchanged values as they came, with fields that did not arrive placed at their schema
 * position. A record built locally is written in table order, with the required texts for elements
 * it has no field for. Explicit instantiations at the end provide every entry point for each
 * record type.
 */
#include "service/RecordCodec.h"

#include <QHash>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

namespace service {

// Every element the writer builds carries this namespace; the function-local static is built once
// on first use.
const QString& ServiceNamespace() {
    static const QString ns = QStringLiteral("http://workorders.example/service/");
    return ns;
}

namespace codec {

// ---------------------------------------------------------------------------------------------------
// Values

QString FormatBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString FormatInt(int value) { return QString::number(value); }

// Finite values use the shortest text that reads back to the same double; QString::number does not
// depend on the locale, so ParseDouble's C-locale parse reads it back.
QString FormatDouble(double value) {
    // xs:double spells the special values its own way.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString FormatDateTime(const QDateTime& value) {
    // The null text an invalid time gives makes WriteValue leave the element out rather than write
    // it empty.
    if (!value.isValid()) return QString();
    // Local times go without an offset, as the service's own times come; UTC with Z, others with theirs.
    return value.toString(value.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

// Only the exact texts "true" and "1" are true; "True", "0", empty and anything else read as
// false.
bool ParseBool(QStringView text) {
    text = text.trimmed();
    return text == u"true" || text == u"1";
}

// Text that is not a base-10 int, including empty and overflowing text, reads as 0.
int ParseInt(QStringView text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double ParseDouble(QStringView text) {
    text = text.trimmed();
    if (text == u"INF") return INFINITY;
    if (text == u"-INF") return -INFINITY;
    if (text == u"NaN") return NAN;
    bool ok = false;
    // The C locale means "1.5" parses everywhere and "1,5" never does; unparsable text reads as 0.
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0;
}

QDateTime ParseDateTime(QStringView text) {
    text = text.trimmed();
    // Empty or whitespace gives an invalid time; text that fromString cannot read also comes back
    // invalid.
    if (text.isEmpty()) return QDateTime();
    return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

namespace {

// Texts compare with null apart from empty: an absent element is not an empty one.
bool SameText(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }

// ---------------------------------------------------------------------------------------------------
// Field tables

template <typename R>
using Member = std::variant<std::monostate, QString R::*, bool R::*, int R::*, double R::*, QDateTime R::*,
                            QByteArray R::*, std::optional<ServiceSoapHeader> R::*,
                            std::optional<QList<UserRecord>> R::*, QList<OrderLine> R::*, QList<UnitRecord> R::*>;

// Apart from Other, which marks a schema element without a field, the kind is only compared with
// Other; the member variant decides how a field is read and written.
enum class Kind { Other, Text, Bool, Int, Double, DateTime, Bytes, Record, Array };

// Any type not listed, including std::optional<QList<UserRecord>>, counts as Array.
template <typename M>
constexpr Kind KindOf() {
    if constexpr (std::is_same_v<M, QString>) return Kind::Text;
    else if constexpr (std::is_same_v<M, bool>) return Kind::Bool;
    else if constexpr (std::is_same_v<M, int>) return Kind::Int;
    else if constexpr (std::is_same_v<M, double>) return Kind::Double;
    else if constexpr (std::is_same_v<M, QDateTime>) return Kind::DateTime;
    else if constexpr (std::is_same_v<M, QByteArray>) return Kind::Bytes;
    else if constexpr (std::is_same_v<M, std::optional<ServiceSoapHeader>>) return Kind::Record;
    else return Kind::Array;
}

// A required element that is not a field: the text a record made by the client writes for it.
struct Required {
    // Written verbatim as the element's text.
    const char* text;
};

// One element of a record's schema. Those the client uses are fields (kind and member); the others are
// only named, so that fields find their place among them.
template <typename R>
struct Element {
    // The member type must be one of the Member variant's alternatives, or the table entry does
    // not compile.
    template <typename M>
    Element(const char* elementName, M R::*field)
        : name(QString::fromLatin1(elementName)), kind(KindOf<M>()), member(field) {}
    // Implicit, so that a table row of such an element is just its name.
    Element(const char* elementName) : name(QString::fromLatin1(elementName)) {}
    // Such an element stays Kind::Other with no member; only its text is kept, for records written
    // from scratch.
    Element(const char* elementName, Required required)
        : name(QString::fromLatin1(elementName)), requiredText(QString::fromLatin1(required.text)) {}

    QString name;
    Kind kind = Kind::Other;
    Member<R> member;
    QString requiredText;  // null: the element may be left out
};

template <typename R>
class Table {
public:
    Table(const char* typeName, std::initializer_list<Element<R>> elements)
        : typeName_(QString::fromLatin1(typeName)), elements_(elements) {
        // insert replaces, so a name listed twice maps to its later position.
        for (int i = 0; i < int(elements_.size()); ++i) indexByName_.insert(elements_[i].name, i);
    }

    // The element name of an item of this type in an array.
    const QString& TypeName() const { return typeName_; }
    const std::vector<Element<R>>& Elements() const { return elements_; }

    // Schema position of an element, -1 for one the schema does not name. Elements mostly come in
    // schema order, so the one after the previous match is tried first.
    int IndexOf(const QString& name, int expected = -1) const {
        // After a match at index 3, reading passes 4; when element 4 has the name asked for, the
        // hash lookup is skipped.
        if (expected >= 0 && expected < int(elements_.size()) && elements_[expected].name == name) return expected;
        return indexByName_.value(name, -1);
    }

private:
    QString typeName_;
    std::vector<Element<R>> elements_;
    QHash<QString, int> indexByName_;
};

template <typename R>
const Table<R>& TableOf();

template <>
const Table<ServiceSoapHeader>& TableOf() {
    // The client sends the header back as it came and never looks inside.
    static const Table<ServiceSoapHeader> table("ServiceSoapHeader", {"SessionId", "SessionTicket"});
    return table;
}

template <>
const Table<UserRecord>& TableOf() {
    using R = UserRecord;
    // Fields come first and named-only elements after; positions in this list are what WriteRecord
    // uses to place fields that did not arrive.
    static const Table<R> table("UserRecord", {
        {"UserId", &R::UserId}, {"StoreName", &R::StoreName}, {"MatchCode", &R::MatchCode},
        {"UserName", &R::UserName}, {"CompanionValue1", &R::CompanionValue1}, {"Header", &R::Header},
        {"Message", &R::Message}, {"Success", &R::Success},
        "StoreCode", "StoreAddress", "StorePhone", "AreaName", "RoleName", "MobileNo", "LastSignInTime",
    });
    return table;
}

template <>
const Table<SignInReply>& TableOf() {
    using R = SignInReply;
    static const Table<R> table("SignInReply", {
        {"Message", &R::Message}, {"StepToken", &R::StepToken}, {"Header", &R::Header}, {"Users", &R::Users},
        {"Success", &R::Success}, {"Complete", &R::Complete}, {"UsePassword", &R::UsePassword},
    });
    return table;
}

template <>
const Table<AppVersionInfo>& TableOf() {
    using R = AppVersionInfo;
    static const Table<R> table("AppVersionInfo", {
        {"LatestVersion", &R::LatestVersion}, {"MinimumVersion", &R::MinimumVersion},
        {"DownloadUrl", &R::DownloadUrl}, {"UpdateMessage", &R::UpdateMessage},
        "ReleaseDate",
    });
    return table;
}

template <>
const Table<WorkSummary>& TableOf() {
    using R = WorkSummary;
    static const Table<R> table("WorkSummary", {
        {"Message", &R::Message}, {"CheckedIn", &R::CheckedIn}, {"CheckedOut", &R::CheckedOut},
        {"NewCount", &R::NewCount}, {"Mode2Count", &R::Mode2Count}, {"Mode4Count", &R::Mode4Count},
        {"Success", &R::Success},
        {"Mode3Count", Required{"0"}}, "ServerTime",
    });
    return table;
}

template <>
const Table<AttendanceEntry>& TableOf() {
    using R = AttendanceEntry;
    static const Table<R> table("AttendanceEntry", {
        {"Title", &R::Title}, {"EntryTime", &R::EntryTime}, {"EntryKind", &R::EntryKind},
    });
    return table;
}

template <>
const Table<LocationInfo>& TableOf() {
    using R = LocationInfo;
    static const Table<R> table("LocationInfo", {
        {"Address", &R::Address}, {"Longitude", &R::Longitude}, {"Latitude", &R::Latitude},
        "Province", "City", "District", "Street",
    });
    return table;
}

template <>
const Table<OrderLine>& TableOf() {
    using R = OrderLine;
    static const Table<R> table("OrderLine", {
        {"LineKey", &R::LineKey}, {"LineTitle", &R::LineTitle}, {"LineUnitKey", &R::LineUnitKey},
        {"LineKind", &R::LineKind}, {"Quantity", &R::Quantity},
        "ProductName", "ProductCount", "ProductCode", "LineRemark",
    });
    return table;
}

template <>
const Table<UnitRecord>& TableOf() {
    using R = UnitRecord;
    static const Table<R> table("UnitRecord", {
        {"InnerCode", &R::InnerCode}, {"InnerCode2", &R::InnerCode2}, {"OuterCode", &R::OuterCode},
        {"MaterialText1", &R::MaterialText1}, {"MaterialText2", &R::MaterialText2},
        {"MaterialText3", &R::MaterialText3}, {"MaterialText4", &R::MaterialText4},
        {"MaterialText5", &R::MaterialText5}, {"Remark", &R::Remark},
        {"PhotoPath1", &R::PhotoPath1}, {"PhotoPath2", &R::PhotoPath2}, {"PhotoPath3", &R::PhotoPath3},
        {"PhotoPath4", &R::PhotoPath4}, {"PhotoPath5", &R::PhotoPath5}, {"PhotoPath6", &R::PhotoPath6},
        {"LinkedRecordKey", &R::LinkedRecordKey},
        {"SectionACode1", &R::SectionACode1}, {"SectionACode2", &R::SectionACode2},
        {"SectionACode3", &R::SectionACode3},
        {"ServerKey", &R::ServerKey}, {"UnitStatus", &R::UnitStatus}, {"ServerCode", &R::ServerCode},
        {"OldCode", &R::OldCode}, {"NewCode", &R::NewCode},
        {"OldCompressorCode", &R::OldCompressorCode}, {"NewCompressorCode", &R::NewCompressorCode},
        {"ItemCode", &R::ItemCode}, {"ItemText", &R::ItemText}, {"TroubleText", &R::TroubleText},
        {"SwitchState1", &R::SwitchState1}, {"SwitchState2", &R::SwitchState2},
        {"SwitchState3", &R::SwitchState3}, {"SwitchState4", &R::SwitchState4},
        "UnitId", "OrderId", "ProductModel", "InnerModel", "OuterModel", "BrandName", "InstallDate",
        "TechnicianId", "TechnicianName", "AuditState", "AuditRemark", "OldInnerCode", "OldOuterCode",
        "FaultCode", "RepairMethod", "CheckText", "CreatedBy", "CreatedTime", "UpdatedTime", "Reserve1",
        "Reserve2", "PartCodes", "PhotoNames", "SiteLocation",
    });
    return table;
}

template <>
const Table<ItemRecord>& TableOf() {
    using R = ItemRecord;
    static const Table<R> table("ItemRecord", {
        {"OrderType", &R::OrderType}, {"OrderId", &R::OrderId}, {"CustomerName", &R::CustomerName},
        {"Phone", &R::Phone}, {"Address", &R::Address}, {"CompanionValue6", &R::CompanionValue6},
        {"ProductType", &R::ProductType}, {"StatusText", &R::StatusText}, {"ArrivalText", &R::ArrivalText},
        {"ListTitle", &R::ListTitle}, {"CompanionValue3", &R::CompanionValue3}, {"MatchCode", &R::MatchCode},
        {"Lines", &R::Lines}, {"Units", &R::Units}, {"Mode2Date", &R::Mode2Date},
        {"Mode4Date", &R::Mode4Date}, {"CanComplete", &R::CanComplete},
        "OrderCaption", "ServiceType", "ContactPhone", "OtherPhone", "SaleUnit", "InvoiceNo", "AirSwitch",
        "Bracket", "ExtendTube", "WallHole", "AirWork", "Remark", {"Quantity", Required{"0"}},
        "PurchaseTime", "ShippingTime", "OrderTime", "DispatchTime",
        "StationCode", "StationName", "BrandName", "ProductModel", "InnerModel", "OuterModel", "BuyShop",
        "ProvinceName", "CityName", "DistrictName", "PostCode", "TechnicianId", "TechnicianName",
        "DispatcherName", "AppointmentText", "FaultText", "ChargeText", "SourceChannel", "ExternalOrderNo",
        "SerialNumbers", "PartNames", "SiteLocation", {"Priority", Required{"0"}},
        {"IsUrgent", Required{"false"}},
    });
    return table;
}

template <>
const Table<ImageAttachment>& TableOf() {
    using R = ImageAttachment;
    static const Table<R> table("ImageAttachment", {
        {"Data", &R::Data}, {"SlotIndex", &R::SlotIndex},
        "FileName", "ContentType", "Description",
    });
    return table;
}

template <>
const Table<CompletionPrompt>& TableOf() {
    using R = CompletionPrompt;
    static const Table<R> table("CompletionPrompt", {
        {"ExtraText", &R::ExtraText}, {"Message", &R::Message}, {"HintText", &R::HintText},
        {"Success", &R::Success},
    });
    return table;
}

template <>
const Table<Op04Result>& TableOf() {
    // A locally made result writes only Success with "false"; Message is never written for it.
    static const Table<Op04Result> table("Op04Result", {{"Success", Required{"false"}}, "Message"});
    return table;
}

// ---------------------------------------------------------------------------------------------------
// Reading one value from its element

template <typename R>
R ReadRecord(soap::Node&& element);

// The content of a nested record's element moves into the nested record; what stays in the parent's
// `Received` is the bare element, marking the place.
soap::Node TakeNested(soap::Node& child) {
    // The parent keeps only the name and the nil flag; text, attributes and children go to the
    // nested record, so the tree is not held twice.
    soap::Node taken = std::move(child);
    child = soap::Node(taken.SharedQualifiedName(), QString());
    // The nil flag survives so that writing can echo a nil element that arrived nil and still has
    // no value.
    child.SetNil(taken.IsNil());
    return taken;
}

// Text of a nil element is null, of an empty one empty.
void ReadValue(const soap::Node& child, QString& value) { value = child.Text(); }
void ReadValue(const soap::Node& child, bool& value) { value = ParseBool(child.Text()); }
void ReadValue(const soap::Node& child, int& value) { value = ParseInt(child.Text()); }
void ReadValue(const soap::Node& child, double& value) { value = ParseDouble(child.Text()); }
void ReadValue(const soap::Node& child, QDateTime& value) { value = ParseDateTime(child.Text()); }
void ReadValue(const soap::Node& child, QByteArray& value) {
    // A nil element gives a null array, which TextOf turns back into null text and so an omitted
    // element.
    value = child.IsNil() ? QByteArray() : QByteArray::fromBase64(child.Text().toLatin1());
}

template <typename R>
void ReadValue(soap::Node& child, std::optional<R>& value) {
    // A nil element leaves the optional empty; any other element is read as the nested record,
    // moving its content out of the parent.
    value.reset();
    if (!child.IsNil()) value = ReadRecord<R>(TakeNested(child));
}

template <typename R>
void ReadValue(soap::Node& child, QList<R>& value) {
    // A nil wrapper gives an empty list, since ReadArray checks for nil.
    value = ReadArray<R>(TakeNested(child));
}

template <typename R>
void ReadValue(soap::Node& child, std::optional<QList<R>>& value) {
    value.reset();
    if (!child.IsNil()) value = ReadArray<R>(TakeNested(child));
}

// Calls `onField(child, member)` for each child element of a record that is one of its fields.
// `N` is soap::Node, or const soap::Node for a walk that only looks.
template <typename R, typename N, typename F>
void ForEachField(N& element, F&& onField) {
    const Table<R>& table = TableOf<R>();
    // Starts at schema position 0 and then follows each match, so children in schema order need no
    // hash lookup.
    int expected = 0;
    for (auto& child : element.ChildNodes()) {
        const int index = table.IndexOf(child.Name(), expected);
        // Children the schema does not name are skipped here; they stay in the element and are
        // echoed when it is written.
        if (index < 0) continue;
        expected = index + 1;
        std::visit(
            [&](auto member) {
                // Named-only elements have no member and are not read.
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) onField(child, member);
            },
            table.Elements()[index].member);
    }
}

template <typename R>
R ReadRecord(soap::Node&& element) {
    R record;
    // Fields are read before the element moves into Received, because nested reads take content
    // out of these same children.
    ForEachField<R>(element, [&](soap::Node& child, auto member) { ReadValue(child, record.*member); });
    record.Received = std::move(element);
    return record;
}

// ---------------------------------------------------------------------------------------------------
// What reading adds to the memory an element's tree already takes: the records themselves (texts and the
// tree are shared with them).

template <typename T>
qint64 NestedBytes(const soap::Node&, const T*) { return 0; }
// Scalars add nothing because their text stays in the tree; only nested records and arrays add
// their own size.
template <typename R>
qint64 NestedBytes(const soap::Node& child, const std::optional<R>*) {
    return child.IsNil() ? 0 : RecordBytes<R>(child);
}
template <typename R>
qint64 NestedBytes(const soap::Node& child, const QList<R>*) { return ArrayBytes<R>(child); }
template <typename R>
qint64 NestedBytes(const soap::Node& child, const std::optional<QList<R>>*) {
    return child.IsNil() ? 0 : ArrayBytes<R>(child);
}


// ---------------------------------------------------------------------------------------------------
// Writing one value as an element. `received` is the element the value came from, or null.

template <typename R>
soap::Node WriteRecord(const R& record, const QString& elementName);

soap::Node ValueNode(const QString& name, const QString& text) {
    // A null text is given as empty text.
    return soap::Node(name, ServiceNamespace(), text.isNull() ? QStringLiteral("") : text);
}

// A value that did not change goes back as it came: same text, same nil, same attributes.
template <typename T>
bool Unchanged(const soap::Node* received, const T& value) {
    // The received element is read back with the same ReadValue and compared. Example: a bool
    // received as "1" that is still true counts as unchanged, so "1" goes back rather than "true".
    if (!received) return false;
    T old{};
    ReadValue(*received, old);
    // Null and empty differ: a nil element reads as null text, so setting the value to "" counts
    // as a change.
    if constexpr (std::is_same_v<T, QString>) return SameText(old, value);
    else if constexpr (std::is_same_v<T, double>) return old == value || (std::isnan(old) && std::isnan(value));
    else return old == value;
}

QString TextOf(const QString& value) { return value; }
QString TextOf(bool value) { return FormatBool(value); }
QString TextOf(int value) { return FormatInt(value); }
QString TextOf(double value) { return FormatDouble(value); }
QString TextOf(const QDateTime& value) { return FormatDateTime(value); }
// Null bytes give null text, so the element is left out.
QString TextOf(const QByteArray& value) { return value.isNull() ? QString() : QString::fromLatin1(value.toBase64()); }

template <typename T>
void WriteValue(const T& value, const QString& name, const soap::Node* received, soap::Node& out) {
    // An unchanged value goes back as the received node itself, attributes and nil flag included.
    if (Unchanged(received, value)) {
        out.AddChild(*received);
        return;
    }
    const QString text = TextOf(value);
    // Null text means no element: an invalid time or null bytes with nothing received writes
    // nothing.
    if (!text.isNull()) out.AddChild(ValueNode(name, text));
}

template <typename R>
void WriteValue(const std::optional<R>& value, const QString& name, const soap::Node* received, soap::Node& out) {
    // A present record is written from its own Received, not from the bare node the parent kept;
    // an absent one echoes only a nil element that arrived, and otherwise writes nothing.
    if (value) out.AddChild(WriteRecord(*value, name));
    else if (received && received->IsNil()) out.AddChild(*received);
}

// Three cases: nil received and still empty echoes the nil element; anything received, or a
// non-empty list, writes the array; nothing received and empty writes nothing.
template <typename R>
void WriteValue(const QList<R>& value, const QString& name, const soap::Node* received, soap::Node& out) {
    // The screens never see an absent list; one that did not arrive stays away while it is empty.
    if (received && received->IsNil() && value.isEmpty()) out.AddChild(*received);
    else if (received || !value.isEmpty()) out.AddChild(WriteArray(value, name));
}

template <typename R>
void WriteValue(const std::optional<QList<R>>& value, const QString& name, const soap::Node* received,
                soap::Node& out) {
    // An empty but present list still writes an empty wrapper.
    if (value) out.AddChild(WriteArray(*value, name));
    else if (received && received->IsNil()) out.AddChild(*received);
}

template <typename R>
void WriteField(const R& record, const Element<R>& element, const soap::Node* received, soap::Node& out) {
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                // A named-only element is echoed exactly as received, and left out when it did not
                // arrive.
                if (received) out.AddChild(*received);
            } else {
                WriteValue(record.*member, element.name, received, out);
            }
        },
        element.member);
}

template <typename R>
soap::Node WriteRecord(const R& record, const QString& elementName) {
    const Table<R>& table = TableOf<R>();
    const auto& elements = table.Elements();
    const soap::Node& received = record.Received;

    // A record that was never read has no received element, so it is written purely from the table
    // in schema order.
    if (!received.IsValid()) {
        soap::Node out(elementName, ServiceNamespace());
        for (const Element<R>& element : elements) {
            if (element.kind != Kind::Other) WriteField(record, element, nullptr, out);
            else if (!element.requiredText.isNull()) out.AddChild(ValueNode(element.name, element.requiredText));
        }
        return out;
    }

    soap::Node out(elementName, ServiceNamespace());  // the name is the writer's, and so is its namespace
    // Attributes are copied in received order ahead of any child.
    for (const soap::Attribute& attribute : received.Attributes()) out.AddAttribute(attribute);

    // Where each received child sits in the schema, and which fields arrived.
    const auto& children = received.ChildNodes();
    // Positions for up to 64 children live on the stack; larger elements fall back to the heap.
    QVarLengthArray<int, 64> position(qsizetype(children.size()));
    QVarLengthArray<bool, 64> arrived(qsizetype(elements.size()));
    // QVarLengthArray leaves bool entries uninitialized, so they are cleared before marking.
    std::fill(arrived.begin(), arrived.end(), false);
    // lastKnown is the index of the last received child the schema names, or -1 when none does.
    qsizetype lastKnown = -1;
    int expected = 0;
    for (qsizetype i = 0; i < position.size(); ++i) {
        position[i] = table.IndexOf(children[i].Name(), expected);
        if (position[i] < 0) continue;
        expected = position[i] + 1;
        arrived[position[i]] = true;
        lastKnown = i;
    }

    // Fields that did not arrive go in before the first later schema element that did; those after every
    // known element go before elements the schema does not know (a newer service appends its own).
    int next = 0;
    // next only grows, so each missing field is written at most once, and arrived elements are
    // stepped over. Example with schema A, B, C and received children Z (unknown), B: Z is copied,
    // then A is written as missing, then B from what arrived, then C at the end.
    const auto writeMissingBefore = [&](int limit) {
        for (; next < limit && next < int(elements.size()); ++next) {
            if (!arrived[next] && elements[next].kind != Kind::Other) WriteField(record, elements[next], nullptr, out);
        }
    };
    for (qsizetype i = 0; i < position.size(); ++i) {
        if (position[i] >= 0) {
            // Received order wins over schema order: children C then A come out as B, C, A, with B
            // filled in as missing before C.
            writeMissingBefore(position[i]);
            WriteField(record, elements[position[i]], &children[i], out);
        } else {
            // Unknown children after the last known one get the remaining missing fields first, so
            // they stay at the end.
            if (i > lastKnown) writeMissingBefore(int(elements.size()));
            out.AddChild(children[i]);
        }
    }
    // Writes the fields still missing when every child was known, or when none arrived.
    writeMissingBefore(int(elements.size()));
    return out;
}

template <typename R>
QString RecordFieldText(const R& record, const QString& elementName) {
    const Table<R>& table = TableOf<R>();
    const int index = table.IndexOf(elementName);
    // Names the schema lacks, and named-only elements, give the received child's text.
    if (index < 0 || table.Elements()[index].kind == Kind::Other) return record.Received.ChildText(elementName);
    return std::visit(
        [&](auto member) -> QString {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return QString();
            } else {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                              std::is_same_v<T, double> || std::is_same_v<T, QDateTime>) {
                    const soap::Node* received = record.Received.Child(elementName);
                    // An unchanged value shows its received text exactly, such as "1" for true; a
                    // changed one shows the writer's text.
                    if (Unchanged(received, record.*member)) return received->Text();
                    return TextOf(record.*member);
                } else {
                    // These members yield null text.
                    return QString();  // records, arrays and bytes are not shown as text
                }
            }
        },
        table.Elements()[index].member);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Public entry points

template <typename R>
R Read(soap::Node element) {
    // The element is taken by value so a caller can move a tree in and the record keeps it without
    // a copy.
    return ReadRecord<R>(std::move(element));
}

template <typename R>
soap::Node Write(const R& record, const QString& elementName) {
    return WriteRecord(record, elementName);
}

template <typename R>
QString FieldText(const R& record, const QString& elementName) {
    return RecordFieldText(record, elementName);
}

template <typename R>
qint64 RecordBytes(const soap::Node& element) {
    // Starts from the record's own size and adds what nested records and arrays take; the element
    // is only looked at, not taken apart.
    qint64 bytes = sizeof(R);
    ForEachField<R>(element, [&](const soap::Node& child, auto member) {
        using M = std::remove_reference_t<decltype(std::declval<R&>().*member)>;
        bytes += NestedBytes(child, static_cast<const M*>(nullptr));
    });
    return bytes;
}

template <typename R>
qint64 ArrayBytes(const soap::Node& wrapper) {
    qint64 bytes = 0;
    // Nil wrappers and nil items count nothing, as ReadArray reads nothing for them.
    if (wrapper.IsNil()) return bytes;
    for (const soap::Node& item : wrapper.ChildNodes()) {
        if (!item.IsNil()) bytes += RecordBytes<R>(item);
    }
    return bytes;
}

template <typename R>
QList<R> ReadArray(soap::Node wrapper) {
    QList<R> items;
    // A nil wrapper gives an empty list.
    if (wrapper.IsNil()) return items;
    // Room for the items read, not for nil ones: what ArrayBytes counts.
    const auto& children = wrapper.ChildNodes();
    const auto isRead = [](const soap::Node& item) { return !item.IsNil(); };
    items.reserve(qsizetype(std::count_if(children.begin(), children.end(), isRead)));
    for (soap::Node& item : wrapper.ChildNodes()) {
        // Every non-nil child is read as an R, whatever its element name; its content moves into
        // the item.
        if (!item.IsNil()) items.append(ReadRecord<R>(std::move(item)));
    }
    return items;
}

QStringList ReadStringArray(const soap::Node& wrapper) {
    QStringList items;
    // Takes every child's text in order, so a nil child gives a null string.
    for (const soap::Node& item : wrapper.ChildNodes()) items.append(item.Text());
    return items;
}

template <typename R>
soap::Node WriteArray(const QList<R>& items, const QString& elementName) {
    soap::Node wrapper(elementName, ServiceNamespace());
    wrapper.ChildNodes().reserve(size_t(items.size()));
    // Each item is written under the type's name from its table, whatever name its received
    // element had.
    for (const R& item : items) wrapper.AddChild(WriteRecord(item, TableOf<R>().TypeName()));
    return wrapper;
}

template <typename R>
soap::Node WriteArray(const QList<std::optional<R>>& items, const QString& elementName) {
    soap::Node wrapper(elementName, ServiceNamespace());
    for (const std::optional<R>& item : items) {
        // Empty optionals become nil elements so that positions in the array are kept.
        if (item) wrapper.AddChild(WriteRecord(*item, TableOf<R>().TypeName()));
        else wrapper.AddChild(soap::Node::Nil(TableOf<R>().TypeName(), ServiceNamespace()));
    }
    return wrapper;
}

// The templates are defined only here, so each record type used from other files must be
// instantiated explicitly; a type missing from this list fails to link.
#define SERVICE_RECORD_CODEC(R)                                                     \
    template R Read<R>(soap::Node);                                                 \
    template soap::Node Write<R>(const R&, const QString&);                         \
    template QString FieldText<R>(const R&, const QString&);                        \
    template QList<R> ReadArray<R>(soap::Node);                                     \
    template qint64 RecordBytes<R>(const soap::Node&);                              \
    template qint64 ArrayBytes<R>(const soap::Node&);                               \
    template soap::Node WriteArray<R>(const QList<R>&, const QString&);             \
    template soap::Node WriteArray<R>(const QList<std::optional<R>>&, const QString&);

SERVICE_RECORD_CODEC(ServiceSoapHeader)
SERVICE_RECORD_CODEC(UserRecord)
SERVICE_RECORD_CODEC(SignInReply)
SERVICE_RECORD_CODEC(AppVersionInfo)
SERVICE_RECORD_CODEC(WorkSummary)
SERVICE_RECORD_CODEC(AttendanceEntry)
SERVICE_RECORD_CODEC(LocationInfo)
SERVICE_RECORD_CODEC(OrderLine)
SERVICE_RECORD_CODEC(UnitRecord)
SERVICE_RECORD_CODEC(ItemRecord)
SERVICE_RECORD_CODEC(ImageAttachment)
SERVICE_RECORD_CODEC(CompletionPrompt)
SERVICE_RECORD_CODEC(Op04Result)

#undef SERVICE_RECORD_CODEC

}  // namespace codec
}  // namespace service
