// The SOAP machinery against the local test service over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStringEncoder>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "Templates.h"
#include "TestService.h"
#include "platform/device/Config.h"
#include "platform/soap/Client.h"
#include "platform/soap/DataSet.h"
#include "platform/soap/Envelope.h"
#include "support/Pump.h"
#include "support/Settings.h"

namespace {

using testsupport::ConfigOverride;

// The service namespace as a QString. The client, every wrapper element and the expected
// SOAPAction all use it. The SOAPAction check expects it to be followed directly by the operation
// name, with nothing in between.
const QString kNs = QString::fromLatin1(testservice::kServiceNamespace);
// The SOAP 1.1 envelope namespace. The "no body" case uses it to build an envelope that declares
// the namespace but holds no Body.
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");


// Pairs a scripted local test service with a client aimed at it. The service must be declared
// before the client: members are initialised in declaration order, so `service.Url()` is ready
// when `client` is built.
struct Harness {
    testservice::TestService service;
    soap::Client client{service.Url(), kNs};

    // Makes one call and waits for its completion.
    soap::CallResult Call(const QString& operation, const soap::Node& body, const soap::Node* header = nullptr) {
        // Filled in by the completion callback. The pump loop below watches it to know the call is
        // done.
        std::optional<soap::CallResult> result;
        client.Call(operation, body, header, nullptr, [&](const soap::CallResult& r) { result = r; });
        // Runs the event loop until the callback has fired or the pump gives up. The string names
        // what was awaited when it gives up.
        testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("completion of ") + operation);
        // If the pump gave up, this returns a result carrying "no completion" instead of touching
        // an empty optional. A hung call then fails the test's assertions rather than crashing it.
        return result.value_or(soap::CallResult{QStringLiteral("no completion"), {}});
    }
};

// The operation's request element in the service namespace, with no children. Calls that need no
// arguments send just this.
soap::Node Wrapper(const QString& operation) { return soap::Node(operation, kNs); }

