// The test service's default scenario over real HTTP with the client's SOAP machinery: the sign-in
// paths, an order through its actions, the code lists, the header rule, and every reply against the
// published contract. The values the client compares are checked against the client's own constants.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <list>
#include <optional>

#include "Templates.h"
#include "Scenario.h"
#include "TestService.h"
#include "platform/soap/Client.h"
#include "platform/soap/DataSet.h"
#include "service/ServiceTexts.h"
#include "service/ServiceValues.h"
#include "support/Pump.h"

namespace {

// Holds the service namespace as a QString, used for every body, header and record element built
// here.
const QString kNs = QString::fromLatin1(testservice::kServiceNamespace);
// Holds the SOAP 1.1 envelope namespace; BodyChild uses it to tell the envelope's Body from a
// like-named element.
constexpr char16_t kEnvelopeNs[] = u"http://schemas.xmlsoap.org/soap/envelope/";
// This password is used for every successful password sign-in in these tests; other values, such
// as "nope", fail.
const QString kPassword = QStringLiteral("demo1234");

using Args = QList<QPair<QString, QString>>;  // text arguments in order; a null text is left out

// The element inside soap:Body, as a document of its own with every namespace declared.
QByteArray BodyChild(const QByteArray& envelope) {
    // Streams the envelope token by token while tracking depth: 1 is Envelope, 2 its Header or
    // Body, 3 and deeper the content. Only content under Body is copied. The writer gets each
    // element's and attribute's namespace URI and declares the prefixes itself, so the copy stands
    // alone for xmllint. Text is copied; other tokens, such as comments, are dropped.
    QXmlStreamReader in(envelope);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int depth = 0;
    bool inBody = false;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // inBody is set anew at each depth-2 element, so a Header's children are skipped and a
            // Body that follows starts the copying.
            if (depth == 2) inBody = in.name() == u"Body" && in.namespaceUri() == QStringView(kEnvelopeNs);
            if (depth >= 3 && inBody) {
                writer.writeStartElement(in.namespaceUri().toString(), in.name().toString());
                for (const QXmlStreamAttribute& a : in.attributes()) {
                    writer.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
                }
            }
        } else if (token == QXmlStreamReader::Characters && depth >= 3 && inBody) {
            writer.writeCharacters(in.text().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            // The end tag is written before depth drops, which matches the depth test used for the
            // start tag.
            if (depth >= 3 && inBody) writer.writeEndElement();
            --depth;
        }
    }
    // A malformed reply counts as a test failure, and the partial copy is still returned.
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    return out;
}

// xmllint's verdict on one element against the published schema: empty when it validates.
QString SchemaErrors(const QByteArray& element) {
    // Both statics live for the whole test run. The directory outlives every call, and the counter
    // gives each element its own file, such as reply-1.xml, then reply-2.xml.
    static QTemporaryDir dir;
    static int count = 0;
    QFile file(dir.filePath(QStringLiteral("reply-%1.xml").arg(++count)));
    // A short write would validate a truncated element, so it counts as an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(element) != element.size())
        return QStringLiteral("cannot write");
    file.close();
    QProcess xmllint;
    // xmllint reads the contract schema from the source tree, and --noout keeps it from echoing
    // the document.
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"),
                   QStringLiteral(WO_SOURCE_DIR "/contract/workorders.xsd"), file.fileName()});
    // The wait is thirty seconds at most. A missing or hung xmllint gives a message, and so a
    // failed expectation, instead of a stalled test.
    if (!xmllint.waitForFinished(30000)) return QStringLiteral("xmllint did not run");
    // Only a normal exit with code 0 counts as valid; a crash or a non-zero code reports errors.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0) return QString();
    // The errors come with the element itself, so the failure message shows what did not validate.
    return QString::fromUtf8(xmllint.readAllStandardError()) + QString::fromUtf8(element);
}

// Each test gets a fresh service, scenario and client, so state the scenario changes, such as
// accepted orders or a reset password, does not carry over between tests. Members are built in
// declaration order, and both the scenario and the client need service_ built first.
class ScenarioTest : public ::testing::Test {
protected:
    ScenarioTest() {
        // Every reply passes through here on its way out, so tests can look at the bytes sent.
        service_.SetUnscriptedHandler([this](const testservice::Request& request) {
            const testservice::Response response = scenario_->Answer(request);
            replies_.append({request.operation, response.body});
            return response;
        });
    }

