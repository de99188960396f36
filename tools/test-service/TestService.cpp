/*
 * Runs a local HTTP server that records each request and answers it. Handle turns the Qt request
 * into a Request (method, path, query, headers, body, the operation taken from SOAPAction and the
 * body's wrapper name), appends it to requests_, then dispatches by exact path to an added route,
 * the SOAP endpoint or a 404. At the SOAP endpoint a held operation queues a closure that works
 * out its answer only when LetGo runs it; otherwise AnswerSoap takes the next scripted Response,
 * falling back to the unscripted handler. Send writes the answer now or after a delay, or keeps
 * the connection open unanswered.
 */
#include "TestService.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include "Templates.h"

namespace testservice {

namespace {

constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";

// Gives Request.method a plain HTTP token; any method not listed here becomes "UNKNOWN".
QByteArray MethodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Head: return "HEAD";
        case QHttpServerRequest::Method::Options: return "OPTIONS";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        case QHttpServerRequest::Method::Connect: return "CONNECT";
        case QHttpServerRequest::Method::Trace: return "TRACE";
        default: return "UNKNOWN";
    }
}

// The local name of the first element inside soap:Body, or null.
QString WrapperName(const QByteArray& body) {
    // Counts element depth, so Envelope is depth 1, Body depth 2 and the wrapper depth 3: for
    // <soap:Envelope><soap:Body><GetItems> this returns "GetItems". A soap:Header before the Body
    // sets inBody false, so its children are skipped. Malformed XML ends the loop and gives null.
    QXmlStreamReader xml(body);
    int depth = 0;
    bool inBody = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // A body with a document type declaration yields no wrapper name at all.
        if (token == QXmlStreamReader::DTD) return QString();
        if (token == QXmlStreamReader::EndElement) --depth;
        if (token != QXmlStreamReader::StartElement) continue;
        ++depth;
        if (depth == 2) inBody = xml.name() == u"Body" && xml.namespaceUri() == QStringView(kEnvelopeNamespace);
        if (depth == 3 && inBody) return xml.name().toString();
    }
    return QString();
}

// The operation a SOAPAction names: its last '/' segment, quotes dropped.
QString ActionOperation(const QString& soapAction) {
    QString action = soapAction.trimmed();
    if (action.startsWith(QLatin1Char('"'))) action.remove(0, 1);
    if (action.endsWith(QLatin1Char('"'))) action.chop(1);
    return action.mid(action.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Fixed order: fault, empty result, 504, stall; every answer gets the same handledFirst.
QList<UnclearAnswer> UnclearAnswers(const QString& operation, const QString& cancelledFault, bool handled) {
    QList<UnclearAnswer> answers(4);
    answers[0].what = QStringLiteral("cancelled");
    answers[0].response.status = 500;
    answers[0].response.body = TestService::FaultEnvelope(cancelledFault);
    answers[1].what = QStringLiteral("without a result");
    // The status stays the default 200, with the response element but no <OpResult>.
    answers[1].response.body = TestService::Envelope(templates::ResultBody(operation, QString()));
    answers[2].what = QStringLiteral("gateway time-out");
    answers[2].response.status = 504;
    answers[2].response.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    answers[2].response.body = QByteArrayLiteral("Gateway Timeout");
    answers[3].what = QStringLiteral("no answer");
    answers[3].response.stall = true;
    for (UnclearAnswer& answer : answers) answer.response.handledFirst = handled;
    return answers;
}

// Scans in arrival order, so the first of duplicate headers wins; the null result lets Handle tell
// an absent SOAPAction from an empty one.
QByteArray Request::Header(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
    }
    return QByteArray();
}

TestService::TestService(QObject* parent, quint16 port)
    : QObject(parent), server_(std::make_unique<QHttpServer>()) {
    // No routes are registered on the QHttpServer itself, so every request reaches Handle, which
    // does its own path dispatch.
    server_->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        Handle(request, std::move(responder));
    });
    // listen gives 0 on failure, which Port() then reports.
    port_ = server_->listen(QHostAddress::LocalHost, port);
    if (port_ == 0) qWarning("test service: could not listen on 127.0.0.1");
    unscripted_ = [](const Request& request) {
        Response response;
        response.status = 500;
        response.body = FaultEnvelope(QStringLiteral("No reply scripted for %1").arg(request.operation));
        return response;
    };
}

TestService::~TestService() {
    // Stalled responders are released before the server goes.
    stalled_.clear();
    server_.reset();
}

QUrl TestService::Url() const { return UrlFor(QString::fromLatin1(kServicePath)); }

