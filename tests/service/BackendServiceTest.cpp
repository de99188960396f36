// The service client against the local test service over HTTP: what goes over the wire (validated by
// xmllint against the published contract) and what comes back in the completions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

#include "Templates.h"
#include "TestService.h"
#include "platform/soap/Envelope.h"
#include "service/BackendService.h"
#include "service/RecordCodec.h"
#include "support/Pump.h"

namespace {

using service::BackendService;
using testservice::TestService;

constexpr char16_t kSoapNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";

QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(WO_SOURCE_DIR "/tests/fixtures/service/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return QByteArray();
    }
    return file.readAll();
}

// The child element of soap:Header or soap:Body ("Header" / "Body") re-serialised as a document of its
// own, every namespace declared where it is used; null when the envelope has no such child.
QByteArray EnvelopePart(const QByteArray& envelope, QStringView part) {
    // The reader walks the envelope with a depth count: 1 is the envelope, 2 is soap:Header or
    // soap:Body, and 3 is the child that gets copied. The copy goes into `out` through its own
    // writer.
    QXmlStreamReader in(envelope);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // inPart is recomputed at every depth-2 start tag, so it follows the Header or Body currently
    // open. copying is true only while inside the first depth-3 child of the wanted part. copied
    // then keeps any later sibling from being taken too.
    int depth = 0;
    bool inPart = false, copying = false, copied = false;
    // Declarations of the envelope and its parts: the copied element takes them along, since a value
    // (xsi:type="q1:...") may use one of them.
    QXmlStreamNamespaceDeclarations outer;
    while (!in.atEnd()) {
        switch (in.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (depth == 2) inPart = in.name() == part && in.namespaceUri() == QStringView(kSoapNamespace);
                if (depth == 3 && inPart && !copied) copying = true;
                // At a depth-3 start tag copying has just been set, so the copied element's own
                // declarations are not added here. The loop below writes them onto its copy
                // instead.
                if (!copying) outer += in.namespaceDeclarations();
                if (copying) {
                    // Elements are written by namespace URI and local name, so the writer itself
                    // supplies a declaration for each element's namespace. Prefixes from the input
                    // matter only where a text value names them.
                    writer.writeStartElement(in.namespaceUri().toString(), in.name().toString());
                    // Only the top copied element gets the gathered outer declarations, which
                    // makes the output a standalone document. Default declarations are skipped
                    // because elements already carry their namespace by URI; only a prefix can be
                    // referenced from a value.
                    if (depth == 3) {
                        for (const QXmlStreamNamespaceDeclaration& d : outer) {
                            if (!d.prefix().isEmpty()) writer.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
                        }
                    }
                    // Prefixed declarations made on any copied element are repeated on its copy. A
                    // prefix declared deeper down therefore stays in scope for that element's
                    // attribute values.
                    for (const QXmlStreamNamespaceDeclaration& d : in.namespaceDeclarations()) {
                        if (!d.prefix().isEmpty()) writer.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
                    }
                    // Attributes keep their namespace, so xsi:type and xsi:nil come through. Their
                    // values are copied verbatim, which is why any prefix inside them must be
                    // declared on the copy.
                    for (const QXmlStreamAttribute& attribute : in.attributes()) {
                        writer.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                              attribute.value().toString());
                    }
                }
                break;
            // Text outside the copied element, such as whitespace between envelope elements, is
            // not written. Comments and processing instructions fall to the default case and are
            // dropped.
            case QXmlStreamReader::Characters:
                if (copying) writer.writeCharacters(in.text().toString());
                break;
            case QXmlStreamReader::EndElement:
                if (copying) writer.writeEndElement();
                // Closing the depth-3 element ends the copy. copied stays set, so a second child
                // of the same part is ignored even though inPart is still true.
                if (copying && depth == 3) {
                    copying = false;
                    copied = true;
                }
                // The depth is decremented only after the check above, so that check sees the
                // closing element's own depth of 3.
                --depth;
                break;
            default:
                break;
        }
    }
    // A malformed envelope is recorded as a non-fatal failure. Whatever was fully copied before
    // the error is still returned.
    EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
    // A null array, not merely an empty one, stands for "no such child". The header tests rely on
    // that by checking isNull.
    return copied ? out : QByteArray();
}

// xmllint's verdict on one element against the published schema: empty when it validates.
QString SchemaErrors(const QByteArray& element) {
    // Both statics live for the whole test run. The temporary directory is removed at exit, and
    // the counter gives every call its own file, so the second call writes element-2.xml and never
    // overwrites the first.
    static QTemporaryDir dir;
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("element-%1.xml").arg(++count));
    QFile file(path);
    // A failed or short write comes back as a non-empty text. Callers compare the result with an
    // empty string, so this also fails the test.
    if (!file.open(QIODevice::WriteOnly) || file.write(element) != element.size()) return QStringLiteral("cannot write");
    file.close();
    QProcess xmllint;
    // --noout suppresses the document echo, so only diagnostics reach stderr. The schema is the
    // contract file from the source tree, and the element is validated as a document of its own.
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"),
                   QStringLiteral(WO_SOURCE_DIR "/contract/workorders.xsd"), path});
    // waitForFinished also returns false when the process cannot be started, so a missing xmllint
    // is reported here rather than as a validation error.
    if (!xmllint.waitForFinished(30000)) return QStringLiteral("xmllint did not run");
    // Only a normal exit with code 0 counts as valid. Otherwise xmllint's stderr is followed by
    // the element itself, so the failure message shows exactly what was checked.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0) return QString();
    return QString::fromUtf8(xmllint.readAllStandardError()) + QString::fromUtf8(element);
}

// The body child of a request as a tree, for structural checks.
soap::Node BodyOf(const QByteArray& envelope) {
    soap::Node body;
    QString error;
    // A status other than Ok is a non-fatal failure carrying the reader's error text. The node is
    // returned either way, so structural checks still run and report their own mismatches.
    EXPECT_EQ(soap::ReadEnvelope(envelope, &body, &error), soap::ReadStatus::Ok) << error.toStdString();
    return body;
}

// An element given as XML text, as a tree.
soap::Node Parse(const QByteArray& element) { return BodyOf(TestService::Envelope(element)); }

// Names of the direct children in document order. Tests compare whole lists, so an extra, missing
// or reordered element fails them.
QStringList ChildNames(const soap::Node& node) {
    QStringList names;
    for (const soap::Node& child : node.ChildNodes()) names.append(child.Name());
    return names;
}