// One round trip checks two things: what the client writes on the wire, and how it turns the reply
// into a tree of nodes.
TEST(SoapClient, RequestOnTheWireAndReplyAsNodeTree) {
    Harness h;
    // The reply covers each case the reader must keep apart: padded text holding an escape, an
    // empty element, a nil element, CDATA, and an element with its own default namespace and a
    // prefixed attribute.
    h.service.Reply(QStringLiteral("GetThing"),
                    "<GetThingResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">\n"
                    "  <GetThingResult Kind=\"a\">\n"
                    "    <Name> Zh\xE5\xAE\xA4 &amp; co </Name>\n"
                    "    <Empty/>\n"
                    "    <Gone xsi:nil=\"true\"/>\n"
                    "    <Data><![CDATA[<raw>]]></Data>\n"
                    "    <Extra xmlns=\"urn:newer\" xmlns:n=\"urn:n\" n:flag=\"1\"><Deep>x</Deep><Deep/></Extra>\n"
                    "  </GetThingResult>\n"
                    "</GetThingResponse>");

    soap::Node body = Wrapper(QStringLiteral("GetThing"));
    // Holds `<`, `&` and double quotes. On the wire the first two are escaped and the quotes stay
    // literal, as the expected body below shows.
    body.AddChild(QStringLiteral("OrderId"), QStringLiteral("a<b & \"c\""));
    // Written as an empty element marked `xsi:nil="true"`.
    body.AddNilChild(QStringLiteral("Photo"));
    // `AddChild` without text returns a reference to the new child, so grandchildren can be added
    // under it.
    soap::Node& record = body.AddChild(QStringLiteral("Record"));
    record.AddChild(QStringLiteral("Count"), QStringLiteral("60"));
    // An empty namespace URI. The writer must emit `xmlns=""` so the element does not inherit the
    // service namespace of `Record`.
    record.AddChild(soap::Node(QStringLiteral("Unqualified"), QString(), QStringLiteral("u")));
    // The header element in the service namespace. It appears inside `soap:Header` declaring its
    // own default namespace.
    soap::Node header(QStringLiteral("ServiceSoapHeader"), kNs);
    header.AddChild(QStringLiteral("SessionId"), QStringLiteral("s1"));

    const soap::CallResult result = h.Call(QStringLiteral("GetThing"), body, &header);
    // `ASSERT` ends the test here on failure and prints the client's error text.
    ASSERT_TRUE(result.Succeeded()) << result.error.toStdString();

    // The reply, field by field: text kept as sent, empty apart from absent, unknown content kept.
    const soap::Node& reply = result.reply;
    EXPECT_EQ(reply.Name(), QStringLiteral("GetThingResponse"));
    EXPECT_EQ(reply.NamespaceUri(), kNs);
    const soap::Node* thing = reply.Child(QStringLiteral("GetThingResult"));
    ASSERT_NE(thing, nullptr);
    // Whitespace alone between child elements gives a null text, not an empty or whitespace
    // string.
    EXPECT_TRUE(thing->Text().isNull());  // indentation only
    EXPECT_EQ(thing->AttributeValue(QStringLiteral("Kind")), QStringLiteral("a"));
    // Leading and trailing spaces are kept as sent, and `&amp;` comes back as a single `&`.
    EXPECT_EQ(thing->ChildText(QStringLiteral("Name")), QString::fromUtf8(" Zh\xE5\xAE\xA4 & co "));
    EXPECT_EQ(thing->ChildText(QStringLiteral("Empty")), QStringLiteral(""));
    // An empty element gives an empty but non-null string. This is how it differs from a nil
    // element and from a missing one, both of which give null below.
    EXPECT_FALSE(thing->ChildText(QStringLiteral("Empty")).isNull());
    EXPECT_TRUE(thing->Child(QStringLiteral("Gone"))->IsNil());
    EXPECT_TRUE(thing->ChildText(QStringLiteral("Gone")).isNull());
    EXPECT_TRUE(thing->ChildText(QStringLiteral("Missing")).isNull());
    // CDATA content is returned as plain text, without its markers and without treating `<raw>` as
    // markup.
    EXPECT_EQ(thing->ChildText(QStringLiteral("Data")), QStringLiteral("<raw>"));
    const soap::Node* extra = thing->Child(QStringLiteral("Extra"));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->NamespaceUri(), QStringLiteral("urn:newer"));
    // A prefixed attribute is looked up by local name plus its namespace URI, not by its prefix.
    EXPECT_EQ(extra->AttributeValue(QStringLiteral("flag"), QStringLiteral("urn:n")), QStringLiteral("1"));
    EXPECT_EQ(extra->Children(QStringLiteral("Deep")).size(), 2);
    QStringList order;
    // `ChildNodes` lists elements in document order. Whitespace between them does not count as a
    // node.
    for (const soap::Node& child : thing->ChildNodes()) order.append(child.Name());
    EXPECT_EQ(order, QStringList({"Name", "Empty", "Gone", "Data", "Extra"}));

    // Unknown content written back reads back the same.
    soap::Node echo;
    QString error;
    // Writes the parsed node back out as an envelope with no header and reads it again. The `==`
    // comparison then checks that unknown namespaces, attributes and repeated children survive a
    // round trip.
    ASSERT_EQ(soap::ReadEnvelope(soap::WriteEnvelope(nullptr, *thing), &echo, &error), soap::ReadStatus::Ok);
    EXPECT_EQ(echo, *thing);

    // The request as sent.
    ASSERT_EQ(h.service.Requests().size(), 1);
    const testservice::Request& sent = h.service.Requests().first();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.path, QStringLiteral("/service"));
    // The SOAPAction header is the namespace and operation joined with nothing between, wrapped in
    // double quotes.
    EXPECT_EQ(sent.soapAction, "\"" + QString::fromLatin1(testservice::kServiceNamespace) + "GetThing\"");
    EXPECT_EQ(sent.Header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    // The body starts with the XML declaration naming utf-8.
    EXPECT_TRUE(sent.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // The header node is written inside `soap:Header` in compact form, with no indentation or
    // whitespace between elements.
    EXPECT_TRUE(sent.body.contains("<soap:Header><ServiceSoapHeader xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                                   "<SessionId>s1</SessionId></ServiceSoapHeader></soap:Header>"));
    EXPECT_TRUE(sent.body.contains("<soap:Body><GetThing xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\">"
                                   "<OrderId>a&lt;b &amp; \"c\"</OrderId><Photo xsi:nil=\"true\"/>"
                                   "<Record><Count>60</Count><Unqualified xmlns=\"\">u</Unqualified></Record>"
                                   "</GetThing></soap:Body>"))
        << sent.body.toStdString();
    // Reading the request body back must give a tree equal to the one the test built, so writer
    // and reader agree on every case used.
    soap::Node sentBody;
    ASSERT_EQ(soap::ReadEnvelope(sent.body, &sentBody, &error), soap::ReadStatus::Ok);
    EXPECT_EQ(sentBody, body);

    // Without a header there is no soap:Header at all.
    h.service.Reply(QStringLiteral("Other"), "<OtherResponse xmlns=\"" + QByteArray(testservice::kServiceNamespace) + "\"/>");
    EXPECT_TRUE(h.Call(QStringLiteral("Other"), Wrapper(QStringLiteral("Other"))).Succeeded());
    // The earlier call to GetThing is recorded separately, so this looks only at the request for
    // Other.
    EXPECT_FALSE(h.service.RequestsFor(QStringLiteral("Other")).first().body.contains("Header"));
}

// Each scripted failure must end in the callback with one exact message (or a known prefix) and
// with no valid reply.
TEST(SoapClient, EveryFailureReachesTheCallbackWithItsMessage) {
    const QByteArray envelopeStart = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    const QByteArray envelopeEnd = "</soap:Body></soap:Envelope>";
    const QByteArray good = testservice::TestService::Envelope("<OpResponse xmlns=\"urn:x\"><OpResult>ok</OpResult></OpResponse>");
    // 70 nested `<a>` elements inside the Body. The reader's limit is 64 levels, counting the
    // Envelope as the first.
    QByteArray deep = envelopeStart;
    for (int i = 0; i < 70; ++i) deep += "<a>";
    for (int i = 0; i < 70; ++i) deep += "</a>";
    deep += envelopeEnd;
    // Entities that expand tenfold per level. The reader must refuse it because it has a DTD at
    // all, before any expansion happens.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>" +
        envelopeStart + "<OpResponse>&lol3;</OpResponse>" + envelopeEnd;
    // Every "could not be read" message starts with this text, with the reason appended after it.
    const QString unreadable = QStringLiteral("The reply could not be read: ");

    // One scenario. `script` sets up how the service answers the call to Op. `error` is matched
    // whole, or only as a start when `prefix` is set.
    struct Case {
        const char* what;
        std::function<void(testservice::TestService&)> script;
        QString error;      // the whole message, or its start when `prefix`
        bool prefix = false;
    };
    // Faults carry the service's own text whatever the HTTP status. HTTP errors without a fault,
    // or with a non-fault envelope, give the status line. Every other case states its reason.
    const QList<Case> cases = {
        {"fault with HTTP 500", [](auto& s) { s.Fault("Op", "Order 7 was not found."); }, "Order 7 was not found."},
        {"fault with HTTP 200", [](auto& s) { s.Fault("Op", "Signed out", 200); }, "Signed out"},
        {"fault without text", [](auto& s) { s.Fault("Op", ""); }, "The service reported a fault without a message."},
        {"HTTP 500 without fault", [](auto& s) { s.HttpStatus("Op", 500, "oops"); }, "HTTP 500 Internal Server Error"},
        {"HTTP 404 with an envelope", [&](auto& s) { s.HttpStatus("Op", 404, good, "text/xml"); }, "HTTP 404 Not Found"},
        {"stall", [](auto& s) { s.Stall("Op"); }, "The request timed out."},
        {"malformed", [&](auto& s) { s.Raw("Op", envelopeStart + "<a></b>" + envelopeEnd); }, unreadable, true},
        {"truncated", [&](auto& s) { s.Raw("Op", good.left(good.size() - 20)); }, unreadable, true},
        {"empty", [](auto& s) { s.Raw("Op", ""); }, unreadable, true},
        {"not XML", [](auto& s) { s.Raw("Op", "<html><body>Gateway</body></html>", "text/html"); },
         unreadable + "it is not a SOAP envelope."},
        {"SOAP 1.2 envelope",
         [](auto& s) {
             // A SOAP 1.2 envelope namespace. It is refused as not SOAP 1.1 rather than read.
             s.Raw("Op", "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><r/></e:Body></e:Envelope>");
         },
         unreadable + "it is not a SOAP 1.1 envelope."},
        {"no body", [&](auto& s) { s.Raw("Op", "<soap:Envelope xmlns:soap=\"" + kEnvelopeNs.toUtf8() + "\"/>"); },
         unreadable + "the envelope has no body."},
        {"empty body", [&](auto& s) { s.Raw("Op", envelopeStart + envelopeEnd); }, unreadable + "the SOAP body is empty."},
        {"billion laughs", [&](auto& s) { s.Raw("Op", laughs); }, unreadable + "it contains a document type declaration."},
        {"deep nesting", [&](auto& s) { s.Raw("Op", deep); }, unreadable + "its elements are nested deeper than 64 levels."},
        {"5 MB over a 1 MB limit", [&](auto& s) { s.Raw("Op", envelopeStart + QByteArray(5 << 20, 'x') + envelopeEnd); },
         "The reply is too large."},
    };

    // A one-second idle timeout lets the stall case end quickly. The 1 MB reply limit is what the
    // 5 MB case exceeds.
    const ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    const ConfigOverride limit(QStringLiteral("soap-max-reply-bytes"), QString::number(1 << 20));
    // Each case gets a fresh harness, so one case's script never answers another case's call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        c.script(h.service);
        const soap::CallResult result = h.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")));
        if (c.prefix) {
            // For prefix cases the message must also be longer than the prefix. An empty reason
            // after the prefix therefore fails.
            EXPECT_TRUE(result.error.startsWith(c.error) && result.error.size() > c.error.size())
                << result.error.toStdString();
        } else {
            EXPECT_EQ(result.error, c.error);
        }
        // A failed call never carries a valid reply, whatever the failure.
        EXPECT_FALSE(result.reply.IsValid());
    }
}

// Replies within the byte limit that would make the reader's work or memory unbounded: refused before
// the XML reader sees them, or read on a worker thread, never on the main thread.
TEST(SoapClient, WorstRepliesWithinTheLimitsAreRefusedOrReadAwayFromTheWindow) {
    // Every reply below fits under the byte limit. What they test is the reader's limits on
    // attributes, namespaces, DTDs, element count and memory per byte.
    const QByteArray start = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    const QByteArray end = "</soap:Body></soap:Envelope>";
    // Concatenates `piece(0)` through `piece(n-1)`. With n = 3 and a piece of " a" plus the index,
    // this gives " a0 a1 a2".
    const auto repeat = [](int n, const std::function<QByteArray(int)>& piece) {
        QByteArray out;
        for (int i = 0; i < n; ++i) out += piece(i);
        return out;
    };
    // 200000 attributes on one element, against a cap of 64 per element.
    const QByteArray wideTag =
        start + "<OpResponse" + repeat(200000, [](int i) { return " a" + QByteArray::number(i) + "=\"\""; }) + "/>" + end;
    // 20000 elements with 60 attributes each. Each element is under the cap of 64, but together
    // they make 20000 elements plus 1200000 attributes, over the 1000000 total.
    const QByteArray attributeHeavy =
        start + "<OpResponse>" +
        repeat(20000, [&](int) { return "<r" + repeat(60, [](int i) { return " a" + QByteArray::number(i) + "=\"1\""; }) + "/>"; }) +
        "</OpResponse>" + end;
    // 200000 attribute-list declarations inside a DTD. The reader refuses it for the DTD alone.
    const QByteArray attributeList =
        "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [" +
        repeat(200000, [](int i) { return "<!ATTLIST e a" + QByteArray::number(i) + " CDATA #IMPLIED>"; }) + "]>" + start +
        "<OpResponse/>" + end;
    // 40 nested levels of 50 declarations each (none over the attribute cap), around 200000 elements.
    const QByteArray namespaces =
        start + "<OpResponse>" + repeat(40, [&](int level) {
            return "<n" + repeat(50, [level](int i) {
                       // Numbers each prefix `level * 50 + i`, so names never repeat across
                       // levels. For example, level 2 and i = 3 give n103.
                       const QByteArray n = QByteArray::number(level * 50 + i);
                       return " xmlns:n" + n + "=\"urn:" + n + "\"";
                   }) + ">";
        }) +
        repeat(200000, [](int) { return QByteArray("<n0:x/>"); }) + repeat(40, [](int) { return QByteArray("</n>"); }) +
        "</OpResponse>" + end;
    // Units of `digits` digits each: one digit makes an 8-byte element, five a 12-byte one.
    const auto units = [&](int n, int digits) {
        // Each unit is `<u>`, then the digit `i % 10` written `digits` times, then `</u>`. That
        // makes 3 + digits + 4 bytes: 8 for one digit, 12 for five.
        return start + "<OpResponse>" +
               repeat(n, [digits](int i) { return "<u>" + QByteArray::number(i % 10).repeated(digits) + "</u>"; }) +
               "</OpResponse>" + end;
    };
    // Nil marks and namespace declarations are no attributes of the tree: they cost nothing extra.
    const QByteArray nils = start + "<OpResponse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
                            QByteArray("<s xsi:nil=\"true\"/>").repeated(200000) + "</OpResponse>" + end;
    const QString unreadable = QStringLiteral("The reply could not be read: ");
    // An expected error of null means the reply must be read. `children` is then the expected
    // number of children of the response element.
    const struct {
        const char* what;
        QByteArray reply;
        QString error;  // null: read
        size_t children = 0;
    } cases[] = {
        {"200000 attributes on one tag", wideTag, unreadable + "an element has more than 64 attributes."},
        {"attribute-heavy elements", attributeHeavy, unreadable + "it holds more than 1000000 elements and attributes."},
        {"huge attribute list in a DTD", attributeList, unreadable + "it contains a document type declaration."},
        {"2000 namespaces in scope", namespaces, unreadable + "it declares more than 64 namespaces in one scope."},
        {"a million units", units(1000000, 5), unreadable + "it holds more than 1000000 elements and attributes."},
        {"tiny units under the node limit", units(999000, 1),
         unreadable + "it holds too many elements for its size (read, they would take more than eight times its size in memory)."},
        {"just under both limits", units(999000, 5), QString(), 999000},
        {"200000 nil elements", nils, QString(), 200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must stay under the byte limit, so a refusal comes from the structural checks
        // and never from size.
        ASSERT_LT(c.reply.size(), soap::MaxReplyBytes());
        Harness h;
        h.service.Raw(QStringLiteral("Op"), c.reply);
        std::optional<soap::CallResult> result;
        bool readOnMainThread = true, done = false;
        // The result callback records which thread runs it. The test waits on the last callable,
        // which only sets `done`.
        h.client.Call(
            QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
            [&](soap::CallResult&& r) {
                // `qApp->thread()` is the main thread, so true here means the reply was read on
                // the main thread.
                readOnMainThread = QThread::currentThread() == qApp->thread();
                result = std::move(r);
            },
            [&] { done = true; });
        // The 60-second budget allows for replies of several megabytes.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }, QStringLiteral("completion"), 60000));
        ASSERT_TRUE(result.has_value());
        // Refusals as well as successful reads must be handled away from the main thread.
        EXPECT_FALSE(readOnMainThread);
        EXPECT_EQ(result->error, c.error);
        if (c.error.isNull()) {
            // The tree has exactly as many children as elements in the reply, for example 999000
            // units.
            EXPECT_EQ(result->reply.ChildNodes().size(), c.children);
        }
    }
}

// Answers every request with one raw HTTP response.
class RawHttpServer : public QTcpServer {
public:
    // Listens on a port the system picks on the loopback address, and captures the fixed response
    // by value. On each burst of incoming data it discards the request, writes the response and
    // asks to disconnect once the write has gone out.
    explicit RawHttpServer(const QByteArray& response) {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this, response] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, response] {
                    socket->readAll();
                    socket->write(response);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The URL to give a client, using the port the system picked.
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/service").arg(serverPort())); }
};

// For each redirect status the call fails with that status's message. The service named in
// Location never receives a request, so the client does not follow the redirect.
TEST(SoapClient, RedirectionFailsAndNothingGoesToTheNamedAddress) {
    // Each status string starts with its three-digit code, which `left(3).toInt()` turns into 302,
    // 307 or 308 for the expected message.
    for (const QByteArray status : {"302 Found", "307 Temporary Redirect", "308 Permanent Redirect"}) {
        SCOPED_TRACE(status.toStdString());
        testservice::TestService elsewhere;  // "another host"
        elsewhere.Reply(QStringLiteral("Op"), "<OpResponse><OpResult>taken</OpResult></OpResponse>");
        RawHttpServer redirecting("HTTP/1.1 " + status + "\r\nLocation: " + elsewhere.Url().toEncoded() +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        soap::Client client(redirecting.Url(), kNs);
        std::optional<soap::CallResult> result;
        client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                    [&](const soap::CallResult& r) { result = r; });
        ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("completion")));
        EXPECT_EQ(result->error, soap::messages::Redirected(status.left(3).toInt()));
        EXPECT_FALSE(result->reply.IsValid());
        // Gives any request the client might still send to the other address time to arrive before
        // checking that none did.
        testsupport::PumpEvents();
        EXPECT_TRUE(elsewhere.Requests().isEmpty());
    }
}

// The idle timeout alone never fires here. Only the two-second deadline on the whole call ends it.
TEST(SoapClient, ReplyThatTricklesEndsAtTheDeadline) {
    const ConfigOverride idle(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    const ConfigOverride deadline(QStringLiteral("http-deadline-seconds"), QStringLiteral("2"));
    // Headers at once, then one byte of the body every 200 ms: never idle for a second.
    QTcpServer trickling;
    ASSERT_TRUE(trickling.listen(QHostAddress::LocalHost, 0));
    // Headers go out at once and announce 100000 body bytes. One space follows every 200 ms, which
    // would take 20000 seconds to finish and never leaves the connection quiet for a second.
    QObject::connect(&trickling, &QTcpServer::newConnection, &trickling, [&] {
        while (QTcpSocket* socket = trickling.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The socket property makes the headers and the drip timer start only once per
                // connection, even if more request data arrives later.
                if (socket->property("answering").toBool()) return;
                socket->setProperty("answering", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n");
                // The timer is parented to the socket, so it is deleted along with the socket.
                auto* drip = new QTimer(socket);
                QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                drip->start(200);
            });
        }
    });
    soap::Client client(QUrl(QStringLiteral("http://127.0.0.1:%1/service").arg(trickling.serverPort())), kNs);
    std::optional<soap::CallResult> result;
    client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                [&](const soap::CallResult& r) { result = r; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("the deadline")));
    EXPECT_EQ(result->error, soap::messages::TimedOut());
}

