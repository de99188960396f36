#include "platform/device/Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <utility>

namespace device {

namespace {
// The scheme of a URL text, lower-cased; empty when the text has none.
QString UrlScheme(const QString& urlText) {
    const qsizetype colon = urlText.indexOf(QLatin1Char(':'));
    if (colon <= 0) return QString();
    const QString scheme = urlText.left(colon).toLower();
    for (const QChar c : scheme) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'))) {
            return QString();
        }
    }
    return scheme;
}
int backgroundWork = 0;
QPointer<QObject> processOwner;

// How long the desktop's opener is watched. One that ends in failure within it found nothing that opens
// the URL; one still running by then runs what it opened in the foreground (a browser), so its end,
// whenever it comes, says nothing about the hand-off.
int openerWatchMs = 10000;

// The desktop's opener, run by a shell that waits for it and ends as it ends, so its end is watched.
// The shell, not the opener, is this object's process: an opener still running when the application
// ends is let go (its shell is ended, the opener runs on), and the object goes with its owner.
class Opener : public QProcess {
public:
    Opener(const QString& program, const QString& urlText, QObject* owner) : QProcess(owner) {
        setProgram(QStringLiteral("/bin/sh"));
        setArguments({QStringLiteral("-c"), QStringLiteral("\"$@\"; exit $?"), QStringLiteral("sh"), program, urlText});
        setStandardInputFile(QProcess::nullDevice());
        setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~Opener() override {
        if (state() == QProcess::NotRunning) return;
        // Let go at the end: nothing is told, and the opener itself is not touched.
        blockSignals(true);
        kill();
        waitForFinished();
    }
};

// Runs the desktop's opener and watches its end on this thread; false when it did not start.
bool StartOpener(const QString& program, const QString& urlText, Application::OpenFailed failed) {
    auto* opener = new Opener(program, urlText, Application::ProcessOwner());
    const QDeadlineTimer watch(openerWatchMs);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, watch, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         const bool failure = status == QProcess::CrashExit || exitCode != 0;
                         if (failure && !watch.hasExpired() && failed) failed();
                     });
    opener->start();
    if (opener->waitForStarted()) return true;
    delete opener;
    return false;
}
}  // namespace

Application& Application::Instance() {
    static Application application;
    return application;
}

bool Application::OpenUrl(const QString& urlText, OpenFailed failed) {
    const QString scheme = UrlScheme(urlText);
    if (scheme.isEmpty()) return false;
    const auto handler = handlers_.constFind(scheme);
    if (handler != handlers_.constEnd()) return (*handler)(urlText);
    // The desktop's opener gets the text as it is, as one argument; a web address too, so that its
    // answer is seen.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !xdgOpen.isEmpty() && CanOpenUrl(QUrl(urlText)) && StartOpener(xdgOpen, urlText, std::move(failed));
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

int Application::SetOpenerWatchForTesting(int milliseconds) { return std::exchange(openerWatchMs, milliseconds); }

void Application::RunOnMainThread(QObject* context, std::function<void()> work) {
    After(0, context, std::move(work));
}

void Application::After(int milliseconds, QObject* context, std::function<void()> work) {
    // The context's thread runs the work; without one, the application object's (the main thread), even
    // when a worker asks.
    QObject* target = context ? context : QCoreApplication::instance();
    if (QThread::currentThread() == target->thread()) {
        QTimer::singleShot(milliseconds, target, std::move(work));
        return;
    }
    // A timer can only be started in the thread it runs in: hand the start over to the target's thread.
    QMetaObject::invokeMethod(
        target,
        [milliseconds, target, work = std::move(work)]() mutable {
            QTimer::singleShot(milliseconds, target, std::move(work));
        },
        Qt::QueuedConnection);
}

QObject* Application::ProcessOwner() {
    if (!processOwner) processOwner = new QObject(QCoreApplication::instance());
    return processOwner;
}

void Application::BeginBackgroundWork() { ++backgroundWork; }

void Application::EndBackgroundWork() { --backgroundWork; }

void Application::Shutdown(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (backgroundWork > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    delete processOwner.data();
    // Deletions the helpers left for later happen now, not in the application object's teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace device