// Each test gets a fresh local service and a client pointed at its URL. client_ is declared after
// service_, so the client is destroyed before the service it talks to.
class BackendServiceTest : public ::testing::Test {
public:
    void SetUp() override { client_ = std::make_unique<BackendService>(service_.Url()); }

    // Starts a call and waits for its completion on `event`; `timeoutMs` only bounds a call that never
    // completes.
    template <typename C>
    C Complete(service::CompletionEvent<C>& event, const std::function<void()>& start, int timeoutMs = 10000) {
        // The handler is added before start() runs. A completion raised with no handler attached
        // is dropped, as CompletionWithoutHandlerIsDropped shows, so adding it later could miss
        // the reply.
        std::optional<C> completion;
        // The handler captures the local optional by reference. The Remove below is what keeps a
        // later completion on the same event from writing into it after this call returns.
        const int id = event.Add([&](BackendService* sender, const C& c) {
            // Every completion must name this client as its sender.
            EXPECT_EQ(sender, client_.get());
            completion = c;
        });
        start();
        testsupport::PumpUntil([&] { return completion.has_value(); }, QStringLiteral("completion"), timeoutMs);
        event.Remove(id);
        // If the wait runs out, a default-constructed C is returned, so the caller's checks then
        // see an empty completion with no Reply.
        return completion.value_or(C{});
    }

protected:
    // The one request sent for an operation, once it has arrived.
    testservice::Request Sent(const QString& operation) {
        // The call first waits until at least one request for the operation has arrived, then
        // expects exactly one. RequestsFor covers the whole test, so each test sends an operation
        // at most once before calling Sent for it.
        testsupport::PumpUntil([&] { return !service_.RequestsFor(operation).isEmpty(); }, operation);
        const auto requests = service_.RequestsFor(operation);
        EXPECT_EQ(requests.size(), 1) << operation.toStdString();
        // With duplicates the last request is used. With none, an empty Request is returned, whose
        // body yields null envelope parts.
        return requests.isEmpty() ? testservice::Request() : requests.last();
    }

    // The header is built the way one arrives, as a Header node in the service namespace decoded
    // through the codec. The request test then checks for S-123 and T-456 coming back out of the
    // sent envelope.
    static service::ServiceSoapHeader Header() {
        soap::Node header(QStringLiteral("Header"), service::ServiceNamespace());
        header.AddChild(QStringLiteral("SessionId"), QStringLiteral("S-123"));
        header.AddChild(QStringLiteral("SessionTicket"), QStringLiteral("T-456"));
        return service::codec::Read<service::ServiceSoapHeader>(header);
    }

    TestService service_;
    std::unique_ptr<BackendService> client_;
};

// ---------------------------------------------------------------------------------------------------
// Requests

struct RequestCase {
    // The operation name serves three checks: it ends the expected SOAPAction, it must be the name
    // of the body's child element, and it selects the service's recorded requests.
    QString operation;
    // Whether the operation carries ServiceSoapHeader. When false, the envelope must have no
    // Header child even though the client holds a header during the test.
    bool declaresHeader;
    std::function<void(BackendService&)> start;
    // The check receives the body's child element, named after the operation, not the soap:Body
    // itself.
    std::function<void(const soap::Node& body)> check;  // optional, on the body child
};

// The latitude's long digit string is deliberate. The CheckIn check expects exactly this text on
// the wire, so the double must be written back digit for digit rather than shortened.
service::LocationInfo Location() {
    service::LocationInfo location;
    location.Address = QStringLiteral("12 Example Road");
    location.Longitude = 113.94119;
    location.Latitude = 22.540100000000002;
    return location;
}

// Remark is set to an empty but non-null string and must arrive as an empty element. Fields left
// unset are expected to be omitted, apart from the four switch states.
service::UnitRecord NewUnit() {
    service::UnitRecord unit;
    unit.InnerCode = QStringLiteral("AB12345678901234");
    unit.Remark = QStringLiteral("");  // filled, but empty
    unit.PhotoPath1 = QStringLiteral("/photos/1.jpg");
    unit.SwitchState3 = true;
    return unit;
}

service::ImageAttachment Photo(int slot) {
    service::ImageAttachment photo;
    // The explicit length of 15 is the four escaped bytes plus the 11 characters of " jpeg bytes".
    // It keeps the array from being cut at any byte, and SubmitUnitRecord compares the decoded
    // Data against it byte for byte.
    photo.Data = QByteArray("\xFF\xD8\xFF\xE0 jpeg bytes", 15);
    photo.SlotIndex = slot;
    return photo;
}

void ExpectChildren(const soap::Node& node, const QStringList& names) { EXPECT_EQ(ChildNames(node), names); }