    // Only null values are skipped, so an empty QString, like the empty satisfaction code further
    // down, still sends an empty element.
    static soap::Node Body(const QString& operation, const Args& args = {}) {
        soap::Node body(operation, kNs);
        for (const auto& [name, value] : args) {
            if (!value.isNull()) body.AddChild(name, value);
        }
        return body;
    }

    // The coordinates go as fixed text, so no locale or double formatting is involved.
    static soap::Node Location(const QString& address) {
        soap::Node location(QStringLiteral("location"), kNs);
        location.AddChild(QStringLiteral("Address"), address);
        location.AddChild(QStringLiteral("Longitude"), QStringLiteral("120.1375"));
        location.AddChild(QStringLiteral("Latitude"), QStringLiteral("30.2592"));
        return location;
    }

    // Makes one call (with the header held, if any) and waits for it.
    soap::CallResult Call(const soap::Node& body) {
        std::optional<soap::CallResult> result;
        // The held header goes with every call while header_ has a value. The callback only stores
        // the result, and PumpUntil runs the event loop until it arrives.
        client_.Call(body.Name(), body, header_ ? &*header_ : nullptr, nullptr,
                     [&](const soap::CallResult& r) { result = r; });
        testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("reply to ") + body.Name());
        // If the loop ends without a reply, a failed result with the text "no reply" is returned.
        return result.value_or(soap::CallResult{QStringLiteral("no reply"), {}});
    }

    // The <Op>Result of a successful call; null when the call failed or the reply had none.
    const soap::Node* Result(const soap::CallResult& result) {
        // kept_ is a std::list, so the stored result and every node pointer into it stay valid as
        // later calls append more results.
        kept_.push_back(result);
        EXPECT_TRUE(result.Succeeded()) << result.error.toStdString();
        // Cuts the last eight characters from the reply element's name and appends Result, so a
        // reply named GetOrderResponse yields GetOrderResult. The pointer may be null, and callers
        // check it.
        return kept_.back().reply.Child(kept_.back().reply.Name().chopped(8) + QStringLiteral("Result"));
    }
    QString TextOf(const soap::Node& body) {
        const soap::Node* result = Result(Call(body));
        return result ? result->Text() : QStringLiteral("<none>");
    }

    // Keeps the header of a sign-in reply's record for the calls that follow.
    void KeepHeader(const soap::Node* record) {
        ASSERT_NE(record, nullptr);
        const soap::Node* header = record->Child(QStringLiteral("Header"));
        ASSERT_NE(header, nullptr);
        // The header is rebuilt under the service's header name in the service namespace, with
        // each child copied as it came, and it replaces any header held before.
        header_ = soap::Node(QStringLiteral("ServiceSoapHeader"), kNs);
        for (const soap::Node& child : header->ChildNodes()) header_->AddChild(child);
    }

    void SignInWithPassword() {
        const soap::Node* user = Result(Call(Body("SignIn", {{"userId", "li.na@hz-west"}, {"password", kPassword}})));
        ASSERT_NE(user, nullptr);
        ASSERT_EQ(user->ChildText("Success"), "true");
        KeepHeader(user);
    }

    // Returns the ItemRecord children of a list operation's result, or an empty list when the call
    // failed or the result was missing.
    QList<const soap::Node*> Orders(const QString& list) {
        const soap::Node* result = Result(Call(Body(list)));
        return result ? result->Children(QStringLiteral("ItemRecord")) : QList<const soap::Node*>();
    }

    testservice::TestService service_;
    // It is declared after service_, so the service exists when the scenario is built on it.
    testservice::Scenario* scenario_ = new testservice::Scenario(&service_);  // owned by the service
    // The client points at this test's own service URL, which is one reason service_ comes first.
    soap::Client client_{service_.Url(), kNs};
    // While this is empty, calls go without a header, as before any sign-in.
    std::optional<soap::Node> header_;
    std::list<soap::CallResult> kept_;
    // Holds the operation name and raw body of each reply the service sent, in order.
    QList<QPair<QString, QByteArray>> replies_;
};

