#include "platform/soap/Client.h"

#include <QFutureWatcher>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/device/Config.h"
#include "platform/soap/Envelope.h"

namespace soap {

namespace {

const device::Setting kDeadline("http-deadline-seconds", "300", "Seconds after which a service call gives up, however it goes.",
                                device::SettingValues::Seconds());
const device::Setting kAllowPlainHttp("allow-plain-http", "no",
                                      "\"yes\" lets service calls go over plain http to another computer.",
                                      device::SettingValues::OneOf({"yes", "no"}));

// The most of a reply taken from the network layer in one go on the main thread: a large reply arrives
// in large blocks, and copying one whole would hold the window.
constexpr qint64 kReadPiece = 1 << 20;

int TimeoutMs() { return qMax(1, device::HttpTimeoutSetting().IntValue()) * 1000; }

int DeadlineMs() { return qMax(1, kDeadline.IntValue()) * 1000; }

// Plain http goes to this computer only, unless a deployment allows it: a password or a session sent
// over it to another host could be read on the way.
bool MaySend(const QUrl& endpoint) {
    if (endpoint.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return true;
    const QString host = endpoint.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback()) return true;
    return kAllowPlainHttp.Value() == QLatin1String("yes");
}

// Network-layer failures (connection, proxy, TLS, HTTP protocol); the other error codes of a reply only
// restate its HTTP status, which the status rule handles.
bool IsTransportFailure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           (error >= QNetworkReply::ProtocolUnknownError && error < QNetworkReply::InternalServerError);
}

// What one call keeps while it runs.
struct PendingCall {
    QPointer<QObject> context;
    bool hasContext = false;
    Client::Read read;
    std::function<void()> done;
    QByteArray data;
    qint64 limit = 0;
    QString failure;  // set when we stopped the reply ourselves
    bool delivered = false;
};

// What the main thread takes from a finished reply; the rest is read on a worker thread.
struct Finished {
    QString failure;
    QByteArray data;
    int status = 0;
    QString reasonPhrase;
    qint64 limit = 0;  // the call's, taken on the main thread: the reader reads no setting
};

Finished Take(QNetworkReply* reply, PendingCall& call) {
    Finished finished;
    finished.limit = call.limit;
    if (!call.failure.isNull()) {
        finished.failure = call.failure;
        return finished;
    }
    if (IsTransportFailure(reply->error())) {
        finished.failure = reply->errorString();
        return finished;
    }
    finished.data = std::move(call.data);
    finished.data += reply->readAll();
    call.data = QByteArray();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    finished.status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    finished.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (finished.status >= 300 && finished.status < 400) {
        finished.failure = messages::Redirected(finished.status);
        finished.data = QByteArray();
    } else if (reply->error() != QNetworkReply::NoError && finished.status < 400) {
        // A body that arrived but could not be taken (a failed decompression): say so with Qt's cause.
        finished.failure = messages::Unreadable(reply->errorString());
        finished.data = QByteArray();
    }
    return finished;
}

CallResult Outcome(Finished&& finished) {
    CallResult result;
    if (!finished.failure.isNull()) {
        result.error = finished.failure;
        return result;
    }
    const int status = finished.status;
    result.replyBytes = finished.data.size();
    const ReadStatus read = ReadEnvelope(finished.data, finished.limit, &result.reply, &result.error);
    finished.data = QByteArray();
    if (read == ReadStatus::Ok && status >= 400) {
        result.reply = Node();
        result.error = QString();  // a body that is no fault says nothing: the status speaks
    }
    if (status >= 400 && read != ReadStatus::Fault) result.error = messages::HttpStatus(status, finished.reasonPhrase);
    return result;
}

// The reply is read and handed to the caller's reading on a worker thread, so that a large or hostile
// reply never holds the window; the completion then runs on the main thread, unless this client or the
// call's context is gone by then.
void Deliver(QObject* client, const std::shared_ptr<PendingCall>& call, Finished&& finished) {
    auto promise = std::make_shared<QPromise<void>>();
    auto* watcher = new QFutureWatcher<void>(client);
    QObject::connect(watcher, &QFutureWatcherBase::finished, client, [watcher, call] {
        watcher->deleteLater();
        if (call->hasContext && !call->context) return;  // the screen that asked is gone
        if (call->done) call->done();
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, read = std::move(call->read), finished = std::move(finished)]() mutable {
        promise->start();
        {
            // Whatever the reading left of the result is freed here, before the completion runs.
            CallResult result = Outcome(std::move(finished));
            if (read) read(std::move(result));
        }
        promise->finish();
    });
}

}  // namespace