// The list holds 30 cases, and the test asserts that count. Only the first five send no header.
std::vector<RequestCase> CalledOperations() {
    using B = BackendService;
    // The order id is captured by value into the lambdas, because the returned vector outlives
    // this function's locals.
    const QString id = QStringLiteral("WO-1");
    return {
        {"SignIn", false, [](B& b) { b.SignIn("tech01", "secret"); },
         [](const soap::Node& body) { ExpectChildren(body, {"userId", "password"}); }},
        {"DeviceSignIn", false, [](B& b) { b.DeviceSignIn("tech01", "device-1", QString(), "1.0.0"); },
         [](const soap::Node& body) { ExpectChildren(body, {"firstValue", "deviceId", "clientVersion"}); }},
        {"PasswordSignIn", false, [](B& b) { b.PasswordSignIn("tech01", "secret"); }, nullptr},
        {"GetServiceMode", false, [](B& b) { b.GetServiceMode(); },
         [](const soap::Node& body) { ExpectChildren(body, {}); }},
        {"GetAppVersion", false, [](B& b) { b.GetAppVersion(); }, nullptr},
        {"ChangePassword", true, [](B& b) { b.ChangePassword("old", "new"); }, nullptr},
        {"ValidateIdentity", true, [](B& b) { b.ValidateIdentity("tech01", "Li Wei", "138", "4401"); },
         [](const soap::Node& body) { ExpectChildren(body, {"userId", "userName", "mobileNo", "idCardNo"}); }},
        {"ResetPassword", true, [](B& b) { b.ResetPassword("tech01", "new"); }, nullptr},
        {"CheckIn", true, [](B& b) { b.CheckIn(Location()); },
         [](const soap::Node& body) {
             // ASSERT_NE returns only from this lambda. A missing location ends this check, but
             // the loop in the test goes on with the next operation.
             ASSERT_NE(body.Child("location"), nullptr);
             const soap::Node& location = *body.Child("location");
             ExpectChildren(location, {"Address", "Longitude", "Latitude"});
             // Longitude goes out as its shortest decimal text, while Latitude keeps all of its
             // digits.
             EXPECT_EQ(location.ChildText("Longitude"), "113.94119");
             EXPECT_EQ(location.ChildText("Latitude"), "22.540100000000002");
         }},
        {"CheckOut", true, [](B& b) { b.CheckOut(Location()); }, nullptr},
        {"GetAttendanceEntries", true, [](B& b) { b.GetAttendanceEntries(60); },
         [](const soap::Node& body) {
             ExpectChildren(body, {"days"});
             // The integer argument 60 goes out as plain decimal text.
             EXPECT_EQ(body.ChildText("days"), "60");
         }},
        {"GetWorkSummary", true, [](B& b) { b.GetWorkSummary(); }, nullptr},
        {"ListNewOrders", true, [](B& b) { b.ListNewOrders(); }, nullptr},
        {"GetOrder", true, [id](B& b) { b.GetOrder(id); },
         [](const soap::Node& body) { EXPECT_EQ(body.ChildText("orderId"), "WO-1"); }},
        {"AcceptOrder", true, [id](B& b) { b.AcceptOrder(id); }, nullptr},
        {"RefuseOrder", true, [id](B& b) { b.RefuseOrder(id, "Customer away"); }, nullptr},
        {"ChangeOrder", true, [id](B& b) { b.ChangeOrder(id, "Move to Friday"); }, nullptr},
        {"ListOrdersMode2", true, [](B& b) { b.ListOrdersMode2(); }, nullptr},
        {"ReportArrival", true, [id](B& b) { b.ReportArrival(id, Location()); },
         [](const soap::Node& body) { ExpectChildren(body, {"orderId", "location"}); }},
        {"SubmitUnitRecord", true, [id](B& b) { b.SubmitUnitRecord(id, NewUnit(), QList{Photo(0), Photo(3)}); },
         [](const soap::Node& body) {
             // Photos are present because a list was passed; SubmitUnitRecordWithKey, given
             // nullopt, expects only orderId and unit.
             ExpectChildren(body, {"orderId", "unit", "photos"});
             ASSERT_NE(body.Child("unit"), nullptr);
             // A new unit: only what was filled, and the four flags the schema requires.
             ExpectChildren(*body.Child("unit"), {"InnerCode", "Remark", "PhotoPath1", "SwitchState1",
                                                  "SwitchState2", "SwitchState3", "SwitchState4"});
             // The empty-but-set Remark arrives as an element with empty text, not as an absent
             // one.
             EXPECT_EQ(body.Child("unit")->ChildText("Remark"), "");
             EXPECT_EQ(body.Child("unit")->ChildText("SwitchState3"), "true");
             const soap::Node& photos = *body.Child("photos");
             ExpectChildren(photos, {"ImageAttachment", "ImageAttachment"});
             // The second attachment keeps slot index 3 rather than being renumbered by its
             // position in the list.
             EXPECT_EQ(photos.ChildNodes()[1].ChildText("SlotIndex"), "3");
             // Data travels as base64, and decoding it must give back the exact 15 bytes of
             // Photo(0).
             EXPECT_EQ(QByteArray::fromBase64(photos.ChildNodes()[0].ChildText("Data").toLatin1()), Photo(0).Data);
         }},
        {"SubmitCompanionValue", true, [id](B& b) { b.SubmitCompanionValue(id, "U-1", "42"); }, nullptr},
        {"SubmitUnitRecordWithKey", true, [id](B& b) { b.SubmitUnitRecordWithKey(id, NewUnit(), std::nullopt); },
         [](const soap::Node& body) { ExpectChildren(body, {"orderId", "unit"}); }},
        {"SubmitFeedback", true,
         [](B& b) {
             // The first image slot is nullopt and the second holds a photo. The final null string
             // is expected to produce no element, as the six names below show.
             b.SubmitFeedback("Works well", "client", "1.0.0", "Linux", "device-1",
                              service::ImageSlots{std::nullopt, Photo(1)}, QString());
         },
         [](const soap::Node& body) {
             ExpectChildren(body, {"feedbackText", "clientKind", "clientVersion", "systemText", "deviceId", "images"});
             const soap::Node& images = *body.Child("images");
             ASSERT_EQ(images.ChildNodes().size(), 2u);
             // An empty slot is sent as a nil element, so the position of the second image is
             // preserved: two children, the first nil.
             EXPECT_TRUE(images.ChildNodes()[0].IsNil());
             EXPECT_EQ(images.ChildNodes()[1].ChildText("SlotIndex"), "1");
         }},
        {"CompleteOrder", true, [id](B& b) { b.CompleteOrder(id); }, nullptr},
        {"ListOrdersMode4", true, [](B& b) { b.ListOrdersMode4(QString(), QString()); },
         [](const soap::Node& body) {
             // Two null filter strings leave the wrapper element with no children and no text at
             // all.
             ExpectChildren(body, {});
             EXPECT_TRUE(body.Text().isEmpty());
         }},
        {"Op40", true, [](B& b) { b.Op40("tech01"); }, nullptr},
        {"StartCompletion", true, [id](B& b) { b.StartCompletion(id); }, nullptr},
        {"CompleteOrderWithCode", true, [id](B& b) { b.CompleteOrderWithCode(id, "5"); }, nullptr},
        {"GetTroubleCodes", true, [](B& b) { b.GetTroubleCodes(false); },
         [](const soap::Node& body) { EXPECT_EQ(body.ChildText("flag"), "false"); }},
        {"GetItemCodes", true, [](B& b) { b.GetItemCodes(false); },
         [](const soap::Node& body) { EXPECT_EQ(body.ChildText("flag"), "false"); }},
    };
}