TEST_F(ScenarioTest, SignInByPasswordByDeviceWithChoiceAndByDemandedPassword) {
    // Password: a user id of 12 characters or more.
    const soap::Node* user = Result(Call(Body("SignIn", {{"userId", "li.na@hz-west"}, {"password", kPassword}})));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->ChildText("Success"), "true");
    // A successful password sign-in carries a session id in its Header.
    EXPECT_FALSE(user->Child("Header")->ChildText("SessionId").isEmpty());
    const soap::Node* wrong = Result(Call(Body("SignIn", {{"userId", "li.na@hz-west"}, {"password", "nope"}})));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->ChildText("Success"), "false");
    // A failed sign-in sends no Header at all.
    EXPECT_EQ(wrong->Child("Header"), nullptr);

    // Device: the first step offers two accounts, the second signs in with the chosen one.
    const soap::Node* first = Result(
        Call(Body("DeviceSignIn", {{"firstValue", "100231"}, {"deviceId", "dev-1"}, {"clientVersion", "1.0.0"}})));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ChildText("Success"), "true");
    EXPECT_EQ(first->ChildText("Complete"), "false");
    // The first device step succeeds without completing, and it issues no header yet.
    EXPECT_EQ(first->Child("Header"), nullptr);
    QStringList offered;
    for (const soap::Node* account : first->Child("Users")->Children("UserRecord"))
        offered << account->ChildText("UserId");
    EXPECT_EQ(offered, QStringList({"100231", "300231"}));
    const QString token = first->ChildText("StepToken");
    EXPECT_EQ(token, "100231");  // the client remembers it as a user id

    const soap::Node* notOffered = Result(Call(Body("DeviceSignIn", {{"firstValue", token},
                                                                     {"deviceId", "dev-1"},
                                                                     {"chosenUserId", "li.na@hz-west"},
                                                                     {"clientVersion", "1.0.0"}})));
    // Choosing an account the first step did not offer fails.
    ASSERT_NE(notOffered, nullptr);
    EXPECT_EQ(notOffered->ChildText("Success"), "false");
    const soap::Node* second = Result(Call(
        Body("DeviceSignIn",
             {{"firstValue", token}, {"deviceId", "dev-1"}, {"chosenUserId", "300231"}, {"clientVersion", "1.0.0"}})));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ChildText("Success"), "true");
    EXPECT_EQ(second->ChildText("Complete"), "true");
    EXPECT_EQ(second->Child("Users")->Children("UserRecord").value(0)->ChildText("UserId"), "300231");
    KeepHeader(second);
    // The header from the completed device sign-in is enough for a call that needs one.
    EXPECT_TRUE(Result(Call(Body("GetWorkSummary"))));

    // A device sign-in that the service turns into a password sign-in.
    const soap::Node* refused = Result(
        Call(Body("DeviceSignIn", {{"firstValue", "100877"}, {"deviceId", "dev-1"}, {"clientVersion", "1.0.0"}})));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->ChildText("Success"), "false");
    // The refusal tells the client to switch to a password sign-in.
    EXPECT_EQ(refused->ChildText("UsePassword"), "true");
    const soap::Node* byPassword =
        Result(Call(Body("PasswordSignIn", {{"userId", "100877"}, {"password", kPassword}})));
    ASSERT_NE(byPassword, nullptr);
    EXPECT_EQ(byPassword->ChildText("Complete"), "true");
    EXPECT_NE(byPassword->Child("Header"), nullptr);
}