Client::Client(const QUrl& endpoint, const QString& serviceNamespace, QObject* parent)
    : QObject(parent), endpoint_(endpoint), serviceNamespace_(serviceNamespace),
      network_(new QNetworkAccessManager(this)) {}

Client::~Client() = default;

QString Client::SoapAction(const QString& operation) const {
    QString ns = serviceNamespace_;
    while (ns.endsWith(QLatin1Char('/'))) ns.chop(1);
    return QLatin1Char('"') + ns + QLatin1Char('/') + operation + QLatin1Char('"');
}

void Client::Call(const QString& operation, const Node& body, const Node* header, QObject* context,
                  std::function<void(const CallResult&)> done) {
    auto result = std::make_shared<CallResult>();
    Call(
        operation, body, header, context, [result](CallResult&& read) { *result = std::move(read); },
        [result, done = std::move(done)] {
            if (done) done(*result);
        });
}

void Client::Call(const QString& operation, const Node& body, const Node* header, QObject* context, Read read,
                  std::function<void()> done) {
    QNetworkRequest request(endpoint_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("SOAPAction"), SoapAction(operation).toUtf8());
    // The service never redirects a call: following one would send the envelope, session included, to
    // whatever address the answer names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    auto call = std::make_shared<PendingCall>();
    call->context = context;
    call->hasContext = context != nullptr;
    call->read = std::move(read);
    call->done = std::move(done);
    call->limit = MaxReplyBytes();

    if (!MaySend(endpoint_)) {
        Finished refused;
        refused.failure = messages::PlainHttpRefused();
        Deliver(this, call, std::move(refused));
        return;
    }
    QNetworkReply* reply = network_->post(request, WriteEnvelope(header, body));

    // Also once the reply has finished but is still being taken in pieces: what it holds is dropped.
    const auto stop = [reply, call](const QString& failure) {
        if (!call->failure.isNull() || call->delivered) return;
        call->failure = failure;
        call->data.clear();
        if (!reply->isFinished()) reply->abort();
    };

    // The time-out counts from the last sign of life, as the phone's HTTP layer does: a slow upload of
    // photographs that keeps moving is not cut off.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(TimeoutMs());
    connect(timer, &QTimer::timeout, reply, [stop] { stop(messages::TimedOut()); });
    connect(reply, &QNetworkReply::uploadProgress, timer, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::downloadProgress, timer, qOverload<>(&QTimer::start));
    // A reply that trickles keeps the idle time-out from ever firing: the whole call has a deadline too.
    // Owned by the reply, so that it goes with it (a free single-shot timer would outlive the call).
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [stop] { stop(messages::TimedOut()); });
    deadline->start(DeadlineMs());

    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, call, stop] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > call->limit) stop(messages::TooLarge());
        // Room for the whole reply at once, rather than copying it again each time it outgrows its room.
        else if (ok && length > 0) call->data.reserve(length);
    });
    // Takes what has arrived one piece at a time, coming back for the rest after other events, and
    // delivers once the reply has finished and all of it was taken.
    auto take = std::make_shared<std::function<void()>>();
    *take = [this, reply, call, timer, stop, again = std::weak_ptr(take)] {
        if (call->failure.isNull() && !call->delivered) {
            call->data += reply->read(kReadPiece);
            if (call->data.size() > call->limit) stop(messages::TooLarge());
        }
        if (call->failure.isNull() && reply->bytesAvailable() > 0) {
            QTimer::singleShot(0, reply, [again] {
                if (const auto take = again.lock()) (*take)();
            });
        } else if (reply->isFinished() && !std::exchange(call->delivered, true)) {  // stopping finishes it at once
            timer->stop();
            reply->deleteLater();
            Deliver(this, call, Take(reply, *call));
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, [take] { (*take)(); });
    connect(reply, &QNetworkReply::finished, this, [take] { (*take)(); });
    timer->start();
}

}  // namespace soap