TEST_F(BackendServiceTest, EveryCalledOperationSendsAValidRequestWithItsActionAndDeclaredHeader) {
    const auto cases = CalledOperations();
    // A case added to or dropped from the list shows up as a count failure here instead of
    // silently changing coverage.
    ASSERT_EQ(cases.size(), 30u);
    // The header is held before any call. This way operations that do not declare it prove they
    // leave it out rather than merely lacking one.
    client_->HeaderValue = Header();
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.operation.toStdString());
        // Calls are made one at a time. Sent waits for each operation's request before the next
        // case starts.
        c.start(*client_);
        const testservice::Request request = Sent(c.operation);
        EXPECT_EQ(request.method, "POST");
        // SOAPAction is the service namespace followed by the operation name, enclosed in double
        // quotes.
        EXPECT_EQ(request.soapAction, "\"" + QString::fromLatin1(testservice::kServiceNamespace) + c.operation + "\"");
        EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=utf-8");

        // The Body child is validated as a standalone document. It is also parsed through BodyOf
        // to check the wrapper name and the case-specific structure.
        const QByteArray body = EnvelopePart(request.body, u"Body");
        EXPECT_EQ(SchemaErrors(body), QString());
        const soap::Node wrapper = BodyOf(request.body);
        EXPECT_EQ(wrapper.Name(), c.operation);
        if (c.check) c.check(wrapper);

        const QByteArray header = EnvelopePart(request.body, u"Header");
        if (c.declaresHeader) {
            // The extracted header block must validate, be named ServiceSoapHeader in the service
            // namespace, and carry back both values from Header().
            EXPECT_EQ(SchemaErrors(header), QString());
            const soap::Node block = Parse(header);
            EXPECT_EQ(block.Name(), "ServiceSoapHeader");
            EXPECT_EQ(block.NamespaceUri(), service::ServiceNamespace());
            EXPECT_EQ(block.ChildText("SessionId"), "S-123");
            EXPECT_EQ(block.ChildText("SessionTicket"), "T-456");
        } else {
            // On failure, the stray header is printed so the test output shows what was sent.
            EXPECT_TRUE(header.isNull()) << header.toStdString();
        }
    }
}

TEST_F(BackendServiceTest, NoHeaderIsSentWhileNoneIsHeld) {
    // Both operations declare the header, but no header has been held yet, so neither request may
    // carry one.
    client_->ResetPassword("tech01", "new");
    client_->GetOrder("WO-1");
    EXPECT_TRUE(EnvelopePart(Sent("ResetPassword").body, u"Header").isNull());
    EXPECT_TRUE(EnvelopePart(Sent("GetOrder").body, u"Header").isNull());

    // HeaderValue is an optional. Setting it and then resetting it must leave the client sending
    // no header, the same as never having held one.
    client_->HeaderValue = Header();
    client_->HeaderValue.reset();  // signed out again
    client_->GetWorkSummary();
    EXPECT_TRUE(EnvelopePart(Sent("GetWorkSummary").body, u"Header").isNull());
}

TEST_F(BackendServiceTest, HeaderFromSignInGoesBackWholeUnderItsOwnName) {
    // A newer service may put more into its header: it goes back as it came.
    service_.Reply("SignIn",
                   "<SignInResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"><SignInResult>"
                   "<UserId>tech01</UserId>"
                   "<Header><SessionId>S-9</SessionId><SessionTicket></SessionTicket>"
                   "<SessionScope level=\"2\"><Area>north</Area></SessionScope></Header>"
                   "<Success>true</Success></SignInResult></SignInResponse>");
    const auto signIn = Complete(client_->SignInCompleted, [&] { client_->SignIn("tech01", "secret"); });
    // Both the reply and its decoded header must be present before the header is handed back to
    // the client.
    ASSERT_TRUE(signIn.Reply && signIn.Reply->Header);
    client_->HeaderValue = signIn.Reply->Header;

    client_->GetOrder("WO-1");
    const soap::Node header = Parse(EnvelopePart(Sent("GetOrder").body, u"Header"));
    EXPECT_EQ(header.Name(), "ServiceSoapHeader");
    // Unknown children come back in their original order after the known ones they followed.
    EXPECT_EQ(ChildNames(header), QStringList({"SessionId", "SessionTicket", "SessionScope"}));
    // An empty ticket stays an empty element rather than being dropped.
    EXPECT_EQ(header.ChildText("SessionTicket"), "");
    EXPECT_EQ(header.Child("SessionScope")->AttributeValue("level"), "2");
    EXPECT_EQ(header.Child("SessionScope")->ChildText("Area"), "north");
}

TEST_F(BackendServiceTest, HeaderTypedWithAPrefixGoesBackWithThePrefixDeclared) {
    // A typed header whose prefix is declared on an ancestor, as some SOAP stacks write it.
    service_.Reply("SignIn",
                   "<SignInResponse xmlns=\"http://workorders.example/service/\""
                   " xmlns:q1=\"http://workorders.example/service/\"><SignInResult>"
                   "<UserId>tech01</UserId>"
                   "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"q1:ServiceSoapHeader\">"
                   "<SessionId>S-9</SessionId><SessionTicket>T-1</SessionTicket></Header>"
                   "<Success>true</Success></SignInResult></SignInResponse>");
    const auto signIn = Complete(client_->SignInCompleted, [&] { client_->SignIn("tech01", "secret"); });
    ASSERT_TRUE(signIn.Reply && signIn.Reply->Header);
    client_->HeaderValue = signIn.Reply->Header;

    client_->GetOrder("WO-1");
    const QByteArray header = EnvelopePart(Sent("GetOrder").body, u"Header");
    // Validating xsi:type needs q1 declared somewhere in the sent envelope. EnvelopePart moves
    // envelope-level declarations onto the extracted header, so this passes whether the client
    // declares q1 on the header or higher up.
    EXPECT_EQ(SchemaErrors(header), QString());
    EXPECT_EQ(Parse(header).ChildText("SessionId"), "S-9");
}

// ---------------------------------------------------------------------------------------------------
// Units sent back