TEST_F(ScenarioTest, AcceptingANewOrderMovesItAndTheSummaryCounts) {
    SignInWithPassword();
    // Reads NewCount and Mode2Count as text, or gives an empty list when the summary call fails.
    const auto counts = [&] {
        const soap::Node* summary = Result(Call(Body("GetWorkSummary")));
        return summary ? QStringList{summary->ChildText("NewCount"), summary->ChildText("Mode2Count")} : QStringList();
    };
    const QStringList before = counts();
    const auto fresh = Orders("ListNewOrders");
    ASSERT_FALSE(fresh.isEmpty());
    // NewCount matches the number of orders that ListNewOrders returns.
    EXPECT_EQ(before.value(0), QString::number(fresh.size()));
    const QString id = fresh.first()->ChildText("OrderId");

    const soap::Node* order = Result(Call(Body("GetOrder", {{"orderId", id}})));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->ChildText("StatusText"), service::StatusText1);
    const QString accepted = TextOf(Body("AcceptOrder", {{"orderId", id}}));
    EXPECT_FALSE(accepted.contains(service::ServiceTexts::FailureMarker())) << accepted.toStdString();
    // Accepting again is a failure the service marks.
    EXPECT_TRUE(TextOf(Body("AcceptOrder", {{"orderId", id}})).startsWith(service::ServiceTexts::FailureMarker()));

    // Accepting moves one order from NewCount to Mode2Count: counts of 4 and 2 before become 3 and
    // 3.
    EXPECT_EQ(counts(), QStringList({QString::number(before[0].toInt() - 1), QString::number(before[1].toInt() + 1)}));
    EXPECT_EQ(Result(Call(Body("GetOrder", {{"orderId", id}})))->ChildText("StatusText"), service::StatusText2);
    // The accepted order no longer appears in the new list.
    for (const soap::Node* left : Orders("ListNewOrders")) EXPECT_NE(left->ChildText("OrderId"), id);
}

TEST_F(ScenarioTest, CompletionWithTheSatisfactionCode) {
    SignInWithPassword();
    const soap::Node* prompt = Result(Call(Body("StartCompletion", {{"orderId", "WO-2006"}})));
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->ChildText("Success"), "true");
    // The prompt's hint carries the code that completes this order.
    EXPECT_TRUE(prompt->ChildText("HintText").contains("2468"));

    const QString wrong = TextOf(Body("CompleteOrderWithCode", {{"orderId", "WO-2006"}, {"satisfactionCode", "1111"}}));
    EXPECT_TRUE(wrong.startsWith(service::ServiceTexts::FailureMarker())) << wrong.toStdString();
    const QString done =
        TextOf(Body("CompleteOrderWithCode", {{"orderId", "WO-2006"}, {"satisfactionCode", " 2468 "}}));
    EXPECT_FALSE(done.contains(service::ServiceTexts::FailureMarker())) << done.toStdString();
    const soap::Node* order = Result(Call(Body("GetOrder", {{"orderId", "WO-2006"}})));
    EXPECT_EQ(order->ChildText("StatusText"), service::StatusText5);
    // A completed order reports StatusText5 and can no longer be completed.
    EXPECT_EQ(order->ChildText("CanComplete"), "false");
}

TEST_F(ScenarioTest, UnitRecordedWithKeyForAnExchangeLineAndItsCompanionValue) {
    SignInWithPassword();
    soap::Node body = Body("SubmitUnitRecordWithKey", {{"orderId", "WO-2003"}});
    soap::Node& unit = body.AddChild(QStringLiteral("unit"));
    unit.AddChild("SectionACode1", "CC140A2019000000099A");
    unit.AddChild("LinkedRecordKey", "WO-2003-L2");
    unit.AddChild("UnitStatus", QString(service::UnitStatusDefault));
    for (const char* name : {"SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"})
        unit.AddChild(name, "false");
    unit.AddChild("PartCodes").AddChild("string", "P-1");  // not a field of the client's: kept as sent
    // The reply text is two parts joined by '@'. The checks below show that the first is the
    // stored unit's ServerCode and the second its ServerKey.
    const QStringList parts = TextOf(body).split('@');
    ASSERT_EQ(parts.size(), 2);

    auto order = Result(Call(Body("GetOrder", {{"orderId", "WO-2003"}})));
    ASSERT_NE(order, nullptr);
    QString lineKey;
    for (const soap::Node* line : order->Child("Lines")->Children("OrderLine")) {
        if (line->ChildText("LineKey") == "WO-2003-L2") lineKey = line->ChildText("LineUnitKey");
    }
    // The exchange line the unit was linked to now points at the new unit's key.
    EXPECT_EQ(lineKey, parts[1]);
    const soap::Node* stored = nullptr;
    for (const soap::Node* u : order->Child("Units")->Children("UnitRecord")) {
        if (u->ChildText("ServerKey") == parts[1]) stored = u;
    }
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ChildText("ServerCode"), parts[0]);
    // PartCodes, which the client does not model, is stored and returned as sent.
    EXPECT_EQ(stored->Child("PartCodes")->ChildText("string"), "P-1");

    EXPECT_FALSE(TextOf(Body("SubmitCompanionValue",
                             {{"orderId", "WO-2003"}, {"serverKey", parts[1]}, {"companionValue", "V-7"}}))
                     .startsWith(service::ServiceTexts::FailureMarker()));
    order = Result(Call(Body("GetOrder", {{"orderId", "WO-2003"}})));
    for (const soap::Node* u : order->Child("Units")->Children("UnitRecord")) {
        if (u->ChildText("ServerKey") == parts[1]) {
            // The companion value replaces the unit's ServerCode.
            EXPECT_EQ(u->ChildText("ServerCode"), "V-7");
        }
    }
}

