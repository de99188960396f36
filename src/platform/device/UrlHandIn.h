#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;

namespace device {

// Another application opening this one by URL. The client is started as
//   workorders --open-url URL --source-app ID
// A running client receives the URL over a local socket; otherwise the new process becomes the client and
// receives it once it has started. The source identifier is what the caller says it is: the desktop has no
// way to prove it, so the application must treat it as a claim.
class UrlHandIn : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString url;
        QString sourceApplication;
    };
    using Receiver = std::function<bool(const Request&)>;

    explicit UrlHandIn(QObject* parent = nullptr);
    ~UrlHandIn() override;

    // The URL and source named on a command line, if any; takes the two options out of `arguments`
    // (each with the argument after it; one left last, without its value, stays).
    static std::optional<Request> FromArguments(QStringList* arguments);
    // Whether `argument` is one of those two options.
    static bool IsOption(const QString& argument);
    enum class Delivery {
        Delivered,  // the running client took the request
        Refused,    // the running client answered that it could not take it
        NoClient,   // no running client answered
    };
    // Hands the request to a client already running.
    static Delivery SendToRunningInstance(const Request& request, int timeoutMs = 2000);
    // Starts listening for later hand-ins and delivers them to `receiver` on the main thread; false when
    // another running client keeps the socket, or it cannot be made. Only this user's processes are heard.
    // Each connection answers "1" once its request decoded and the receiver took it, "0" otherwise, and is
    // closed after a short deadline whatever it sent.
    bool Listen(Receiver receiver);

    static QString ServerName();

private:
    QLocalServer* server_ = nullptr;
    Receiver receiver_;
};

}  // namespace device