TEST_F(BackendServiceTest, ReceivedUnitEditedAndSubmittedKeepsEverythingElseInOrder) {
    // The fixture's unit carries elements the client has no fields for. The expected request
    // fixture shows where they must reappear.
    service_.Reply("GetOrder", Fixture("GetOrder-newer-unit-response.xml"));
    const auto order = Complete(client_->GetOrderCompleted, [&] { client_->GetOrder("WO-9"); });
    ASSERT_TRUE(order.Reply);
    ASSERT_EQ(order.Reply->Units.size(), 1);

    // The unit is copied out of the reply, and the edits below are made on that copy.
    service::UnitRecord unit = order.Reply->Units[0];
    EXPECT_EQ(unit.InnerCode, "OLD-INNER");
    // An element absent from the reply reads back as a null string, not an empty one.
    EXPECT_TRUE(unit.Remark.isNull());
    EXPECT_TRUE(unit.SwitchState1);
    unit.InnerCode = QStringLiteral("NEW-INNER");  // changed
    unit.MaterialText2 = QStringLiteral("2");      // set, did not arrive
    unit.ServerKey = QStringLiteral("K-1");        // set, did not arrive
    unit.TroubleText = QStringLiteral("T111");     // set, did not arrive
    unit.ServerCode = QString();                   // cleared
    unit.SwitchState2 = true;
    // nullopt for photos, unlike an empty list, is expected to leave the photos element out.
    client_->SubmitUnitRecord(order.Reply->OrderId, unit, std::nullopt);

    const soap::Node sent = BodyOf(Sent("SubmitUnitRecord").body);
    const soap::Node expected = Parse(Fixture("SubmitUnitRecord-edited-unit-request.xml"));
    // The child order is compared on its own first, so a mismatch prints readable name lists
    // before the full tree comparison below.
    EXPECT_EQ(ChildNames(*sent.Child("unit")), ChildNames(*expected.Child("unit")));
    // The whole unit tree, values and unknown elements included, must equal the expected request
    // fixture.
    EXPECT_TRUE(sent == expected) << "sent unit differs from the expected one";
}

TEST_F(BackendServiceTest, NewUnitSendsOnlyWhatWasFilled) {
    service::UnitRecord unit;
    unit.OuterCode = QStringLiteral("CD1");
    unit.SwitchState1 = true;
    // An empty photo list is passed here, not nullopt, which is why a photos element is expected
    // below.
    client_->SubmitUnitRecordWithKey("WO-1", unit, QList<service::ImageAttachment>{});
    const testservice::Request request = Sent("SubmitUnitRecordWithKey");
    EXPECT_EQ(SchemaErrors(EnvelopePart(request.body, u"Body")), QString());
    const soap::Node body = BodyOf(request.body);
    const soap::Node& sent = *body.Child("unit");
    // Of the filled fields, only OuterCode and SwitchState1 are set. The other three switch states
    // are still sent, each as false.
    ExpectChildren(sent, {"OuterCode", "SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"});
    EXPECT_EQ(sent.ChildText("SwitchState1"), "true");
    EXPECT_EQ(sent.ChildText("SwitchState2"), "false");
    ASSERT_NE(body.Child("photos"), nullptr);  // an empty array is not an absent one
    EXPECT_FALSE(body.Child("photos")->HasChildren());
}

// ---------------------------------------------------------------------------------------------------
// Replies

struct ReplyCase {
    // The fixture file is queued as the reply for the operation, and run then makes the call and
    // checks the decoded completion.
    QString fixture;
    QString operation;
    std::function<void(BackendServiceTest&, BackendService&)> run;
};

// Builds a time with a fixed UTC offset in seconds, so 8 * 3600 stands for an offset of plus eight
// hours.
QDateTime At(int y, int mo, int d, int h, int mi, int s, int offsetSeconds, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::OffsetFromUTC, offsetSeconds);
}
// Builds a local-time value, for reply times written without any offset.
QDateTime Local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

