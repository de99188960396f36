#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrlQuery>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace testservice {

// One request as it came over the wire.
struct Request {
    QByteArray method;   // "POST", "GET", ...
    QString path;        // "/service"
    QUrlQuery query;     // the query of the address, e.g. the coordinates asked of /reverse
    QString soapAction;  // the SOAPAction header as sent, quotes included; null when absent
    QString operation;   // the last segment of the SOAPAction; else the body's wrapper element name
    QString wrapper;     // the local name of the first element inside soap:Body; null when none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive); null when absent.
    QByteArray Header(const QByteArray& name) const;
};

struct Response {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/xml; charset=utf-8");
    QByteArray body;
    int delayMs = 0;     // answer this much later; other requests are answered meanwhile
    bool stall = false;  // never answer (the connection stays open until the client gives up)
    // The unscripted handler (the default scenario) takes the request first and does what it asks; this
    // answer goes out instead of its own, as when the service's answer is lost or rewritten on the way.
    bool handledFirst = false;
};

// An answer that leaves it open whether the service did what was asked, named for what it is.
struct UnclearAnswer {
    QString what;
    Response response;
};
// Such answers to `operation`, each given after the service did what was asked (`handled`) or not: the
// fault `cancelledFault` of a call cancelled on the way, the answer without its result, a gateway's time-out
// (HTTP 504), and no answer at all (the client gives up).
QList<UnclearAnswer> UnclearAnswers(const QString& operation, const QString& cancelledFault, bool handled);

// The local stand-in of the work-order service: an HTTP server on 127.0.0.1 at a free port (Qt
// HttpServer), recording every request in order and answering the SOAP endpoint from a script.
//
// Scripted replies are kept per operation and answer its calls in the order scripted; the last one left
// keeps answering every further call. An operation is looked up by the name in its SOAPAction, then by
// its body's wrapper element. A call nothing was scripted for gets the unscripted handler's answer: by
// default an HTTP 500 fault "No reply scripted for <operation>".
class TestService : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Response(const Request&)>;

    // Listens at once on 127.0.0.1, at `port` or, for 0, at a free port; Port() is 0 when it could not.
    explicit TestService(QObject* parent = nullptr, quint16 port = 0);
    ~TestService() override;

    quint16 Port() const { return port_; }
    // The SOAP endpoint, http://127.0.0.1:<port>/service.
    QUrl Url() const;
    // Any path of this server, for example "/reverse".
    QUrl UrlFor(const QString& path) const;

    const QList<Request>& Requests() const { return requests_; }
    QList<Request> RequestsFor(const QString& operation) const;
    void ClearRequests() { requests_.clear(); }

    // The SOAP body content (for example "<OpResponse xmlns=...>...</OpResponse>") in a 200 envelope.
    void Reply(const QString& operation, const QByteArray& bodyContent, int delayMs = 0);
    void Fault(const QString& operation, const QString& faultString, int httpStatus = 500);
    void HttpStatus(const QString& operation, int code, const QByteArray& body,
                    const QByteArray& contentType = QByteArrayLiteral("text/plain; charset=utf-8"));
    void Stall(const QString& operation);
    // While `operation` is held its calls wait until it is let go, and only then does the service handle
    // them (as scripted, or by the scenario, which they change then) and answer: a slow service, so that a
    // test acts while a call runs for as long as it takes, not for a fixed time.
    void Hold(const QString& operation);
    // Handles and answers the held calls of `operation`, in turn, and holds its later calls no more.
    void LetGo(const QString& operation);
    // How many calls wait for their operation to be let go.
    int HeldCalls() const;
    // Bytes as they stand with HTTP 200: malformed, truncated or oversized bodies.
    void Raw(const QString& operation, const QByteArray& bytes,
             const QByteArray& contentType = QByteArrayLiteral("text/xml; charset=utf-8"));
    void Script(const QString& operation, const Response& response);
    // Drops what was scripted for every operation, or for one.
    void ClearScript() { scripted_.clear(); }
    void ClearScript(const QString& operation) { scripted_.remove(operation); }


    // Answers operations nothing was scripted for (a default scenario, for example).
    void SetUnscriptedHandler(Handler handler);
    // Serves another path (exact match), for example the reverse geocoding endpoint.
    void AddRoute(const QString& path, Handler handler);

    // Envelope texts, for scripts and handlers.
    static QByteArray Envelope(const QByteArray& bodyContent);
    static QByteArray FaultEnvelope(const QString& faultString, const QString& faultCode = QStringLiteral("soap:Server"));

    static constexpr const char* kServicePath = "/service";

private:
    void Handle(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    Response AnswerSoap(const Request& request);
    void Send(std::shared_ptr<QHttpServerResponder> responder, const Response& response);

    std::unique_ptr<QHttpServer> server_;
    quint16 port_ = 0;
    QList<Request> requests_;
    QHash<QString, QList<Response>> scripted_;
    QHash<QString, Handler> routes_;
    Handler unscripted_;
    // Declared after the server so that they go first: a responder must not outlive its connection's owner.
    QList<std::shared_ptr<QHttpServerResponder>> stalled_;
    QHash<QString, QList<std::function<void()>>> held_;  // each held call's answer, by operation
};

}  // namespace testservice
