#include "platform/device/UrlHandIn.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <optional>
#include <unistd.h>

#include "platform/device/Config.h"

namespace device {

namespace {
constexpr int kMaxRequestBytes = 64 * 1024;  // a URL hand-in is short; anything larger is not one
}

UrlHandIn::UrlHandIn(QObject* parent) : QObject(parent) {}

UrlHandIn::~UrlHandIn() = default;

QString UrlHandIn::ServerName() {
    // One client per user; a test or a second deployment can choose another name.
    return Config::Instance().Value(QStringLiteral("hand-in-socket"),
                                    QStringLiteral("workorders-") + QString::number(getuid()));
}

std::optional<UrlHandIn::Request> UrlHandIn::FromArguments(QStringList* arguments) {
    std::optional<Request> request;
    for (qsizetype i = 0; i < arguments->size();) {
        const QString& option = arguments->at(i);
        if ((option == QLatin1String("--open-url") || option == QLatin1String("--source-app")) &&
            i + 1 < arguments->size()) {
            if (!request) request = Request();
            (option == QLatin1String("--open-url") ? request->url : request->sourceApplication) = arguments->at(i + 1);
            arguments->remove(i, 2);
        } else {
            ++i;
        }
    }
    if (request && request->url.isEmpty()) return std::nullopt;
    return request;
}

bool UrlHandIn::SendToRunningInstance(const Request& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << request.url << request.sourceApplication;
    QDataStream stream(&socket);
    stream << bytes;
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The client answers once it has taken the request, so the sender knows it arrived.
    return socket.waitForReadyRead(timeoutMs);
}

bool UrlHandIn::Listen(Receiver receiver) {
    receiver_ = std::move(receiver);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(ServerName())) {
        // A socket left by a client that crashed: take its place.
        QLocalServer::removeServer(ServerName());
        if (!server_->listen(ServerName())) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > kMaxRequestBytes) {
                    socket->abort();
                    return;
                }
                QDataStream in(socket);
                in.startTransaction();
                QByteArray bytes;
                in >> bytes;
                if (!in.commitTransaction()) return;  // wait for the rest
                QDataStream fields(bytes);
                Request request;
                fields >> request.url >> request.sourceApplication;
                socket->write("1");
                socket->flush();
                socket->disconnectFromServer();
                if (fields.status() == QDataStream::Ok && receiver_) receiver_(request);
            });
        }
    });
    return true;
}

}  // namespace device
