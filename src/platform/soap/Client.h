#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/soap/Node.h"

class QNetworkAccessManager;

namespace soap {

struct CallResult {
    QString error;  // null when the call succeeded
    Node reply;     // the element inside soap:Body (for example <OpResponse>) when it succeeded
    qint64 replyBytes = 0;  // the size of the reply it was read from, for MemoryAllowance()

    bool Succeeded() const { return error.isNull(); }
};

// A SOAP 1.1 client of one document/literal service: one endpoint, one target namespace.
//
// A call POSTs the envelope with `Content-Type: text/xml; charset=utf-8` and
// `SOAPAction: "<namespace>/<operation>"` (the namespace without its trailing '/', then '/', then the
// operation name, all in double quotes). Calls run side by side; each completion is delivered on the main
// thread to its own callback, and dropped without a word when the call's context object is gone by then.
// The reply is read on a worker thread, never on the main thread, and handed over without a copy.
// Nothing is retried and nothing cancels a call. https keeps certificate checks on.
//
// CallResult::error is exactly one of these texts (callers match fragments of them, so they are stable):
//   - a transport failure: Qt's QNetworkReply::errorString(), for example "Connection refused",
//     "Host ... not found", "Connection closed", an SSL handshake failure;
//   - "The request timed out."  - nothing was sent or received for device::Config "http-timeout-seconds"
//     (built-in 60) seconds, or the whole call took longer than "http-deadline-seconds" (built-in 300);
//   - a SOAP fault (whatever the HTTP status): its faultstring, or
//     "The service reported a fault without a message." when that is empty;
//   - "HTTP <code> <reason phrase>" - an HTTP status of 400 or more without a fault, for example
//     "HTTP 500 Internal Server Error" ("HTTP <code>" when the server gave no reason phrase);
//   - "The service address answered with a redirection (HTTP status <code>); the call was not sent on."
//     - a 3xx status: a redirection is never followed;
//   - "This client sends nothing over plain http to another computer: ..." - see messages::PlainHttpRefused;
//     nothing was sent. Plain http is for this computer (loopback) only, unless device::Config
//     "allow-plain-http" is "yes";
//   - "The reply is too large."  - more than device::Config "soap-max-reply-bytes" (built-in 32 MiB);
//     the download stops as soon as the limit is passed;
//   - "The reply could not be read: <detail>"  - details in Envelope.h (malformed or truncated XML, a
//     document type declaration, nesting deeper than 64, not a SOAP 1.1 envelope, an empty body), or
//     Qt's message for a body it could not take (for example "Decompression failed: ...").
class Client : public QObject {
    Q_OBJECT
public:
    Client(const QUrl& endpoint, const QString& serviceNamespace, QObject* parent = nullptr);
    ~Client() override;

    const QUrl& Endpoint() const { return endpoint_; }
    const QString& ServiceNamespace() const { return serviceNamespace_; }
    // The SOAPAction header value for an operation, quotes included.
    QString SoapAction(const QString& operation) const;

    // Starts a call and returns at once. `body` is the operation's wrapper element, `header` the SOAP
    // header block or null for none. `done` runs later on the main thread, unless `context` was given and
    // has been destroyed by then.
    void Call(const QString& operation, const Node& body, const Node* header, QObject* context,
              std::function<void(const CallResult&)> done);

    // Takes the result on the worker thread that read the reply, to turn it into what the caller needs
    // away from the main thread; it must touch nothing the main thread uses.
    using Read = std::function<void(CallResult&&)>;
    // As above, in two steps: `read` gets the result (moved) on a worker thread, then `done` runs on the
    // main thread, unless `context` was given and has been destroyed by then.
    void Call(const QString& operation, const Node& body, const Node* header, QObject* context, Read read,
              std::function<void()> done);

private:
    QUrl endpoint_;
    QString serviceNamespace_;
    QNetworkAccessManager* network_;
};

}  // namespace soap