QUrl TestService::UrlFor(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

// Matches either name, so a call is found whether it was identified by its SOAPAction or only by
// its body element.
QList<Request> TestService::RequestsFor(const QString& operation) const {
    QList<Request> found;
    for (const Request& request : requests_) {
        if (request.operation == operation || request.wrapper == operation) found.append(request);
    }
    return found;
}

void TestService::Reply(const QString& operation, const QByteArray& bodyContent, int delayMs) {
    Response response;
    response.body = Envelope(bodyContent);
    response.delayMs = delayMs;
    Script(operation, response);
}

void TestService::Fault(const QString& operation, const QString& faultString, int httpStatus) {
    Response response;
    response.status = httpStatus;
    response.body = FaultEnvelope(faultString);
    Script(operation, response);
}

void TestService::HttpStatus(const QString& operation, int code, const QByteArray& body,
                             const QByteArray& contentType) {
    Response response;
    response.status = code;
    response.body = body;
    response.contentType = contentType;
    Script(operation, response);
}

void TestService::Stall(const QString& operation) {
    Response response;
    response.stall = true;
    Script(operation, response);
}

// operator[] inserts an empty list; the key being present is what marks the operation held, and
// calling it again keeps calls already queued.
void TestService::Hold(const QString& operation) { held_[operation]; }

int TestService::HeldCalls() const {
    int calls = 0;
    for (const auto& answers : held_) calls += int(answers.size());
    return calls;
}

void TestService::LetGo(const QString& operation) {
    // take removes the entry before the answers run, so later calls are no longer held; each
    // closure calls AnswerSoap only now, seeing the script and scenario as they are at this
    // moment.
    for (const auto& answer : held_.take(operation)) answer();
}

void TestService::Raw(const QString& operation, const QByteArray& bytes, const QByteArray& contentType) {
    Response response;
    response.body = bytes;
    response.contentType = contentType;
    Script(operation, response);
}

void TestService::Script(const QString& operation, const Response& response) {
    // Appended, so replies answer in the order scripted.
    scripted_[operation].append(response);
}

void TestService::SetUnscriptedHandler(Handler handler) { unscripted_ = std::move(handler); }

// insert replaces any handler already on that path.
void TestService::AddRoute(const QString& path, Handler handler) { routes_.insert(path, std::move(handler)); }

QByteArray TestService::Envelope(const QByteArray& bodyContent) {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                             " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n<soap:Body>") +
           bodyContent + QByteArrayLiteral("</soap:Body>\n</soap:Envelope>\n");
}

QByteArray TestService::FaultEnvelope(const QString& faultString, const QString& faultCode) {
    // toHtmlEscaped escapes &, <, > and ", which keeps the texts well-formed XML.
    return Envelope(QStringLiteral("<soap:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>"
                                   "<detail/></soap:Fault>")
                        .arg(faultCode.toHtmlEscaped(), faultString.toHtmlEscaped())
                        .toUtf8());
}

void TestService::Handle(const QHttpServerRequest& httpRequest, QHttpServerResponder&& httpResponder) {
    Request request;
    request.method = MethodName(httpRequest.method());
    request.path = httpRequest.url().path();
    request.query = QUrlQuery(httpRequest.url());
    request.headers = httpRequest.headers();
    request.body = httpRequest.body();
    const QByteArray action = request.Header(QByteArrayLiteral("SOAPAction"));
    if (!action.isNull()) request.soapAction = QString::fromUtf8(action);
    request.wrapper = WrapperName(request.body);
    request.operation = ActionOperation(request.soapAction);
    // Without a usable SOAPAction the operation falls back to the wrapper name.
    if (request.operation.isEmpty()) request.operation = request.wrapper;
    // Recorded before dispatch, so held, routed and 404 requests all appear in Requests().
    requests_.append(request);

    // Shared because a held closure, a delayed write or stalled_ may keep the responder past this
    // call.
    auto responder = std::make_shared<QHttpServerResponder>(std::move(httpResponder));
    Response response;
    // Routes are checked first, so a route added on kServicePath overrides the SOAP handling.
    const auto route = routes_.constFind(request.path);
    if (route != routes_.constEnd()) {
        response = (*route)(request);
    } else if (request.path == QLatin1String(kServicePath)) {
        const auto held = held_.find(request.operation);
        // An empty operation is never held; a held call returns here with no answer until LetGo.
        if (held != held_.end() && !request.operation.isEmpty()) {
            held->append([this, request, responder] { Send(responder, AnswerSoap(request)); });
            return;
        }
        response = AnswerSoap(request);
    } else {
        response.status = 404;
        response.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
        response.body = QByteArrayLiteral("Not found");
    }
    Send(responder, response);
}

Response TestService::AnswerSoap(const Request& request) {
    // Tries the SOAPAction operation, then the wrapper, skipping empty names and empty lists. With
    // three replies scripted, the first two calls take one each; the third sees one left and
    // returns it, uncopied from the list, for every further call.
    for (const QString& key : {request.operation, request.wrapper}) {
        auto it = scripted_.find(key);
        if (key.isEmpty() || it == scripted_.end() || it->isEmpty()) continue;
        const Response response = it->size() > 1 ? it->takeFirst() : it->first();
        // The handler's own answer is dropped, but whatever it did to the scenario remains.
        if (response.handledFirst) unscripted_(request);
        return response;
    }
    return unscripted_(request);
}

void TestService::Send(std::shared_ptr<QHttpServerResponder> responder, const Response& response) {
    if (response.stall) {
        // Kept in stalled_ and never written until the service is destroyed.
        stalled_.append(responder);
        return;
    }
    // The client may have given up and closed the connection before a late answer: the server deletes
    // the socket then, and the answer is dropped.
    const QPointer<QTcpSocket> socket = responder->socket();
    // Captures copies, so a delayed write holds its own response and keeps the responder alive.
    const auto write = [responder, socket, response] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
        responder->write(response.body, response.contentType,
                         static_cast<QHttpServerResponder::StatusCode>(response.status));
    };
    if (response.delayMs > 0) {
        // With this as context, the timer is cancelled if the service is destroyed first.
        QTimer::singleShot(response.delayMs, this, write);
    } else {
        write();
    }
}

}  // namespace testservice