TEST_F(BackendServiceTest, EveryReplyTypeDecodesFromItsFixture) {
    using T = BackendServiceTest;
    using B = BackendService;
    const std::vector<ReplyCase> cases = {
        {"SignIn-response.xml", "SignIn", [](T& t, B& b) {
             // Complete is public so the case lambdas can call it through the fixture reference.
             const auto c = t.Complete(b.SignInCompleted, [&] { b.SignIn("tech01", "secret"); });
             ASSERT_TRUE(c.Reply);
             const service::UserRecord& user = *c.Reply;
             EXPECT_EQ(user.UserId, "tech01");
             EXPECT_EQ(user.StoreName, "North Station");
             EXPECT_EQ(user.MatchCode, "M-7");
             EXPECT_EQ(user.UserName, "Li Wei");
             EXPECT_EQ(user.CompanionValue1, "cv-1");
             ASSERT_TRUE(user.Header);
             EXPECT_EQ(user.Header->Received.ChildText("SessionId"), "S-123");
             EXPECT_TRUE(user.Message.isEmpty());
             // The message element is present but empty, so the string is empty yet not null.
             EXPECT_FALSE(user.Message.isNull());  // present but empty
             EXPECT_TRUE(user.Success);
             // Received holds the raw reply node, so elements the record has no field for can
             // still be read by name.
             EXPECT_EQ(user.Received.ChildText("StoreCode"), "ST-9");
         }},
        {"DeviceSignIn-response.xml", "DeviceSignIn", [](T& t, B& b) {
             const auto c = t.Complete(b.DeviceSignInCompleted, [&] { b.DeviceSignIn("tech01", "d", QString(), "1"); });
             ASSERT_TRUE(c.Reply);
             EXPECT_EQ(c.Reply->Message, "Choose a user");
             EXPECT_EQ(c.Reply->StepToken, "tech01");
             // A nil header decodes to an empty optional.
             EXPECT_FALSE(c.Reply->Header);  // nil
             ASSERT_TRUE(c.Reply->Users);
             ASSERT_EQ(c.Reply->Users->size(), 2);
             EXPECT_EQ(c.Reply->Users->at(1).UserId, "tech02");
             EXPECT_EQ(c.Reply->Users->at(1).StoreName, "South");
             // The service sends these booleans as 1 and 0 rather than true and false.
             EXPECT_TRUE(c.Reply->Success);  // "1"
             EXPECT_FALSE(c.Reply->Complete);  // "0"
             EXPECT_FALSE(c.Reply->UsePassword);
         }},
        {"Op04-response.xml", "Op04", [](T& t, B& b) {
             const auto c = t.Complete(b.Op04Completed, [&] { b.Op04(); });
             ASSERT_TRUE(c.Reply);
             EXPECT_EQ(c.Reply->Received.ChildText("Message"), "fine");
         }},
        {"GetServiceMode-response.xml", "GetServiceMode", [](T& t, B& b) {
             const auto c = t.Complete(b.GetServiceModeCompleted, [&] { b.GetServiceMode(); });
             // The text result keeps its surrounding spaces exactly as sent; nothing is trimmed.
             EXPECT_EQ(c.Reply, QString(" 2 "));  // texts as sent
         }},
        {"GetAppVersion-response.xml", "GetAppVersion", [](T& t, B& b) {
             const auto c = t.Complete(b.GetAppVersionCompleted, [&] { b.GetAppVersion(); });
             ASSERT_TRUE(c.Reply);
             EXPECT_EQ(c.Reply->LatestVersion, "1.4.0");
             EXPECT_EQ(c.Reply->MinimumVersion, "1.2.0");
             EXPECT_EQ(c.Reply->DownloadUrl, "https://workorders.example/download");
             EXPECT_EQ(c.Reply->UpdateMessage, "New & better");
         }},
        {"GetWorkSummary-response.xml", "GetWorkSummary", [](T& t, B& b) {
             const auto c = t.Complete(b.GetWorkSummaryCompleted, [&] { b.GetWorkSummary(); });
             ASSERT_TRUE(c.Reply);
             EXPECT_TRUE(c.Reply->Message.isNull());
             EXPECT_TRUE(c.Reply->CheckedIn);
             EXPECT_FALSE(c.Reply->CheckedOut);
             EXPECT_EQ(c.Reply->NewCount, 3);
             EXPECT_EQ(c.Reply->Mode2Count, 12);
             // The fixture carries a negative count, and it must be read as the value -1.
             EXPECT_EQ(c.Reply->Mode4Count, -1);
             EXPECT_TRUE(c.Reply->Success);
         }},
        {"GetAttendanceEntries-response.xml", "GetAttendanceEntries", [](T& t, B& b) {
             const auto c = t.Complete(b.GetAttendanceEntriesCompleted, [&] { b.GetAttendanceEntries(60); });
             ASSERT_TRUE(c.Reply);
             ASSERT_EQ(c.Reply->size(), 3);
             EXPECT_EQ(c.Reply->at(0).Title, "Depot");
             // This entry's time is at offset plus eight hours.
             EXPECT_EQ(c.Reply->at(0).EntryTime, At(2024, 5, 1, 8, 0, 0, 8 * 3600));
             EXPECT_TRUE(c.Reply->at(0).EntryKind);
             // This one is at offset zero and keeps its 250 milliseconds.
             EXPECT_EQ(c.Reply->at(1).EntryTime, At(2024, 5, 1, 10, 15, 30, 0, 250));
             // The third entry's time does not decode, and it reads as an invalid date-time rather
             // than an error.
             EXPECT_FALSE(c.Reply->at(2).EntryTime.isValid());
         }},
        {"Op18-response.xml", "Op18", [](T& t, B& b) {
             const auto c = t.Complete(b.Op18Completed, [&] { b.Op18(); });
             ASSERT_TRUE(c.Reply);
             ASSERT_EQ(c.Reply->size(), 4);
             EXPECT_EQ(c.Reply->at(0), "a");
             // In a string list, a nil item reads as null and an empty item as empty but not null.
             EXPECT_TRUE(c.Reply->at(1).isNull());
             EXPECT_FALSE(c.Reply->at(2).isNull());
             // Markup characters in the item come back decoded, as literal angle brackets.
             EXPECT_EQ(c.Reply->at(3), "d <e>");
         }},
        {"ListOrdersMode2-response.xml", "ListOrdersMode2", [](T& t, B& b) {
             const auto c = t.Complete(b.ListOrdersMode2Completed, [&] { b.ListOrdersMode2(); });
             ASSERT_TRUE(c.Reply);
             ASSERT_EQ(c.Reply->size(), 2);
             const service::ItemRecord& first = c.Reply->at(0);
             EXPECT_EQ(first.OrderId, "WO-1");
             // Absent, nil and empty collections all decode to an empty list.
             EXPECT_TRUE(first.Lines.isEmpty());  // absent
             EXPECT_TRUE(first.Units.isEmpty());
             EXPECT_EQ(first.Mode2Date, Local(2024, 5, 2, 14, 0, 0));
             EXPECT_FALSE(first.Mode4Date.isValid());
             const service::ItemRecord& second = c.Reply->at(1);
             EXPECT_TRUE(second.Lines.isEmpty());  // nil
             EXPECT_TRUE(second.Units.isEmpty());  // empty
             EXPECT_TRUE(second.CanComplete);
         }},
        {"GetOrder-response.xml", "GetOrder", [](T& t, B& b) {
             const auto c = t.Complete(b.GetOrderCompleted, [&] { b.GetOrder("WO-20240501-0007"); });
             ASSERT_TRUE(c.Reply);
             const service::ItemRecord& order = *c.Reply;
             EXPECT_EQ(order.OrderType, "Install");
             EXPECT_EQ(order.CustomerName, "Zhang San");
             EXPECT_EQ(order.Phone, "13800000000");
             EXPECT_EQ(order.ProductType, "Split AC phone");
             EXPECT_EQ(order.ArrivalText, "");
             EXPECT_TRUE(order.CompanionValue3.isNull());
             EXPECT_EQ(order.MatchCode, "M-7");
             ASSERT_EQ(order.Lines.size(), 2);
             EXPECT_EQ(order.Lines[0].LineKey, "L-1");
             EXPECT_EQ(order.Lines[0].LineTitle, "Indoor unit");
             EXPECT_EQ(order.Lines[0].LineKind, "install");
             EXPECT_EQ(order.Lines[0].Quantity, 2);
             // FieldText returns an element's raw text by name, independent of the typed fields.
             EXPECT_EQ(order.Lines[0].FieldText("ProductCount"), "2 sets");
             EXPECT_EQ(order.Lines[1].Quantity, 1);
             ASSERT_EQ(order.Units.size(), 1);
             EXPECT_EQ(order.Units[0].ServerKey, "U-5531");
             EXPECT_TRUE(order.Units[0].SwitchState2);
             EXPECT_EQ(order.Mode2Date, Local(2024, 5, 1, 9, 30, 0));
             EXPECT_TRUE(order.CanComplete);
             // The detail page reads further elements by name.
             EXPECT_EQ(order.FieldText("OrderId"), "WO-20240501-0007");
             EXPECT_EQ(order.FieldText("ContactPhone"), "13800000000 13900000000");
             // Whitespace-only text is kept exactly as received.
             EXPECT_EQ(order.FieldText("Remark"), "  ");
             EXPECT_EQ(order.FieldText("Quantity"), "2");
             // Date-like elements read through FieldText keep their original text, offset
             // included.
             EXPECT_EQ(order.FieldText("PurchaseTime"), "2024-04-28T00:00:00+08:00");
             EXPECT_EQ(order.FieldText("Mode2Date"), "2024-05-01T09:30:00");
             // FieldText returns null for an element that is absent from the reply.
             EXPECT_TRUE(order.FieldText("OtherPhone").isNull());
         }},
        {"StartCompletion-response.xml", "StartCompletion", [](T& t, B& b) {
             const auto c = t.Complete(b.StartCompletionCompleted, [&] { b.StartCompletion("WO-1"); });
             ASSERT_TRUE(c.Reply);
             EXPECT_EQ(c.Reply->ExtraText, "OK");
             EXPECT_EQ(c.Reply->Message, "");
             EXPECT_EQ(c.Reply->HintText, "Ask the customer for the code.");
             EXPECT_TRUE(c.Reply->Success);
         }},
        {"GetTroubleCodes-response.xml", "GetTroubleCodes", [](T& t, B& b) {
             const auto c = t.Complete(b.GetTroubleCodesCompleted, [&] { b.GetTroubleCodes(false); });
             ASSERT_TRUE(c.Reply);
             ASSERT_EQ(c.Reply->Tables().size(), 1);
             const auto& rows = c.Reply->Tables()[0].rows;
             ASSERT_EQ(rows.size(), 3);
             EXPECT_EQ(rows[1].Cell("Code"), "T11");
             EXPECT_EQ(rows[1].Cell("ParentCode"), "T1");
             // An absent or nil cell reads as null, so it can be told apart from an empty cell.
             EXPECT_TRUE(rows[0].Cell("ParentCode").isNull());
         }},
    };
    // Each reply is queued before its call, and each call consumes the reply meant for it.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        service_.Reply(c.operation, Fixture(c.fixture));
        c.run(*this, *client_);
    }
}

