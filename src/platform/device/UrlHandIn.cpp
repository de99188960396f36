#include "platform/device/UrlHandIn.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <optional>

#include "platform/device/Config.h"

namespace device {

namespace {
const Setting kHandInSocket("hand-in-socket", "",
                             "The local socket for URL hand-ins; empty for workorders-hand-in in the user's runtime folder.");
constexpr int kMaxRequestBytes = 64 * 1024;  // a URL hand-in is short; anything larger is not one
constexpr int kConnectionDeadlineMs = 3000;  // a sender has this long to hand its request in

// True when the process at the other end of a connected local socket runs as this user: a URL carries
// the user id and the return address, and goes to nobody else, nor is taken from anybody else.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}
}  // namespace

UrlHandIn::UrlHandIn(QObject* parent) : QObject(parent) {}

UrlHandIn::~UrlHandIn() = default;

QString UrlHandIn::ServerName() {
    // One client per user, in the user's own runtime folder, which no other user can write to; a test or
    // a second deployment can choose another name.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString fallback = runtime.isEmpty() ? QStringLiteral("workorders-") + QString::number(getuid())
                                               : QDir(runtime).filePath(QStringLiteral("workorders-hand-in"));
    const QString configured = kHandInSocket.Value();
    return configured.isEmpty() ? fallback : configured;
}

bool UrlHandIn::IsOption(const QString& argument) {
    return argument == QLatin1String("--open-url") || argument == QLatin1String("--source-app");
}

std::optional<UrlHandIn::Request> UrlHandIn::FromArguments(QStringList* arguments) {
    std::optional<Request> request;
    for (qsizetype i = 0; i < arguments->size();) {
        const QString& option = arguments->at(i);
        if (IsOption(option) && i + 1 < arguments->size()) {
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

UrlHandIn::Delivery UrlHandIn::SendToRunningInstance(const Request& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs) || !PeerIsThisUser(socket)) return Delivery::NoClient;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << request.url << request.sourceApplication;
    QDataStream stream(&socket);
    stream << bytes;
    if (!socket.waitForBytesWritten(timeoutMs)) return Delivery::NoClient;
    // The client answers once it has checked and taken the request, so the sender knows how it went.
    if (!socket.waitForReadyRead(timeoutMs)) return Delivery::NoClient;
    return socket.read(1) == "1" ? Delivery::Delivered : Delivery::Refused;
}

bool UrlHandIn::Listen(Receiver receiver) {
    receiver_ = std::move(receiver);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
    // Someone answers there (a client already running): the socket stays theirs. Asked first, because
    // listening with user-only access puts a new socket in place of any old one.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
    // What is left is a socket of a client that crashed: take its place.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            if (!PeerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A sender that promises bytes and never sends them does not keep its connection.
            QTimer::singleShot(kConnectionDeadlineMs, socket, [socket] { socket->abort(); });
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
                const bool decoded = fields.status() == QDataStream::Ok && !request.url.isEmpty();
                // Answered only after the check, so that a bad request is not reported as delivered.
                const bool taken = decoded && receiver_ && receiver_(request);
                socket->write(taken ? "1" : "0");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

}  // namespace device
