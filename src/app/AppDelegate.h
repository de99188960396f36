#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {

// The application delegate: the window, the life-cycle notifications (which do nothing: nothing is saved
// on the way out), and the URL hand-in from other applications.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ui::Window* Window() const { return window_; }
    void SetWindow(ui::Window* window) { window_ = window; }

    void OnResignActivation() {}
    void DidEnterBackground() {}
    void WillEnterForeground() {}
    void WillTerminate() {}

    // Another application opened this one with the URL `urlText` (kept as text: a parsed URL would
    // lower-case a handed-in user id); answers whether the URL was taken.
    bool OpenUrl(const QString& urlText, const QString& sourceApplication);
    // The root screen of the key window, or null.
    ui::ViewController* FindRootViewController() const;
    // Hands a companion value to the screen on the stack that waits for it.
    void DeliverUrlPayload(ui::ViewController* root, const QString& code, const QString& value);

private:
    QPointer<ui::Window> window_;
};

}  // namespace app