// Plain http to any host other than this computer is refused before sending, unless the
// allow-plain-http setting is on. The one-second timeout keeps the allowed case short.
TEST(SoapClient, PlainHttpGoesToThisComputerOnlyUnlessAllowed) {
    const ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    const auto call = [](const QString& url) {
        soap::Client client{QUrl(url), kNs};
        std::optional<soap::CallResult> result;
        client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                    [&](const soap::CallResult& r) { result = r; });
        testsupport::PumpUntil([&] { return result.has_value(); }, url);
        // A null string either means success or means the call never completed within the pump's
        // wait.
        return result ? result->error : QString();
    };
    // 192.0.2.1 is a documentation address: a call that was sent there fails otherwise.
    EXPECT_EQ(call(QStringLiteral("http://192.0.2.1:8731/service")), soap::messages::PlainHttpRefused());
    // The scheme is matched regardless of case, so upper-case HTTP is refused as well.
    EXPECT_EQ(call(QStringLiteral("HTTP://service.example/service")), soap::messages::PlainHttpRefused());
    {
        const ConfigOverride allowed(QStringLiteral("allow-plain-http"), QStringLiteral("yes"));
        // With plain http allowed, the call is sent and fails in some other way, since nothing
        // answers at that address.
        const QString error = call(QStringLiteral("http://192.0.2.1:8731/service"));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_NE(error, soap::messages::PlainHttpRefused());
    }
    testservice::TestService local;
    local.Reply(QStringLiteral("Op"), "<OpResponse/>");
    // Loopback is accepted both by address and by the name localhost.
    EXPECT_EQ(call(local.Url().toString()), QString());
    EXPECT_EQ(call(QStringLiteral("http://localhost:%1/service").arg(local.Port())), QString());
}