TEST_F(ScenarioTest, StaleUnitsAskForAReloadAndAChangedIndoorCodeForTheCompanionAgain) {
    SignInWithPassword();
    // The first indoor unit of the multi-split again, with a changed indoor code and its companion value
    // cleared, as the entry form sends it; the value it had was given for the old code.
    EXPECT_FALSE(TextOf(Body("SubmitCompanionValue", {{"orderId", "WO-2002"}, {"serverKey", "SK-2002-1"},
                                                      {"companionValue", "V-1"}}))
                     .startsWith(service::ServiceTexts::FailureMarker()));
    // Sends a unit with the given server key and inner code and an emptied ServerCode, like the
    // entry form does after an edit.
    const auto submit = [&](const QString& key, const QString& inner) {
        soap::Node body = Body("SubmitUnitRecord", {{"orderId", "WO-2002"}});
        soap::Node& unit = body.AddChild(QStringLiteral("unit"));
        unit.AddChild("InnerCode", inner);
        unit.AddChild("ServerKey", key);
        unit.AddChild("ServerCode", "");
        return TextOf(body);
    };
    // A known unit is accepted, and the reply is its server key.
    EXPECT_EQ(submit("SK-2002-1", "MS30GA1000199"), "SK-2002-1");
    auto order = Result(Call(Body("GetOrder", {{"orderId", "WO-2002"}})));
    ASSERT_NE(order, nullptr);
    // The stored ServerCode becomes the client's RelaunchCode, which asks for the companion value
    // again.
    EXPECT_EQ(order->Child("Units")->Children("UnitRecord").value(0)->ChildText("ServerCode"),
              QString(service::RelaunchCode));

    // A code another unit of the order has, or a unit the service does not know: the client's copy is old.
    const QString taken = submit("", "MS30GA1000199");
    EXPECT_TRUE(taken.startsWith(service::ServiceTexts::FailureMarker()));
    EXPECT_TRUE(taken.contains(service::ReloadMarker)) << taken.toStdString();
    // An unknown server key gets the reload marker too.
    EXPECT_TRUE(submit("SK-0000", "MS30GA1000188").contains(service::ReloadMarker));
}

TEST_F(ScenarioTest, CodeListsAreThreeLevelDataSets) {
    SignInWithPassword();
    // Both code-list operations must give the same three-level shape that the pick lists are built
    // from.
    for (const QString operation : {"GetTroubleCodes", "GetItemCodes"}) {
        const soap::Node* result = Result(Call(Body(operation, {{"flag", "false"}})));
        ASSERT_NE(result, nullptr) << operation.toStdString();
        const soap::DataSet data = soap::DataSet::Read(*result);
        ASSERT_FALSE(data.Tables().isEmpty()) << operation.toStdString();
        QSet<QString> levels;
        QHash<QString, int> levelOf;
        // Only the first table is read, as the pick list model does.
        for (const auto& row : data.Tables().first().rows) {
            levels.insert(row.Cell("Level"));
            // A later row with the same code overwrites an earlier one here.
            levelOf.insert(row.Cell("Code"), row.Cell("Level").toInt());
        }
        EXPECT_EQ(levels, QSet<QString>({"1", "2", "3"})) << operation.toStdString();
        for (const auto& row : data.Tables().first().rows) {  // every child hangs under a parent one level up
            if (row.Cell("Level") != "1") {
                // A parent code with no row gives 0 from value(), so a level-2 row whose parent is
                // missing compares 0 with 1 and fails.
                EXPECT_EQ(levelOf.value(row.Cell("ParentCode")), row.Cell("Level").toInt() - 1);
            }
        }
    }
}

