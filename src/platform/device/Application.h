#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace device {

// The running application as the phone offers it: its key window, opening URLs in other applications,
// and work posted to the main thread.
class Application : public QObject {
    Q_OBJECT
public:
    static Application& Instance();

    QWidget* KeyWindow() const { return keyWindow_; }
    void SetKeyWindow(QWidget* window) { keyWindow_ = window; }

    // Hands the URL to the application registered for its scheme; false when none took it. The text is
    // passed on exactly as given: a parsed URL would lower-case a value that stands where a host would.
    // The desktop's opener answers later: when it ends in failure within a short watch, `failed` runs once
    // on the calling thread. One still running when the watch ends has handed the URL on to something in
    // the foreground: it is left running, and its end says nothing. One still running when the application
    // ends is let go, never killed with it.
    using OpenFailed = std::function<void()>;
    bool OpenUrl(const QString& urlText, OpenFailed failed = {});
    bool OpenUrl(const QUrl& url) { return OpenUrl(url.toString()); }
    // True when an application is registered for the URL's scheme.
    bool CanOpenUrl(const QUrl& url) const;

    // An in-process handler for a scheme (as another application registered for it); it takes
    // precedence over the desktop's handlers. A null handler removes it.
    using UrlHandler = std::function<bool(const QString& urlText)>;
    void SetUrlHandler(const QString& scheme, UrlHandler handler);
    // How long the desktop's opener is watched for a failure (tests shorten it); returns the time it replaces.
    static int SetOpenerWatchForTesting(int milliseconds);

    // Runs `work` on the main thread on a later turn of the event loop; dropped if `context` is gone.
    static void RunOnMainThread(QObject* context, std::function<void()> work);
    // Runs `work` on the main thread after `milliseconds`; dropped if `context` is gone by then.
    static void After(int milliseconds, QObject* context, std::function<void()> work);

    // The parent of helpers that live as long as the process (the service client, the location helper).
    static QObject* ProcessOwner();
    // Background calls that must not be cut off at exit (a password being saved) count themselves here.
    static void BeginBackgroundWork();
    static void EndBackgroundWork();
    // Ends the process's background work in order while the application object is still whole: waits up
    // to `milliseconds` for counted calls in flight, then deletes the process-long helpers. Left to the
    // application object, they would go only after its event dispatcher, which their calls answer through.
    static void Shutdown(int milliseconds = 3000);

private:
    QPointer<QWidget> keyWindow_;
    QHash<QString, UrlHandler> handlers_;
};

}  // namespace device