// A body labelled gzip that is not gzip must fail as unreadable, with a reason about
// decompression.
TEST(SoapClient, ABodyThatCannotBeDecompressedSaysWhy) {
    const QByteArray garbage = "this is not gzip at all, not even close";
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nContent-Length: " +
                         QByteArray::number(garbage.size()) + "\r\nConnection: close\r\n\r\n" + garbage);
    soap::Client client(server.Url(), kNs);
    std::optional<soap::CallResult> result;
    client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                [&](const soap::CallResult& r) { result = r; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("completion")));
    EXPECT_TRUE(result->error.startsWith(QStringLiteral("The reply could not be read: "))) << result->error.toStdString();
    // Searching for "ecompress" matches the reason whether it begins with a capital or a
    // lower-case d.
    EXPECT_TRUE(result->error.contains(QStringLiteral("ecompress"))) << result->error.toStdString();
}

// Answers every request with `body` in chunked transfer coding, so the reply states no length, and
// deflate-compressed when asked, so what arrives grows as it is read. It hands over one piece of
// `piece` bytes (of the body as sent) every `intervalMs` milliseconds, once the last one has gone, and
// notes how much it handed over before the client hung up.
class ChunkedServer : public QTcpServer {
public:
    // `qCompress` output begins with a 4-byte length. Dropping it leaves the zlib stream that the
    // deflate content coding carries. Level 1 is the fastest compression.
    ChunkedServer(const QByteArray& body, bool deflate, qsizetype piece = 1 << 30, int intervalMs = 0)
        : sending_(deflate ? qCompress(body, 1).mid(4) : body) {  // qCompress puts its own length first
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this, deflate, piece, intervalMs] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Set once the client has closed its end. Tests wait on this before reading
                // `Sent()`.
                connect(socket, &QTcpSocket::disconnected, this, [this] { closed_ = true; });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, deflate, piece, intervalMs] {
                    socket->readAll();
                    // `answering_` belongs to the server, not the socket. Only the first request
                    // on the first connection is ever answered.
                    if (std::exchange(answering_, true)) return;
                    socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n") +
                                  (deflate ? "Content-Encoding: deflate\r\n" : "") +
                                  "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
                    // Each timer tick sends one chunk. The default piece of 1 GiB sends the whole
                    // body in one chunk, and an interval of 0 fires on every pass of the event
                    // loop.
                    auto* pace = new QTimer(socket);
                    connect(pace, &QTimer::timeout, socket, [this, socket, piece, pace] {
                        // Once the client has gone, the timer stops so nothing more is written or
                        // counted.
                        if (socket->state() != QAbstractSocket::ConnectedState) {
                            pace->stop();
                            return;
                        }
                        // While the last chunk is still waiting to be written, nothing is added.
                        // `sent_` therefore counts only what the client has actually taken.
                        if (socket->bytesToWrite() > 0) return;
                        const QByteArray next = sending_.mid(sent_, piece);
                        sent_ += next.size();
                        // A chunk is its size in hexadecimal, CRLF, the data and CRLF. For
                        // example, a 65536-byte piece is announced as "10000".
                        socket->write(QByteArray::number(next.size(), 16) + "\r\n" + next + "\r\n");
                        if (sent_ < sending_.size()) return;
                        // A zero-size chunk ends the chunked body.
                        socket->write("0\r\n\r\n");
                        pace->stop();
                    });
                    pace->start(intervalMs);
                });
            }
        });
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/service").arg(serverPort())); }
    // The length of the body as sent, compressed when deflate is on.
    qsizetype Total() const { return sending_.size(); }
    qsizetype Sent() const { return sent_; }
    bool ClientClosed() const { return closed_; }