TEST_F(ScenarioTest, HeaderRequiredAfterSignInExceptForIdentityAndReset) {
    // With no header at all, the service refuses with the sign-in expired marker in the error.
    soap::CallResult result = Call(Body("GetWorkSummary"));
    EXPECT_TRUE(result.error.contains(service::SignInExpiredMarker)) << result.error.toStdString();

    header_ = soap::Node(QStringLiteral("ServiceSoapHeader"), kNs);  // made up, never issued
    header_->AddChild("SessionId", "S-1-00000000");
    header_->AddChild("SessionTicket", "0");
    // A header the service never issued is refused the same way.
    result = Call(Body("ListNewOrders"));
    EXPECT_TRUE(result.error.contains(service::SignInExpiredMarker)) << result.error.toStdString();
    // The header is reset so the identity and reset calls below go without one.
    header_.reset();

    // A reset only for a user id validated just before; neither needs a header.
    EXPECT_TRUE(TextOf(Body("ResetPassword", {{"userId", "100877"}, {"newPassword", "new-1"}}))
                    .startsWith(service::ServiceTexts::FailureMarker()));
    const QString validated = TextOf(Body("ValidateIdentity", {{"userId", "100877"},
                                                               {"userName", "Tom Becker"},
                                                               {"mobileNo", "13657100877"},
                                                               {"idCardNo", "330106199212123456"}}));
    EXPECT_FALSE(validated.startsWith(service::ServiceTexts::FailureMarker())) << validated.toStdString();
    EXPECT_FALSE(TextOf(Body("ResetPassword", {{"userId", "100877"}, {"newPassword", "new-1"}}))
                     .startsWith(service::ServiceTexts::FailureMarker()));
    EXPECT_TRUE(TextOf(Body("ResetPassword", {{"userId", "100877"}, {"newPassword", "new-2"}}))
                    .startsWith(service::ServiceTexts::FailureMarker()));  // once per validation
    // The password from the one successful reset is the one that signs in.
    EXPECT_EQ(Result(Call(Body("SignIn", {{"userId", "100877"}, {"password", "new-1"}})))->ChildText("Success"),
              "true");
}

// The values the scenario sends are those the client compares with, and every kind appears.
TEST_F(ScenarioTest, OrdersUseTheClientsComparisonValues) {
    SignInWithPassword();
    QSet<QString> types, statuses, lineKinds, unitStates, markers;
    // All three lists together must cover every value the client compares with.
    for (const QString list : {"ListNewOrders", "ListOrdersMode2", "ListOrdersMode4"}) {
        for (const soap::Node* order : Orders(list)) {
            types.insert(order->ChildText("OrderType"));
            statuses.insert(order->ChildText("StatusText"));
            for (QLatin1String marker : {service::ProductMarkerA, service::ProductMarkerB, service::ProductMarkerC}) {
                if (order->ChildText("ProductType").contains(marker)) markers.insert(marker);
            }
            EXPECT_FALSE(order->ChildText("Mode2Date").isEmpty());
            EXPECT_FALSE(order->ChildText("Mode4Date").isEmpty());
            for (const soap::Node* line : order->Child("Lines")->Children("OrderLine"))
                lineKinds.insert(line->ChildText("LineKind"));
            for (const soap::Node* unit : order->Child("Units")->Children("UnitRecord")) {
                unitStates.insert(unit->ChildText("UnitStatus"));
                for (const char* field :
                     {"InnerCode", "InnerCode2", "OuterCode", "SectionACode1", "SectionACode2", "SectionACode3"}) {
                    // Every character of every unit code must be one the client allows.
                    for (QChar c : unit->ChildText(field))
                        EXPECT_TRUE(QString(service::AllowedCodeChars).contains(c)) << field;
                }
            }
        }
    }
    using namespace service;
    // The check is equality, not containment, so a type the client does not know would fail here.
    EXPECT_EQ(types,
              QSet<QString>({OrderTypeA, OrderTypeB, OrderTypeExchange, OrderTypeRepair, OrderTypeRepairRecord}));
    EXPECT_TRUE(statuses.contains(
        QSet<QString>({StatusText1, StatusText2, StatusText3, StatusText4, StatusText5, StatusText6})));
    EXPECT_EQ(statuses.size(), 7);  // and one the client does not know
    EXPECT_EQ(lineKinds, QSet<QString>({LineKindA, LineKindB, LineKindC, LineKindExcluded, LineKindTall}));
    EXPECT_EQ(unitStates, QSet<QString>({UnitStatusDefault, UnitStatusNoOuter, UnitStatusOuterOnly}));
    EXPECT_EQ(markers.size(), 3);
    // Checks the client's character set itself, so a change to that constant shows up here.
    EXPECT_EQ(QString(AllowedCodeChars).size(), 62);
    // The mode text is lowercased before it is compared with the client's two mode constants.
    const QString mode = TextOf(Body("GetServiceMode")).toLower();
    EXPECT_TRUE(mode == ServiceModeAltPost || mode == ServiceModeCompanion) << mode.toStdString();
}

