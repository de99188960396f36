#include "platform/device/Application.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace device {

Application& Application::Instance() {
    static Application application;
    return application;
}

bool Application::OpenUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    const auto handler = handlers_.constFind(url.scheme().toLower());
    if (handler != handlers_.constEnd()) return (*handler)(url);
    return QDesktopServices::openUrl(url);
}

bool Application::CanOpenUrl(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) return false;
    if (handlers_.contains(scheme)) return true;
    static const QStringList kWeb = {QStringLiteral("http"), QStringLiteral("https")};
    if (kWeb.contains(scheme)) return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForFinished(3000)) return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void Application::SetUrlHandler(const QString& scheme, UrlHandler handler) {
    if (handler) {
        handlers_.insert(scheme.toLower(), std::move(handler));
    } else {
        handlers_.remove(scheme.toLower());
    }
}

void Application::RunOnMainThread(QObject* context, std::function<void()> work) {
    QTimer::singleShot(0, context, std::move(work));
}

void Application::After(int milliseconds, QObject* context, std::function<void()> work) {
    QTimer::singleShot(milliseconds, context, std::move(work));
}

}  // namespace device
