// Records and their codec without the network: what a record writes, how a received record goes back,
// and how values read and write.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "Templates.h"
#include "TestService.h"
#include "platform/soap/Envelope.h"
#include "service/RecordCodec.h"
#include "service/Records.h"

namespace {

using namespace service;

// An element given as XML text (xsi bound), as a tree.
soap::Node Parse(const QByteArray& element) {
    // Wraps the element in the test service's envelope and reads it back with the client's own
    // envelope reader, so the node is what the client would see as the body child. A read failure
    // is recorded as a test failure, and the node is returned as the reader left it.
    soap::Node node;
    QString error;
    EXPECT_EQ(soap::ReadEnvelope(testservice::TestService::Envelope(element), &node, &error), soap::ReadStatus::Ok)
        << error.toStdString();
    return node;
}

// Decodes `content` as the children of a wrapper element in the service namespace, so unprefixed
// children take that namespace. The wrapper's name R is only a container; the template argument
// alone picks the record type that codec::Read builds.
template <typename R>
R ReadXml(const QByteArray& content) {
    return codec::Read<R>(Parse("<R xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">" + content + "</R>"));
}

// Gives child element names in document order. The tests compare whole lists because the schema's
// sequences make element order part of validity.
QStringList ChildNames(const soap::Node& node) {
    QStringList names;
    for (const soap::Node& child : node.ChildNodes()) names.append(child.Name());
    return names;
}

// A default UnitRecord writes just the four SwitchState flags, and unset text fields stay out. The
// order written follows the schema, not the order of assignment, so InnerCode comes before
// TroubleText although it was set second.
TEST(RecordsTest, NewRecordsWriteOnlyWhatIsSetAndWhatTheSchemaRequires) {
    UnitRecord unit;
    EXPECT_EQ(ChildNames(codec::Write(unit, "unit")),
              QStringList({"SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"}));
    unit.TroubleText = QStringLiteral("T1");
    // An empty but non-null string counts as set and is written as an empty element.
    unit.InnerCode = QStringLiteral("");
    EXPECT_EQ(ChildNames(codec::Write(unit, "unit")),
              QStringList({"InnerCode", "TroubleText", "SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"}));

    LocationInfo location;
    location.Address = QStringLiteral("12 Example Road");
    const soap::Node written = codec::Write(location, "location");
    EXPECT_EQ(written.Name(), "location");
    EXPECT_EQ(written.NamespaceUri(), ServiceNamespace());
    // Longitude and Latitude are written although never set, and the zero value formats as "0".
    EXPECT_EQ(ChildNames(written), QStringList({"Address", "Longitude", "Latitude"}));
    EXPECT_EQ(written.ChildText("Longitude"), "0");

    ImageAttachment photo;
    // A default attachment writes only SlotIndex. Data appears once it holds bytes, written as
    // base64 text, so three bytes give four characters.
    EXPECT_EQ(ChildNames(codec::Write(photo, "ImageAttachment")), QStringList({"SlotIndex"}));
    photo.Data = QByteArray("\x01\x02\xFF", 3);
    EXPECT_EQ(codec::Write(photo, "ImageAttachment").ChildText("Data"), "AQL/");

    // Required elements that are no field get their empty value, so what the client builds stays valid.
    EXPECT_EQ(ChildNames(codec::Write(ItemRecord(), "ItemRecord")),
              QStringList({"CanComplete", "Quantity", "Priority", "IsUrgent"}));
    EXPECT_EQ(ChildNames(codec::Write(WorkSummary(), "WorkSummary")),
              QStringList({"CheckedIn", "CheckedOut", "NewCount", "Mode2Count", "Mode4Count", "Success", "Mode3Count"}));
}

TEST(RecordsTest, FieldsSetOnAReceivedRecordGoInAtTheirSchemaPlace) {
    // Mystery and FutureElement are not schema elements; they are kept from the reply in the place
    // where they arrived.
    UnitRecord unit = ReadXml<UnitRecord>(
        "<InnerCode>A</InnerCode><Mystery>m</Mystery><SwitchState1>true</SwitchState1>"
        "<FutureElement><Inner>i</Inner></FutureElement>");
    EXPECT_EQ(unit.InnerCode, "A");
    EXPECT_TRUE(unit.SwitchState1);
    // OuterCode did not arrive, so writing must find its schema place among the received elements.
    unit.OuterCode = QStringLiteral("B");
    const soap::Node written = codec::Write(unit, "unit");
    // Before the next schema element that arrived; flags that did not arrive before the trailing
    // elements the schema does not know.
    EXPECT_EQ(ChildNames(written), QStringList({"InnerCode", "Mystery", "OuterCode", "SwitchState1", "SwitchState2",
                                                "SwitchState3", "SwitchState4", "FutureElement"}));
    // Unknown elements go back with their nested children, not just their text.
    EXPECT_EQ(written.Child("FutureElement")->ChildText("Inner"), "i");
}

TEST(RecordsTest, UnchangedFieldsGoBackAsReceivedAndChangedOnesAsWritten) {
    // The reply mixes a nil Phone, an empty Address, a date with seven fractional digits and an
    // offset, a date without a zone, a bool sent as "1" and an integer with spaces around it. A
    // fresh format would reproduce none of these forms.
    ItemRecord order = ReadXml<ItemRecord>(
        "<OrderId>WO-1</OrderId><Phone xsi:nil=\"true\"/><Address></Address>"
        "<Mode2Date>2024-05-01T09:30:00.1234567+08:00</Mode2Date><Mode4Date>2024-05-03T10:00:00</Mode4Date>"
        "<CanComplete>1</CanComplete><Quantity> 2 </Quantity><Priority>0</Priority><IsUrgent>false</IsUrgent>");
    // xsi:nil reads as a null string and an empty element as an empty non-null one; writing keeps
    // the two apart.
    EXPECT_TRUE(order.Phone.isNull());
    EXPECT_FALSE(order.Address.isNull());
    EXPECT_TRUE(order.CanComplete);

    soap::Node written = codec::Write(order, "ItemRecord");
    EXPECT_TRUE(written.Child("Phone")->IsNil());
    EXPECT_EQ(written.ChildText("Address"), "");
    // Unchanged fields go back as their received text, so the precision, the zone, the "1" and the
    // spaces around 2 all survive the round trip.
    EXPECT_EQ(written.ChildText("Mode2Date"), "2024-05-01T09:30:00.1234567+08:00");
    EXPECT_EQ(written.ChildText("CanComplete"), "1");
    EXPECT_EQ(written.ChildText("Quantity"), " 2 ");
    // FieldText of an unchanged field also gives the received text.
    EXPECT_EQ(order.FieldText("Mode2Date"), "2024-05-01T09:30:00.1234567+08:00");

    order.Phone = QStringLiteral("138");
    order.Address = QString();  // now absent: left out
    order.Mode2Date = QDateTime(QDate(2024, 5, 2), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600);
    order.CanComplete = false;
    written = codec::Write(order, "ItemRecord");
    // Address, now null, is gone from the list, while every other received element keeps its
    // place.
    EXPECT_EQ(ChildNames(written), QStringList({"OrderId", "Phone", "Mode2Date", "Mode4Date", "CanComplete",
                                                "Quantity", "Priority", "IsUrgent"}));
    EXPECT_FALSE(written.Child("Phone")->IsNil());
    EXPECT_EQ(written.ChildText("Phone"), "138");
    // A changed date is formatted anew: whole seconds give no fraction, and the +08:00 offset
    // comes from the QDateTime.
    EXPECT_EQ(written.ChildText("Mode2Date"), "2024-05-02T08:00:00+08:00");
    EXPECT_EQ(written.ChildText("Mode4Date"), "2024-05-03T10:00:00");
    // A changed bool is written as "false", not in the received "1"/"0" form.
    EXPECT_EQ(written.ChildText("CanComplete"), "false");
    // FieldText follows the current value once the field changes.
    EXPECT_EQ(order.FieldText("Mode2Date"), "2024-05-02T08:00:00+08:00");

    LocationInfo location = ReadXml<LocationInfo>("<Longitude>113.94120000</Longitude><Latitude>22.5</Latitude>");
    EXPECT_DOUBLE_EQ(location.Longitude, 113.9412);
    location.Latitude = 0.1 + 0.2;
    written = codec::Write(location, "location");
    // Longitude was not changed, so its trailing zeros stay. The changed Latitude is written with
    // enough digits to read back as the same double, and 0.1 + 0.2 needs seventeen significant
    // digits.
    EXPECT_EQ(written.ChildText("Longitude"), "113.94120000");
    EXPECT_EQ(written.ChildText("Latitude"), "0.30000000000000004");
}

TEST(RecordsTest, AbsentLinesAndUnitsReadAsEmptyAndStayAbsent) {
    // Lines and Units did not arrive, so both read as empty lists, and an empty Units list writes
    // no element.
    ItemRecord order = ReadXml<ItemRecord>("<OrderId>WO-1</OrderId><CanComplete>false</CanComplete>");
    EXPECT_TRUE(order.Lines.isEmpty());
    EXPECT_TRUE(order.Units.isEmpty());
    EXPECT_EQ(codec::Write(order, "ItemRecord").Child("Units"), nullptr);

    order.Units.append(UnitRecord());
    const soap::Node written = codec::Write(order, "ItemRecord");
    ASSERT_NE(written.Child("Units"), nullptr);
    EXPECT_EQ(ChildNames(*written.Child("Units")), QStringList({"UnitRecord"}));
    // Units goes in at its schema place between OrderId and CanComplete. Unlike a new record, a
    // received record gets no added required elements that never arrived, such as Quantity.
    EXPECT_EQ(ChildNames(written), QStringList({"OrderId", "Units", "CanComplete"}));
}

TEST(RecordsTest, NestedRecordsAreReadIntoTheirFieldsAndWrittenFromThem) {
    // Header and Users are optional members, and they hold values only because the reply had them.
    // A received UserRecord keeps its source node in Received, which is where RoleName is read
    // from.
    SignInReply reply = ReadXml<SignInReply>(
        "<Header><SessionId>S</SessionId><SessionTicket>T</SessionTicket><Extra a=\"1\"/></Header>"
        "<Users><UserRecord><UserId>u1</UserId><Success>true</Success><RoleName>lead</RoleName></UserRecord>"
        "<UserRecord><UserId>u2</UserId><Success>false</Success></UserRecord></Users>"
        "<Success>true</Success><Complete>true</Complete><UsePassword>false</UsePassword>");
    ASSERT_TRUE(reply.Users);
    ASSERT_EQ(reply.Users->size(), 2);
    EXPECT_EQ(reply.Users->at(0).Received.ChildText("RoleName"), "lead");
    ASSERT_TRUE(reply.Header);

    // The header goes to the service under its own name, with its children as they came.
    const soap::Node header = codec::Write(*reply.Header, "ServiceSoapHeader");
    EXPECT_EQ(header.Name(), "ServiceSoapHeader");
    EXPECT_EQ(header.NamespaceUri(), ServiceNamespace());
    EXPECT_EQ(ChildNames(header), QStringList({"SessionId", "SessionTicket", "Extra"}));
    EXPECT_EQ(header.Child("Extra")->AttributeValue("a"), "1");

    (*reply.Users)[1].UserId = QStringLiteral("u2b");
    // The edit to the second user survives removing the first: after removeFirst it is the only
    // user written.
    reply.Users->removeFirst();
    const soap::Node written = codec::Write(reply, "SignInReply");
    ASSERT_NE(written.Child("Users"), nullptr);
    ASSERT_EQ(written.Child("Users")->ChildNodes().size(), 1u);
    EXPECT_EQ(written.Child("Users")->ChildNodes()[0].ChildText("UserId"), "u2b");
    EXPECT_EQ(written.Child("Header")->ChildText("SessionTicket"), "T");

    reply.Users.reset();
    reply.Header.reset();
    // Reset optionals write nothing, which leaves only the three flags.
    EXPECT_EQ(ChildNames(codec::Write(reply, "SignInReply")), QStringList({"Success", "Complete", "UsePassword"}));
}

TEST(RecordsTest, FieldTextReadsFieldsAndFurtherElementsByName) {
    // The record mixes schema fields, a nested list, a nil element and an element the schema does
    // not know.
    ItemRecord order = ReadXml<ItemRecord>(
        "<OrderId>WO-1</OrderId><Lines><OrderLine><LineKey>L</LineKey><Quantity>3</Quantity>"
        "<ProductName>KFR</ProductName></OrderLine></Lines><CanComplete>true</CanComplete>"
        "<ServiceType>Install</ServiceType><OtherPhone xsi:nil=\"true\"/><FutureText>f</FutureText>");
    EXPECT_EQ(order.FieldText("OrderId"), "WO-1");
    EXPECT_EQ(order.FieldText("ServiceType"), "Install");
    EXPECT_EQ(order.FieldText("CanComplete"), "true");
    EXPECT_EQ(order.FieldText("FutureText"), "f");
    // FieldText is null in three cases: a nil element, an element that did not arrive, and a list
    // element such as Lines, which has no single text.
    EXPECT_TRUE(order.FieldText("OtherPhone").isNull());
    EXPECT_TRUE(order.FieldText("InvoiceNo").isNull());
    EXPECT_TRUE(order.FieldText("Lines").isNull());
    order.OrderId = QStringLiteral("WO-2");
    // A changed field reads back as its new value, not as the received text.
    EXPECT_EQ(order.FieldText("OrderId"), "WO-2");

    ASSERT_EQ(order.Lines.size(), 1);
    EXPECT_EQ(order.Lines[0].FieldText("ProductName"), "KFR");
    EXPECT_EQ(order.Lines[0].FieldText("Quantity"), "3");
    EXPECT_TRUE(order.Lines[0].FieldText("ProductCount").isNull());

    // A record the client made has only its fields.
    OrderLine line;
    // Set fields read as text; unset ones are null.
    line.Quantity = 4;
    EXPECT_EQ(line.FieldText("Quantity"), "4");
    EXPECT_TRUE(line.FieldText("LineKey").isNull());
}

TEST(RecordsTest, ValuesReadAndWriteAsTheContractSays) {
    struct BoolCase {
        const char* text;
        bool value;
    };
    // ParseBool trims the text, then takes only "true" and "1" as true; anything else, the empty
    // text included, is false.
    for (const BoolCase& c : {BoolCase{"true", true}, {"1", true}, {" true\n", true}, {"false", false},
                              {"0", false}, {"yes", false}, {"", false}}) {
        EXPECT_EQ(codec::ParseBool(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    struct IntCase {
        const char* text;
        int value;
    };
    // ParseInt trims spaces and gives 0 for text that is not a number or that does not fit in an
    // int, as 99999999999 does not.
    for (const IntCase& c : {IntCase{"42", 42}, {" -7 ", -7}, {"x", 0}, {"99999999999", 0}, {"", 0}}) {
        EXPECT_EQ(codec::ParseInt(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(codec::ParseDouble(u"1.5e3"), 1500);
    // ParseDouble accepts exponents but not a comma as decimal separator, and it reads the
    // schema's INF and NaN spellings.
    EXPECT_EQ(codec::ParseDouble(u"1,5"), 0);
    EXPECT_TRUE(std::isinf(codec::ParseDouble(u"-INF")));
    EXPECT_TRUE(std::isnan(codec::ParseDouble(u"NaN")));

    // Whatever the user's locale, doubles use '.' and enough digits to read back exactly.
    const QLocale before;
    // The German locale formats 1.5 as "1,5", so this default would expose any locale use inside
    // FormatDouble. The original default is restored below so later tests see it unchanged.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (double value : {113.94119, 22.540100000000002, -0.000012345678901234567, 1e22, 0.0}) {
        const QString text = codec::FormatDouble(value);
        EXPECT_FALSE(text.contains(',')) << text.toStdString();
        EXPECT_EQ(codec::ParseDouble(text), value) << text.toStdString();
    }
    QLocale::setDefault(before);
    // NaN and negative infinity take the XML Schema spellings that ParseDouble reads.
    EXPECT_EQ(codec::FormatDouble(NAN), "NaN");
    EXPECT_EQ(codec::FormatDouble(-INFINITY), "-INF");

    // No zone is the service's local time; Z and offsets are kept.
    const QDateTime local = codec::ParseDateTime(u"2024-05-01T08:00:00");
    // A time without a zone reads as local time and writes back without a zone.
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(codec::FormatDateTime(local), "2024-05-01T08:00:00");
    EXPECT_EQ(codec::ParseDateTime(u"2024-05-01T08:00:00Z"), QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(codec::FormatDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC)), "2024-05-01T08:00:00Z");
    const QDateTime offset = codec::ParseDateTime(u"2024-05-01T08:00:00.5+08:00");
    EXPECT_EQ(offset.offsetFromUtc(), 8 * 3600);
    // The offset is kept, and the half second is written with three fraction digits.
    EXPECT_EQ(codec::FormatDateTime(offset), "2024-05-01T08:00:00.500+08:00");
    EXPECT_FALSE(codec::ParseDateTime(u"not a date").isValid());
    EXPECT_FALSE(codec::ParseDateTime(u"").isValid());
    // An invalid QDateTime formats as a null string.
    EXPECT_TRUE(codec::FormatDateTime(QDateTime()).isNull());
}

}  // namespace