// The program as a newcomer starts it, here on a free port with the update made required.
TEST(ScenarioProgram, ListensOnAFreePortAndCanRequireTheUpdate) {
    QProcess program;
    // Port 0 lets the system choose a free port, and the program reports the URL it got on a line
    // of its own.
    program.start(QStringLiteral(WO_TEST_SERVICE_BINARY),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"),
                   QStringLiteral("update-required")});
    QString url;
    testsupport::PumpUntil(
        [&] {
            // Waits up to 50 ms for output each time the pump asks, then reads whole lines only.
            program.waitForReadyRead(50);
            while (url.isEmpty() && program.canReadLine()) {
                const QString line = QString::fromUtf8(program.readLine()).trimmed();
                // mid(13) drops the 13-character prefix "listening on ", which leaves the URL.
                if (line.startsWith(QLatin1String("listening on "))) url = line.mid(13);
            }
            // The wait also stops once the program has exited, so a failed start ends it and then
            // fails the URL check.
            return !url.isEmpty() || program.state() == QProcess::NotRunning;
        },
        QStringLiteral("the listening line"));
    ASSERT_TRUE(url.startsWith(QLatin1String("http://127.0.0.1:")) && url.endsWith(QLatin1String("/service")))
        << url.toStdString();

    soap::Client client{QUrl(url), kNs};
    std::optional<soap::CallResult> result;
    client.Call(QStringLiteral("GetAppVersion"), soap::Node(QStringLiteral("GetAppVersion"), kNs), nullptr, nullptr,
                [&](const soap::CallResult& r) { result = r; });
    testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("the version reply"));
    // The program is stopped before any assertion, so a failed assertion cannot leave it running.
    program.kill();
    program.waitForFinished(5000);
    ASSERT_TRUE(result && result->Succeeded()) << (result ? result->error.toStdString() : "no reply");
    const soap::Node* version = result->reply.Child(QStringLiteral("GetAppVersionResult"));
    ASSERT_NE(version, nullptr);
    // With the update required, the minimum version equals the latest and differs from the 1.0.0
    // the other tests send as client version.
    EXPECT_EQ(version->ChildText("MinimumVersion"), version->ChildText("LatestVersion"));
    EXPECT_NE(version->ChildText("MinimumVersion"), "1.0.0");
}