TEST_F(BackendServiceTest, TextResultHoldingAnElementIsAFailureToRead) {
    // The operation's result element holds a child element where text is expected.
    service_.Reply("AcceptOrder", "<AcceptOrderResponse xmlns=\"http://workorders.example/service/\"><AcceptOrderResult>"
                                  "<Message>accepted</Message></AcceptOrderResult></AcceptOrderResponse>");
    const auto completion = Complete(client_->AcceptOrderCompleted, [&] { client_->AcceptOrder("WO-1"); });
    // The read failure becomes the completion's Error, prefixed with "The reply could not be read:
    // ", and no reply is delivered.
    EXPECT_TRUE(completion.Error.startsWith("The reply could not be read: ")) << completion.Error.toStdString();
    EXPECT_FALSE(completion.Reply.has_value());
}

// Empty records are a few bytes of markup each but hundreds of bytes as records.
TEST_F(BackendServiceTest, RecordsThatWouldOutgrowTheirReplyAreRefused) {
    const auto orders = [](int n, const QByteArray& order) {
        return "<ListNewOrdersResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"><ListNewOrdersResult>" +
               order.repeated(n) + "</ListNewOrdersResult></ListNewOrdersResponse>";
    };
    // Three replies are queued in order, and the three calls below take them one each. The first
    // is 100000 empty ItemRecord elements.
    service_.Reply("ListNewOrders", orders(100000, "<ItemRecord/>"));
    // As many orders that carry a few fields are read, and a short list of lean ones.
    service_.Reply("ListNewOrders", orders(100000, "<ItemRecord><OrderType>1</OrderType><OrderId>WO-1</OrderId>"
                                                   "<CustomerName>Li Na</CustomerName><Phone>13800000000</Phone>"
                                                   "<Address>12 West Road</Address></ItemRecord>"));
    // Only 2000 lean records, also under the limit.
    service_.Reply("ListNewOrders", orders(2000, "<ItemRecord><OrderId>WO-123456</OrderId></ItemRecord>"));
    // Reading 100000 records takes seconds, many more under sanitizers on a loaded machine: each call is
    // waited for until it completes, with a bound only against one that never does.
    const int completes = 10 * 60 * 1000;
    const auto refused = Complete(client_->ListNewOrdersCompleted, [&] { client_->ListNewOrders(); }, completes);
    // The first reply is refused by size ratio before any records are delivered.
    EXPECT_EQ(refused.Error, "The reply could not be read: it holds too many elements for its size (read, they "
                             "would take more than eight times its size in memory).");
    EXPECT_FALSE(refused.Reply.has_value());

    const auto read = Complete(client_->ListNewOrdersCompleted, [&] { client_->ListNewOrders(); }, completes);
    EXPECT_TRUE(read.Error.isNull()) << read.Error.toStdString();
    ASSERT_TRUE(read.Reply.has_value());
    EXPECT_EQ(read.Reply->size(), 100000);
    const auto lean = Complete(client_->ListNewOrdersCompleted, [&] { client_->ListNewOrders(); }, completes);
    EXPECT_TRUE(lean.Error.isNull()) << lean.Error.toStdString();
    ASSERT_TRUE(lean.Reply.has_value());
    EXPECT_EQ(lean.Reply->size(), 2000);
}