private:
    QByteArray sending_;
    qsizetype sent_ = 0;
    bool answering_ = false;
    bool closed_ = false;
};

// Makes one call to Op on a fresh client pointed at `url`. It waits up to 60 seconds and returns
// "no completion" if nothing arrived.
soap::CallResult CallAt(const QUrl& url) {
    soap::Client client(url, kNs);
    std::optional<soap::CallResult> result;
    client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                [&](const soap::CallResult& r) { result = r; });
    testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("completion"), 60000);
    return result.value_or(soap::CallResult{QStringLiteral("no completion"), {}});
}

// A reply of `size` bytes: an envelope whose response holds one text of x's.
QByteArray ReplyOfSize(qsizetype size) {
    // The envelope with an empty result, measured to find how much filler is needed.
    const QByteArray frame = testservice::TestService::Envelope("<OpResponse><OpResult></OpResult></OpResponse>");
    // The filler makes the whole reply exactly `size` bytes whenever `size` is at least the empty
    // frame. For example, a 200-byte frame and a size of 1000 give 800 x's.
    const QByteArray fill(qMax<qsizetype>(0, size - frame.size()), 'x');
    return testservice::TestService::Envelope("<OpResponse><OpResult>" + fill + "</OpResult></OpResponse>");
}

// What is read is held whole in memory: a reply that does not say how long it is must be cut off while
// it arrives, not taken in full and refused afterwards.
TEST(SoapClient, AReplyOfUnstatedLengthIsStoppedDuringTheDownloadAtTheLimit) {
    // 1 MB reply limit, against a body of over 32 MB.
    const qint64 limit = 1 << 20;
    const ConfigOverride maxReply(QStringLiteral("soap-max-reply-bytes"), QString::number(limit));
    // Elements of counted text: it compresses, but not so far that the network layer's own guard
    // against compression bombs would stop it first.
    QByteArray units;
    // Multiplying by 7919 makes the numbers differ from element to element, which keeps the
    // deflated stream from shrinking too far.
    for (int i = 0; units.size() < 32 * limit; ++i) units += "<u>" + QByteArray::number(qint64(i) * 7919) + "</u>";
    const QByteArray body = testservice::TestService::Envelope("<OpResponse>" + units + "</OpResponse>");
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflate, chunked" : "chunked");
        // Pieces of 64 KiB every 5 ms, sent plainly and then deflated. Neither way states a
        // length.
        ChunkedServer server(body, deflate, 64 * 1024, 5);
        EXPECT_EQ(CallAt(server.Url()).error, soap::messages::TooLarge());
        // `Sent()` is only final once the client has hung up and the pacing timer has stopped.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return server.ClientClosed(); }, QStringLiteral("the client hung up")));
        // Stopped near the limit: the most that can be on its way besides is a few pieces.
        EXPECT_LT(server.Sent(), server.Total() / 4) << server.Sent() << " of " << server.Total();
    }
}

