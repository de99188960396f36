#include "platform/soap/Client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "platform/device/Config.h"
#include "platform/soap/Envelope.h"

namespace soap {

namespace {

int TimeoutMs() {
    const int seconds = device::Config::Instance().IntValue(QStringLiteral("http-timeout-seconds"), 60);
    return qMax(1, seconds) * 1000;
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
    std::function<void(const CallResult&)> done;
    QByteArray data;
    qint64 limit = 0;
    QString failure;  // set when we stopped the reply ourselves
};

CallResult Outcome(QNetworkReply* reply, PendingCall& call) {
    CallResult result;
    if (!call.failure.isNull()) {
        result.error = call.failure;
        return result;
    }
    if (IsTransportFailure(reply->error())) {
        result.error = reply->errorString();
        return result;
    }
    call.data += reply->readAll();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const ReadStatus read = ReadEnvelope(call.data, &result.reply, &result.error);
    call.data.clear();
    if (read == ReadStatus::Ok && status >= 400) {
        result.reply = Node();
        result.error = QString();  // a body that is no fault says nothing: the status speaks
    }
    if (status >= 400 && read != ReadStatus::Fault) {
        result.error = messages::HttpStatus(
            status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed());
    }
    return result;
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
    QNetworkRequest request(endpoint_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("SOAPAction"), SoapAction(operation).toUtf8());

    auto call = std::make_shared<PendingCall>();
    call->context = context;
    call->hasContext = context != nullptr;
    call->done = std::move(done);
    call->limit = MaxReplyBytes();

    QNetworkReply* reply = network_->post(request, WriteEnvelope(header, body));

    const auto stop = [reply, call](const QString& failure) {
        if (!call->failure.isNull() || reply->isFinished()) return;
        call->failure = failure;
        call->data.clear();
        reply->abort();
    };

    // The time-out counts from the last sign of life, as the phone's HTTP layer does: a slow upload of
    // photographs that keeps moving is not cut off.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(TimeoutMs());
    connect(timer, &QTimer::timeout, reply, [stop] { stop(messages::TimedOut()); });
    connect(reply, &QNetworkReply::uploadProgress, timer, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::downloadProgress, timer, qOverload<>(&QTimer::start));

    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, call, stop] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > call->limit) stop(messages::TooLarge());
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, call, stop] {
        if (!call->failure.isNull()) return;
        call->data += reply->readAll();
        if (call->data.size() > call->limit) stop(messages::TooLarge());
    });
    connect(reply, &QNetworkReply::finished, this, [reply, call, timer] {
        timer->stop();
        reply->deleteLater();
        const CallResult result = Outcome(reply, *call);
        if (call->hasContext && !call->context) return;  // the screen that asked is gone
        if (call->done) call->done(result);
    });
    timer->start();
}

}  // namespace soap