TEST_F(BackendServiceTest, AbsentOrNilResultIsNoReply) {
    // The first queued reply has no result element at all; the second has a nil result.
    service_.Reply("GetOrder", "<GetOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"/>");
    service_.Reply("GetOrder",
                   "<GetOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                   "<GetOrderResult xsi:nil=\"true\"/></GetOrderResponse>");
    for (int i = 0; i < 2; ++i) {
        const auto c = Complete(client_->GetOrderCompleted, [&] { client_->GetOrder("WO-1"); });
        // Neither case counts as a failure: there is no error, no reply, and Result() gives an
        // empty optional without throwing.
        EXPECT_TRUE(c.Error.isNull());
        EXPECT_FALSE(c.Reply.has_value());
        EXPECT_FALSE(c.Result().has_value());
    }
}

TEST_F(BackendServiceTest, FailuresReachTheHandlersAsErrors) {
    // The service is set up to fault AcceptOrder and to answer CompleteOrder with HTTP 503.
    // GetWorkSummary gets a reply element meant for another operation, and GetOrder gets its
    // element in a foreign namespace.
    service_.Fault("AcceptOrder", "Order already taken");
    service_.HttpStatus("CompleteOrder", 503, "busy");
    service_.Reply("GetWorkSummary", "<GetOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"/>");
    service_.Reply("GetOrder", "<GetOrderResponse xmlns=\"http://other.example/\"/>");

    // The second argument, 7, is caller state. It must come back unchanged on a faulted
    // completion.
    const auto fault = Complete(client_->AcceptOrderCompleted, [&] { client_->AcceptOrder("WO-1", 7); });
    EXPECT_EQ(fault.Error, "Order already taken");
    EXPECT_EQ(fault.CallerState, QVariant(7));
    EXPECT_FALSE(fault.Cancelled);
    // Result() on a failed completion throws runtime_error carrying the fault text.
    EXPECT_THROW(fault.Result(), std::runtime_error);
    try {
        fault.Result();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Order already taken");
    }

    const auto http = Complete(client_->CompleteOrderCompleted, [&] { client_->CompleteOrder("WO-1"); });
    // The HTTP status code leads the error text.
    EXPECT_TRUE(http.Error.startsWith("HTTP 503")) << http.Error.toStdString();

    // A reply that is not this operation's, or not in the service's namespace, is no success.
    const auto wrong = Complete(client_->GetWorkSummaryCompleted, [&] { client_->GetWorkSummary(); });
    // The error names the unexpected reply element.
    EXPECT_TRUE(wrong.Error.contains("GetOrderResponse")) << wrong.Error.toStdString();
    EXPECT_FALSE(wrong.Reply);
    const auto foreign = Complete(client_->GetOrderCompleted, [&] { client_->GetOrder("WO-1"); });
    // A foreign element is named in {namespace}name form, so the namespace mismatch is visible in
    // the message.
    EXPECT_TRUE(foreign.Error.contains("{http://other.example/}GetOrderResponse")) << foreign.Error.toStdString();

    // A cancelled completion is a different case from a failure: Result() throws logic_error.
    service::GetOrderCompletion cancelled;
    cancelled.Cancelled = true;
    EXPECT_THROW(cancelled.Result(), std::logic_error);
}

TEST_F(BackendServiceTest, OverlappingCallsOfOneOperationEachGetTheirOwnReply) {
    // The first call is answered last.
    service_.Reply("GetOrder",
                   "<GetOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"><GetOrderResult>"
                   "<OrderId>WO-A</OrderId><CanComplete>false</CanComplete></GetOrderResult></GetOrderResponse>",
                   400);
    service_.Reply("GetOrder",
                   "<GetOrderResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"><GetOrderResult>"
                   "<OrderId>WO-B</OrderId><CanComplete>false</CanComplete></GetOrderResult></GetOrderResponse>");
    QList<service::GetOrderCompletion> completions;
    client_->GetOrderCompleted.Add(
        [&](BackendService*, const service::GetOrderCompletion& c) { completions.append(c); });
    client_->GetOrder("WO-A", QStringLiteral("first"));
    // Waiting for the first request before sending the second fixes which queued reply each
    // request receives.
    testsupport::PumpUntil([&] { return service_.Requests().size() == 1; }, "first request");
    client_->GetOrder("WO-B", QStringLiteral("second"));
    // This handler is not removed; it lives for the rest of the test.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return completions.size() == 2; }, "both completions"));
    // Keyed by caller state, so the comparison does not depend on the order the completions
    // arrived in.
    QMap<QString, QString> replies;  // caller state -> order received
    for (const auto& c : completions) {
        ASSERT_TRUE(c.Reply);
        replies.insert(c.CallerState.toString(), c.Reply->OrderId);
    }
    EXPECT_EQ(replies, (QMap<QString, QString>{{"first", "WO-A"}, {"second", "WO-B"}}));
}

TEST_F(BackendServiceTest, CompletionWithoutHandlerIsDropped) {
    service_.Reply("GetOrder", Fixture("GetOrder-response.xml"));
    // The GetServiceMode reply is delayed by 500, so the GetOrder completion happens while no
    // GetOrder handler exists.
    service_.Reply("GetServiceMode", Fixture("GetServiceMode-response.xml"), 500);  // answered well after GetOrder
    client_->GetOrder("WO-1");  // nobody listens
    const auto mode = Complete(client_->GetServiceModeCompleted, [&] { client_->GetServiceMode(); });
    EXPECT_TRUE(mode.Reply);
    // The GetOrder request did go out; only its completion went unheard.
    ASSERT_EQ(service_.RequestsFor("GetOrder").size(), 1);

    // A handler added afterwards does not receive the dropped one.
    int late = 0;
    client_->GetOrderCompleted.Add([&](BackendService*, const service::GetOrderCompletion&) { ++late; });
    // Pending events are processed once more to show that a completion raised earlier is not
    // replayed to a handler added afterwards.
    testsupport::PumpEvents();
    EXPECT_EQ(late, 0);
}

// Handlers run in the order they were added, and a handler may remove itself while the event is
// being raised.
TEST_F(BackendServiceTest, HandlersRunInOrderAndCanBeRemoved) {
    service_.Reply("GetServiceMode", Fixture("GetServiceMode-response.xml"));
    QStringList calls;
    auto& event = client_->GetServiceModeCompleted;
    const int first = event.Add([&](BackendService*, const service::GetServiceModeCompletion&) { calls << "first"; });
    int second = 0;
    // second is assigned from Add's return value before any completion can run, so the lambda sees
    // the right id.
    second = event.Add([&](BackendService*, const service::GetServiceModeCompletion&) {
        calls << "second";
        event.Remove(second);  // removing itself while raised is safe
    });
    // The third handler still runs in the same raise after the second removes itself.
    event.Add([&](BackendService*, const service::GetServiceModeCompletion&) { calls << "third"; });
    client_->GetServiceMode();
    testsupport::PumpUntil([&] { return calls.size() == 3; }, "three handlers");
    EXPECT_EQ(calls, QStringList({"first", "second", "third"}));

    // After first is removed and second has removed itself, only the third handler is left for the
    // next call.
    event.Remove(first);
    calls.clear();
    client_->GetServiceMode();
    testsupport::PumpUntil([&] { return calls.size() == 1; }, "one handler");
    EXPECT_EQ(calls, QStringList({"third"}));
}

}  // namespace