// Each way of delivering a reply (stated length, chunked, deflated) reads a reply exactly at the
// limit and refuses one a single byte over. The depth limit is checked the same way, at 64 levels
// and at 65.
TEST(SoapClient, SizeAndDepthLimitsReadWhatIsAtTheLimitAndRefuseOneMore) {
    const qint64 limit = 256 * 1024;
    const ConfigOverride maxReply(QStringLiteral("soap-max-reply-bytes"), QString::number(limit));
    // Nested to `levels` levels, the envelope counting as the first.
    const auto nested = [](int levels) {
        // Envelope, Body and OpResponse take three of the levels, so 64 levels need 61 `<a>`
        // elements.
        const int inner = levels - 3;  // Envelope, Body, OpResponse
        return testservice::TestService::Envelope("<OpResponse>" + QByteArray("<a>").repeated(inner) +
                                                  QByteArray("</a>").repeated(inner) + "</OpResponse>");
    };
    // Confirms the filler arithmetic: a reply built for the limit is exactly the limit in size.
    ASSERT_EQ(ReplyOfSize(limit).size(), limit);
    const QString tooDeep = QStringLiteral("The reply could not be read: its elements are nested deeper than 64 levels.");
    enum class Way { StatedLength, Chunked, Deflated };
    const struct {
        const char* what;
        QByteArray reply;
        Way way;
        QString error;  // null: read
    } cases[] = {
        {"size at the limit, stated", ReplyOfSize(limit), Way::StatedLength, QString()},
        {"one byte more, stated", ReplyOfSize(limit + 1), Way::StatedLength, soap::messages::TooLarge()},
        {"size at the limit, chunked", ReplyOfSize(limit), Way::Chunked, QString()},
        {"one byte more, chunked", ReplyOfSize(limit + 1), Way::Chunked, soap::messages::TooLarge()},
        {"size at the limit once inflated", ReplyOfSize(limit), Way::Deflated, QString()},
        {"one byte more once inflated", ReplyOfSize(limit + 1), Way::Deflated, soap::messages::TooLarge()},
        {"64 levels", nested(64), Way::StatedLength, QString()},
        {"65 levels", nested(65), Way::StatedLength, tooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        soap::CallResult result;
        // Stated-length cases go through the test service. The others go through `ChunkedServer`,
        // which states no length, compressed in the deflated cases.
        if (c.way == Way::StatedLength) {
            Harness h;
            h.service.Raw(QStringLiteral("Op"), c.reply);
            result = h.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")));
        } else {
            ChunkedServer server(c.reply, c.way == Way::Deflated);
            result = CallAt(server.Url());
        }
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.reply.IsValid(), c.error.isNull());
        if (c.error.isNull()) {
            // `replyBytes` is the size of the reply as sent before compression, so even the
            // deflated case must report the full size.
            EXPECT_EQ(result.replyBytes, c.reply.size());
        }
    }
}

