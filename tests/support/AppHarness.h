#pragma once
// The client with a window and a local test service, as each screen test starts it.

#include <QPointer>
#include <QString>
#include <memory>

#include "TestService.h"
#include "support/ScenarioOverlay.h"
#include "app/AppDelegate.h"
#include "app/BaseNavigationController.h"
#include "platform/ui/Window.h"

namespace testsupport {

// The client as a technician meets it, against a local test service on 127.0.0.1: a fresh service holder
// pointed at the service, the application-wide state and location helper reset, the remembered sign-in
// values forgotten, the main storyboard loaded, and a window with the navigation shell. The root screen
// is the caller's (the main menu in the app, often a plain screen in tests).
class AppHarness {
public:
    AppHarness();
    ~AppHarness();

    testservice::TestService& Service() { return *service_; }
    // The default scenario behind the service, made on first use, with the test's own data over it.
    ScenarioOverlay& Scenario();
    app::AppDelegate& Delegate() { return delegate_; }
    ui::Window& Window() { return *window_; }
    // The shell, shown, with `root` as its root screen (a plain screen when null).
    app::BaseNavigationController* Show(ui::ViewController* root = nullptr);
    app::BaseNavigationController* Navigation() const { return navigation_; }
    ui::ViewController* Top() const;
    // The main screen `height` points tall from now on, as the setting makes it: the screen class is taken
    // afresh and the window resized. Set before the screens under test are opened.
    void SetScreenHeight(int height);
    // Signs in through the service holder (as the sign-in screen does) and waits for the answer; false
    // unless it signed in. The reply is the script's or the scenario's.
    bool SignIn(const QString& userId, const QString& password);
    template <typename T>
    T* TopAs() const {
        return qobject_cast<T*>(Top());
    }

private:
    std::unique_ptr<testservice::TestService> service_;
    std::unique_ptr<ScenarioOverlay> scenario_;
    app::AppDelegate delegate_;
    std::unique_ptr<ui::Window> window_;
    QPointer<app::BaseNavigationController> navigation_;
};

}  // namespace testsupport
