/*
 * Builds a fresh client for each screen test against a local TestService whose URLs are written
 * into the device config. The constructor clears the config and then sets it, resets the
 * singletons, forgets the remembered sign-in and loads the storyboard; only then is a window made
 * and handed to the delegate. Show puts a navigation shell in that window, and Top and TopAs read
 * the screen on top of it. The destructor tears down in reverse order: the window first, then
 * pending events, then worker threads, then the config.
 */
#include "support/AppHarness.h"

#include <QThreadPool>
#include <optional>

#include "app/GlobalData.h"
#include "app/RunningRequests.h"
#include "app/LocationHelper.h"
#include "MainStoryboard.h"
#include "service/RememberedSignIn.h"
#include "platform/device/Config.h"
#include "platform/device/Screen.h"
#include "platform/device/UserDefaults.h"
#include "service/ServiceManager.h"
#include "support/Pump.h"

namespace testsupport {

AppHarness::AppHarness() : service_(std::make_unique<testservice::TestService>()) {
    auto& config = device::Config::Instance();
    config.ClearAll();
    config.Set(QStringLiteral("service-url"), service_->Url().toString());
    config.Set(QStringLiteral("geocoder-url"), service_->UrlFor(QStringLiteral("/reverse")).toString());
    // A fixed track, so that screens asking for a position get one without a desktop location service.
    config.Set(QStringLiteral("position-source"),
               QStringLiteral("nmea:") + QStringLiteral(WO_SOURCE_DIR "/resources/location/demo.nmea"));
    config.Set(QStringLiteral("secure-store-service"), QStringLiteral("workorders-test"));

    // These resets come after the config is written, so any values they read are the test
    // service's.
    app::GlobalData::Instance().ResetForTesting();
    app::LocationHelper::ResetForTesting();
    service::ServiceManager::Instance().ResetForTesting(service_->Url());
    app::RunningRequests::Instance().ResetForTesting();
    // The remembered user id and flag are removed and synchronized, so no test starts already
    // remembered by an earlier one.
    device::UserDefaults defaults(service::RememberedSignIn::DefaultsName());
    defaults.RemoveObject(service::RememberedSignIn::UserIdKey());
    defaults.RemoveObject(service::RememberedSignIn::RememberFlagKey());
    defaults.Synchronize();
    LoadMainStoryboard();
    window_ = std::make_unique<ui::Window>();
    delegate_.SetWindow(window_.get());
}

ScenarioOverlay& AppHarness::Scenario() {
    if (!scenario_) scenario_ = std::make_unique<ScenarioOverlay>(*service_);
    return *scenario_;
}

AppHarness::~AppHarness() {
    // Alerts close with their window, so nothing outlives the test that showed it.
    window_.reset();
    // Lets the deletions and events queued by closing the window run while the rest still exists.
    PumpEvents();
    // Replies still being read on worker threads finish before anything is cleared under them.
    QThreadPool::globalInstance()->waitForDone();
    device::Config::Instance().ClearAll();
}

app::BaseNavigationController* AppHarness::Show(ui::ViewController* root) {
    // navigation_ is a QPointer, so it reads null once the shell is deleted, and Top then returns
    // null.
    navigation_ = new app::BaseNavigationController(root ? root : new ui::ViewController);
    window_->SetRootViewController(navigation_);
    window_->MakeKeyAndVisible();
    PumpEvents();
    return navigation_;
}

void AppHarness::SetScreenHeight(int height) {
    device::Config::Instance().Set(QStringLiteral("screen-height"), QString::number(height));
    // Reset after the new height is set, so the screen class is computed again from it.
    app::GlobalData::Instance().ResetForTesting();
    window_->setFixedSize(device::Screen::MainBounds().size().toSize());
    PumpEvents();
}

ui::ViewController* AppHarness::Top() const { return navigation_ ? navigation_->TopViewController() : nullptr; }

bool AppHarness::SignIn(const QString& userId, const QString& password) {
    std::optional<bool> signedIn;
    // An optional, so a callback that has not come yet differs from one that reported false.
    service::ServiceManager::Instance().SignIn(userId, password, [&](bool ok, const QString&) { signedIn = ok; });
    // && stops at a time-out, so the empty optional is never dereferenced.
    return PumpUntil([&] { return signedIn.has_value(); }, QStringLiteral("the sign-in")) && *signedIn;
}

}  // namespace testsupport