// The reply is read on a worker thread, which reads no setting: the limit is the one the call started with.
TEST(SoapClient, ACallKeepsTheReplyLimitItStartedWith) {
    // A 1000-byte reply is scripted, and the limit is then lowered to 100 only after the call has
    // started.
    Harness h;
    h.service.Raw(QStringLiteral("Op"), ReplyOfSize(1000));
    std::optional<soap::CallResult> result;
    h.client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                  [&](const soap::CallResult& r) { result = r; });
    // The lower limit stays set until the end of the test, while the reply is read. The call must
    // still succeed, because it uses the limit it had when it started.
    const ConfigOverride lowered(QStringLiteral("soap-max-reply-bytes"), QStringLiteral("100"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("completion")));
    EXPECT_TRUE(result->Succeeded()) << result->error.toStdString();
    EXPECT_EQ(result->replyBytes, 1000);
}

TEST(SoapClient, RefusedConnectionGivesTheTransportMessage) {
    // Listening and then closing frees a port on which nothing listens, so the connection is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    soap::Client client(QUrl(QStringLiteral("http://127.0.0.1:%1/service").arg(port)), kNs);
    std::optional<soap::CallResult> result;
    client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                [&](const soap::CallResult& r) { result = r; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("refusal")));
    // The transport's own text is passed through unchanged as the error.
    EXPECT_EQ(result->error, QStringLiteral("Connection refused"));
}

TEST(SoapEnvelope, ReaderRefusesWhatIsOverTheLimitBeforeParsing) {
    // The reader itself applies the reply limit setting, even with no client involved.
    const ConfigOverride limit(QStringLiteral("soap-max-reply-bytes"), QStringLiteral("100"));
    soap::Node node;
    QString error;
    const QByteArray reply = testservice::TestService::Envelope("<R>" + QByteArray(200, 'x') + "</R>");
    EXPECT_EQ(soap::ReadEnvelope(reply, &node, &error), soap::ReadStatus::Unreadable);
    EXPECT_EQ(error, QStringLiteral("The reply is too large."));
}

// The reader takes a reply in pieces: characters of every width and escapes land on the seams.
TEST(SoapEnvelope, ALongReplyReadsWholeInUtf8AndUtf16) {
    QString text, escaped;
    for (int i = 0; i < 40000; ++i) {
        text += QStringLiteral("a\u6E29\U0001D11E&<");
        escaped += QStringLiteral("a\u6E29\U0001D11E&amp;&lt;");
    }
    const auto document = [&](const QString& encoding) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>"
                              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                              "<R><t>%2</t><t>end</t></R></soap:Body></soap:Envelope>")
            .arg(encoding, escaped);
    };
    // UTF-16 little-endian with a byte order mark, matching the encoding named in the declaration.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray replies[] = {document(QStringLiteral("utf-8")).toUtf8(), utf16(document(QStringLiteral("utf-16")))};
    for (const QByteArray& reply : replies) {
        soap::Node node;
        QString error;
        // `node` is the body's first element, R, whose two `t` children hold the long text and
        // "end".
        ASSERT_EQ(soap::ReadEnvelope(reply, &node, &error), soap::ReadStatus::Ok) << error.toStdString();
        ASSERT_EQ(node.ChildNodes().size(), 2u);
        // `==` inside `EXPECT_TRUE` reports only true or false, rather than printing two strings
        // of 240000 UTF-16 units on failure.
        EXPECT_TRUE(node.ChildNodes()[0].Text() == text);
        EXPECT_EQ(node.ChildNodes()[1].Text(), QStringLiteral("end"));
    }
}

TEST(SoapClient, OverlappingCallsEachReachTheirOwnCallback) {
    Harness h;
    // Two answers are queued for Op in order. The first is held back by the third argument, so the
    // second call completes first.
    h.service.Reply(QStringLiteral("Op"), "<OpResponse><OpResult>first</OpResult></OpResponse>", 400);
    h.service.Reply(QStringLiteral("Op"), "<OpResponse><OpResult>second</OpResult></OpResponse>");
    QStringList log;
    for (const QString& caller : {QStringLiteral("one"), QStringLiteral("two")}) {
        h.client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                      [&log, caller](const soap::CallResult& r) {
                          log.append(caller + QLatin1Char(':') + r.reply.ChildText(QStringLiteral("OpResult")));
                      });
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return log.size() == 2; }, QStringLiteral("both completions")));
    // Each callback got its own reply even though the calls finished in reverse order.
    EXPECT_EQ(log, QStringList({"two:second", "one:first"}));
}