// Every operation the client calls, in its usual forms, answers within the published contract.
TEST_F(ScenarioTest, EveryReplyValidatesAgainstTheContract) {
    SignInWithPassword();
    // Builds a unit submission with the four required flags and one photo that holds only its slot
    // index.
    const auto unit = [](const QString& operation) {
        soap::Node body = Body(operation, {{"orderId", "WO-2002"}});
        soap::Node& record = body.AddChild(QStringLiteral("unit"));
        record.AddChild("InnerCode", "MS30GA1000201");
        for (const char* name : {"SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"})
            record.AddChild(name, "false");
        body.AddChild("photos").AddChild("ImageAttachment").AddChild("SlotIndex", "0");
        return body;
    };
    const auto located = [](const QString& operation, const Args& args) {
        soap::Node body = Body(operation, args);
        body.AddChild(Location(QStringLiteral("浙江省杭州市西湖区北山街")));
        return body;
    };
    // The list also holds failing forms, such as a wrong password, so failure replies are checked
    // against the schema as well as successes. The calls run in order in one session, so earlier
    // ones can change what later ones see.
    const std::vector<soap::Node> calls = {
        Body("SignIn", {{"userId", "li.na@hz-west"}, {"password", "wrong"}}),
        Body("DeviceSignIn", {{"firstValue", "100231"}, {"deviceId", "dev-1"}, {"clientVersion", "1.0.0"}}),
        Body("DeviceSignIn",
             {{"firstValue", "100231"}, {"deviceId", "dev-1"}, {"chosenUserId", "100231"}, {"clientVersion", "1.0.0"}}),
        Body("DeviceSignIn", {{"firstValue", "100877"}, {"deviceId", "dev-1"}, {"clientVersion", "1.0.0"}}),
        Body("PasswordSignIn", {{"userId", "100877"}, {"password", kPassword}}),
        Body("GetServiceMode"),
        Body("GetAppVersion"),
        Body("GetWorkSummary"),
        Body("ListNewOrders"),
        Body("ListOrdersMode2"),
        Body("ListOrdersMode4"),
        Body("GetOrder", {{"orderId", "WO-2003"}}),
        Body("AcceptOrder", {{"orderId", "WO-1001"}}),
        Body("RefuseOrder", {{"orderId", "WO-1002"}, {"reason", "Customer not at home"}}),
        Body("ChangeOrder", {{"orderId", "WO-2008"}, {"requestText", "Please move it to Friday."}}),
        located("ReportArrival", {{"orderId", "WO-2001"}}),
        Body("StartCompletion", {{"orderId", "WO-2004"}}),
        Body("StartCompletion", {{"orderId", "WO-1003"}}),
        Body("CompleteOrderWithCode", {{"orderId", "WO-2006"}, {"satisfactionCode", ""}}),
        Body("CompleteOrder", {{"orderId", "WO-2004"}}),
        unit("SubmitUnitRecord"),
        unit("SubmitUnitRecordWithKey"),
        Body("SubmitCompanionValue", {{"orderId", "WO-2002"}, {"serverKey", "SK-2002-1"}, {"companionValue", "V-1"}}),
        Body("GetTroubleCodes", {{"flag", "false"}}),
        Body("GetItemCodes", {{"flag", "false"}}),
        Body("GetItemCodes", {{"flag", "true"}}),
        Body("GetAttendanceEntries", {{"days", "60"}}),
        located("CheckIn", {}),
        located("CheckOut", {}),
        Body("ChangePassword", {{"oldPassword", kPassword}, {"newPassword", kPassword}}),
        Body("ValidateIdentity", {{"userId", "100231"}, {"userName", "?"}, {"mobileNo", "?"}, {"idCardNo", "?"}}),
        Body("ResetPassword", {{"userId", "100231"}, {"newPassword", "x"}}),
        Body("Op40", {{"userId", "li.na@hz-west"}}),
        Body("SubmitFeedback",
             {{"feedbackText", "Works well."}, {"clientKind", "Desktop"}, {"clientVersion", "1.0.0"}}),
    };
    for (const soap::Node& body : calls) {
        // The list is cleared for each call, so the one reply captured belongs to this body; the
        // ASSERT ends the loop if a call produced none or several.
        replies_.clear();
        const soap::CallResult result = Call(body);
        EXPECT_TRUE(result.Succeeded()) << body.Name().toStdString() << ": " << result.error.toStdString();
        ASSERT_EQ(replies_.size(), 1) << body.Name().toStdString();
        // The reply's body element, cut out of its envelope, must validate with no errors.
        EXPECT_EQ(SchemaErrors(BodyChild(replies_.first().second)), QString()) << body.Name().toStdString();
    }
}

}  // namespace