TEST(SoapClient, CompletionForADestroyedContextIsDropped) {
    Harness h;
    // Gone's reply comes before Kept's, so once Kept has completed, Gone's reply has had time to
    // arrive as well.
    h.service.Reply(QStringLiteral("Gone"), "<GoneResponse/>", 100);
    h.service.Reply(QStringLiteral("Kept"), "<KeptResponse/>", 400);
    auto* screen = new QObject;
    bool goneCalled = false, keptCalled = false;
    h.client.Call(QStringLiteral("Gone"), Wrapper(QStringLiteral("Gone")), nullptr, screen,
                  [&](const soap::CallResult&) { goneCalled = true; });
    QObject keeper;
    h.client.Call(QStringLiteral("Kept"), Wrapper(QStringLiteral("Kept")), nullptr, &keeper,
                  [&](const soap::CallResult&) { keptCalled = true; });
    // Deleting the context object before its reply arrives must stop its callback from running.
    delete screen;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return keptCalled; }, QStringLiteral("the later completion")));
    EXPECT_FALSE(goneCalled);
}

TEST(SoapClient, AFinishedCallKeepsNothingOfItsCaller) {
    // Nothing of a call (its timers, its completion and what that holds) outlives it: a screen's
    // reply data would otherwise stay in memory, and every later call would pay for the old timers.
    Harness h;
    h.service.Reply(QStringLiteral("Op"), "<OpResponse/>");
    // The callback holds a copy of this pointer. Once the test drops its own copy, `watch` expires
    // only when the client releases the callback.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    bool done = false;
    h.client.Call(QStringLiteral("Op"), Wrapper(QStringLiteral("Op")), nullptr, nullptr,
                  [&done, held](const soap::CallResult&) { done = true; });
    held.reset();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }, QStringLiteral("the completion")));
    // Waits up to 2000 for the client to release everything it held for the finished call.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return watch.expired(); }, QStringLiteral("the call let go"), 2000));
}

TEST(SoapDataSet, ReadsTheRowsOfTheFirstTableByColumnName) {
    // `WO_SOURCE_DIR` is the source tree's path, so the fixture is found without depending on the
    // working directory.
    QFile fixture(QStringLiteral(WO_SOURCE_DIR "/tests/fixtures/dataset-codes.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    Harness h;
    h.service.Reply(QStringLiteral("GetItemCodes"), fixture.readAll());
    const soap::CallResult result = h.Call(QStringLiteral("GetItemCodes"), Wrapper(QStringLiteral("GetItemCodes")));
    ASSERT_TRUE(result.Succeeded()) << result.error.toStdString();
    const soap::Node* data = result.reply.Child(QStringLiteral("GetItemCodesResult"));
    ASSERT_NE(data, nullptr);

    // Reads every table from the result element. The fixture holds one, named Table, with three
    // rows.
    const soap::DataSet set = soap::DataSet::Read(*data);
    ASSERT_EQ(set.Tables().size(), 1);
    const soap::DataSet::Table& table = set.Tables().first();
    EXPECT_EQ(table.name, QStringLiteral("Table"));
    ASSERT_EQ(table.rows.size(), 3);
    QStringList cells;
    for (const auto& row : table.rows) {
        for (const char* column : {"Level", "Code", "Name", "ParentCode"}) {
            // `Cell` gives null for a column the row lacks, shown here as `<absent>`, and an empty
            // string for an empty cell.
            const QString cell = row.Cell(QString::fromLatin1(column));
            cells.append(cell.isNull() ? QStringLiteral("<absent>") : cell);
        }
    }
    // Cell text is kept as sent, including its leading and trailing spaces.
    EXPECT_EQ(cells, QStringList({"1", "A", QString::fromUtf8("  室内机  "), "<absent>",  //
                                  "2", "A01", "Fan motor", "A",                        //
                                  "2", "A02", "", "A"}));

    // Rows of several names form tables in order of first appearance; no diffgram, no tables.
    soap::Node mixed(QStringLiteral("R"));
    // A diffgram node in the diffgram namespace, with NewDataSet holding rows named B, A, B. The
    // namespace constant is UTF-16, hence `fromUtf16`.
    soap::Node diffgram(QStringLiteral("diffgram"), QString::fromUtf16(soap::kDiffgramNamespace));
    soap::Node& rows = diffgram.AddChild(QStringLiteral("NewDataSet"));
    for (const char* name : {"B", "A", "B"}) rows.AddChild(QString::fromLatin1(name));
    mixed.AddChild(diffgram);
    // Rows are grouped by element name in order of first appearance: B with two rows, then A with
    // one.
    const soap::DataSet two = soap::DataSet::Read(mixed);
    ASSERT_EQ(two.Tables().size(), 2);
    EXPECT_EQ(two.Tables()[0].name, QStringLiteral("B"));
    EXPECT_EQ(two.Tables()[0].rows.size(), 2);
    EXPECT_EQ(two.Tables()[1].name, QStringLiteral("A"));
    // A node with no diffgram child yields no tables at all, rather than an error.
    EXPECT_TRUE(soap::DataSet::Read(soap::Node(QStringLiteral("R"))).Tables().isEmpty());
}

}  // namespace
