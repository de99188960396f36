/*
 * Drives LocationHelper end to end. Updates come from a position source, each fix is converted and
 * then reverse geocoded against a local test service. The settled record goes to the receiver of
 * the last screen that asked. The fixture points the helper at that service, at an NMEA demo log
 * and at a settings scheme of its own, whose handler only records what it is asked to open. The
 * singleton is reset before and after each test. Tests holding a ScriptedPositionSource::Scope
 * feed fixes and failures by hand, and notices are read and tapped through the alert helpers.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QNetworkReply>
#include <QPointer>
#include <memory>
#include <optional>

#include "ReverseGeocoder.h"
#include "TestService.h"
#include "app/AppTexts.h"
#include "app/AppConfig.h"
#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/location/LocationManager.h"
#include "support/Alerts.h"
#include "support/Pump.h"
#include "support/ScriptedPositionSource.h"

namespace {

using app::LocationHelper;
using LocationTexts = app::AppTexts::Location;
using testservice::ReverseGeocoder;
using testsupport::ScriptedPositionSource;

// The scheme belongs to the test, so opening the location settings reaches the handler below
// instead of the system.
constexpr const char* kSettingsScheme = "wo-test-settings";

void Set(const char* key, const QString& value) { device::Config::Instance().Set(QString::fromLatin1(key), value); }

class LocationHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocationHelper::ResetForTesting();
        // The previous default locale is kept so TearDown can restore it for later tests.
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Set("geocoder-url", geocoder_->Url().toString());
        Set("location-settings-url", QString::fromLatin1(kSettingsScheme) + QStringLiteral(":location"));
        Set("position-source", QStringLiteral("nmea:" WO_SOURCE_DIR "/resources/location/demo.nmea"));
        // Returning true tells the application the address was opened. One test swaps in a handler
        // that returns false.
        device::Application::Instance().SetUrlHandler(QString::fromLatin1(kSettingsScheme), [this](const QUrl& url) {
            opened_.append(url);
            return true;
        });
    }

    void TearDown() override {
        // The helper is reset first, then every notice still showing is dismissed, so no alert
        // carries over into the next test.
        LocationHelper::ResetForTesting();
        while (testsupport::VisibleAlert()) testsupport::TapAlertButton(0);
        testsupport::PumpEvents();
        // Removing the handler and clearing every setting the tests change leaves later tests with
        // built-in values.
        device::Application::Instance().SetUrlHandler(QString::fromLatin1(kSettingsScheme), nullptr);
        for (const char* key :
             {"geocoder-url", "location-settings-url", "position-source", "location-services", "system-version"}) {
            device::Config::Instance().Clear(QString::fromLatin1(key));
        }
        QLocale::setDefault(previousLocale_);
    }

    // Waits until the helper has looked up `count` addresses in all and the last answer had its effect:
    // the geocoder lets go of a reply once its answer has been handled.
    void WaitForGeocodings(int count) {
        // The request count alone is not enough. A reply stays a child of the helper until its
        // answer has been handled, so the two conditions together mean the last answer has taken
        // effect.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                return geocoder_->Requests().size() >= count &&
                       LocationHelper::Instance().findChildren<QNetworkReply*>().isEmpty();
            },
            QStringLiteral("reverse geocoding answered")));
    }

    testservice::TestService service_;
    // Declared after service_, so the service already exists when the geocoder is created with it
    // as parent.
    ReverseGeocoder* geocoder_ = new ReverseGeocoder(&service_);
    QList<QUrl> opened_;
    QLocale previousLocale_;
};

// What the receiver heard.
struct Receiver {
    int calls = 0;
    // Points at what the helper passed. One test shows this is the helper's live record, not a
    // copy.
    const service::LocationInfo* record = nullptr;
    QString address;

    LocationHelper::Receiver Callback() {
        // The callback captures this, so the Receiver must outlive the helper's use of the
        // callback.
        return [this](const service::LocationInfo& location) {
            ++calls;
            record = &location;
            address = location.Address;
        };
    }
};

TEST_F(LocationHelperTest, ARealFixIsConvertedGeocodedAndHandedToTheReceiver) {
    LocationHelper& helper = LocationHelper::Instance();
    EXPECT_FALSE(helper.LocationDisabled());
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    QObject screen;
    Receiver receiver;
    helper.SetLocationResolved(&screen, receiver.Callback());

    helper.StartUpdating();
    EXPECT_TRUE(helper.Updating());
    // Before any fix the text is the locating suffix alone, since there is neither an address nor
    // coordinates yet.
    EXPECT_EQ(helper.GetLocationTextWithState(), LocationTexts::LocatingSuffix());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return receiver.calls > 0; }, QStringLiteral("resolved location")));

    // The log's first fix (30.25905 N, 120.1402 E) moved onto the GCJ-02 grid, with the service's address.
    EXPECT_EQ(receiver.calls, 1);
    // The receiver is handed the helper's own record.
    EXPECT_EQ(receiver.record, &helper.CurrentLocation());
    const service::LocationInfo& current = helper.CurrentLocation();
    EXPECT_EQ(current.Address, ReverseGeocoder::DefaultAddress());
    EXPECT_NEAR(current.Latitude, 30.256744418866393, 1e-9);
    EXPECT_NEAR(current.Longitude, 120.14493408013611, 1e-9);
    EXPECT_FALSE(helper.Updating());
    EXPECT_EQ(helper.GetLocationTextWithState(), ReverseGeocoder::DefaultAddress());
    EXPECT_TRUE(helper.HasLocation());
    EXPECT_FALSE(helper.Manager()->IsUpdatingLocation()) << "one fix per request";

    const QList<testservice::Request> requests = geocoder_->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, QByteArray("GET"));
    // Geocoding asks for the converted position, not the raw fix (sent to eight decimals).
    EXPECT_NEAR(requests.first().query.queryItemValue(QStringLiteral("lat")).toDouble(), 30.256744418866393, 1e-8);
    EXPECT_NEAR(requests.first().query.queryItemValue(QStringLiteral("lon")).toDouble(), 120.14493408013611, 1e-8);

    // A copy is the client's own: what changes the live record later leaves it as it was.
    const service::LocationInfo copy = helper.CopyLocation();
    EXPECT_EQ(copy.Address, current.Address);
    EXPECT_EQ(copy.Latitude, current.Latitude);
    EXPECT_EQ(copy.Longitude, current.Longitude);
    // Only the address and coordinates carry over; the copy's Received is not valid.
    EXPECT_FALSE(copy.Received.IsValid());
    helper.CurrentLocation().Address = QStringLiteral("Beishan Street 2");
    helper.CurrentLocation().Latitude = 31;
    EXPECT_EQ(copy.Address, ReverseGeocoder::DefaultAddress());
    EXPECT_NEAR(copy.Latitude, 30.256744418866393, 1e-9);
}

TEST_F(LocationHelperTest, AGeocodingWithoutAnAddressLeavesTheRequestPending) {
    geocoder_->SetAddress(QString());
    LocationHelper& helper = LocationHelper::Instance();
    QObject screen;
    Receiver receiver;
    helper.SetLocationResolved(&screen, receiver.Callback());

    helper.StartUpdating();
    WaitForGeocodings(1);
    // An answer without an address keeps the request open: updating stays on, the receiver is not
    // called and no notice appears.
    EXPECT_TRUE(helper.Updating());
    EXPECT_EQ(receiver.calls, 0);
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    // Without an address the coordinates of the fix are kept, and the text says a fix is pending.
    EXPECT_NEAR(helper.CurrentLocation().Latitude, 30.256744418866393, 1e-9);
    EXPECT_TRUE(helper.CurrentLocation().Address.isNull());
    const QString text = helper.GetLocationTextWithState();
    // The text puts the longitude first and shows each number to 15 significant digits. So
    // 120.14493408013611 appears as 120.144934080136 and 30.256744418866393 as 30.2567444188664.
    EXPECT_TRUE(text.startsWith(QStringLiteral("120.144934080136"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",30.2567444188664"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(LocationTexts::LocatingSuffix())) << text.toStdString();

    // A later request whose geocoding finds an address settles it.
    geocoder_->SetAddress(ReverseGeocoder::DefaultAddress());
    helper.StartUpdating();
    // The second request's address settles the pending state, and the receiver is called only that
    // once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !helper.Updating(); }, QStringLiteral("resolution")));
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(helper.CurrentLocation().Address, ReverseGeocoder::DefaultAddress());
}

TEST_F(LocationHelperTest, ServicesOffShowTheNoticeAtCreationAndOnEveryLoudRequest) {
    struct Case {
        const char* why;
        const char* services;
        QString source;
    };
    // Services count as off either when the setting says so or when the position source cannot be
    // opened, here an NMEA file that does not exist.
    const Case cases[] = {
        {"switched off", "off", QStringLiteral("nmea:" WO_SOURCE_DIR "/resources/location/demo.nmea")},
        {"no position source", "on", QStringLiteral("nmea:/nonexistent/track.nmea")},
    };
    const QString notice = app::CommonTexts::AlertTitle() + QLatin1Char('\n') + LocationTexts::ServicesOffMessage();
    for (const Case& c : cases) {
        LocationHelper::ResetForTesting();
        Set("location-services", QString::fromLatin1(c.services));
        Set("position-source", c.source);
        // This version lies in the range that gets When In Use requested in the last test. The
        // status staying NotDetermined below shows that a disabled helper asks for nothing.
        Set("system-version", QStringLiteral("9.3"));

        LocationHelper& helper = LocationHelper::Instance();
        EXPECT_TRUE(helper.LocationDisabled()) << c.why;
        // The notice appears while Instance() creates the helper, before any request is made.
        EXPECT_EQ(testsupport::AlertText(), notice) << c.why;
        ASSERT_EQ(testsupport::VisibleAlert()->ButtonCount(), 1) << c.why;
        EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), app::CommonTexts::Ok()) << c.why;
        EXPECT_EQ(helper.Manager()->AuthorizationStatus(), location::LocationManager::Authorization::NotDetermined);
        testsupport::TapAlertButton(0);
        EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << c.why;

        // A normal request shows the notice again and starts nothing.
        helper.StartUpdating();
        EXPECT_EQ(testsupport::AlertText(), notice) << c.why;
        EXPECT_FALSE(helper.Updating()) << c.why;
        EXPECT_FALSE(helper.Manager()->IsUpdatingLocation()) << c.why;
        testsupport::TapAlertButton(0);

        // Quietly: no notice, the flag is set and updates start, but no fix ever reaches the helper.
        helper.StartUpdating(true);
        EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << c.why;
        EXPECT_TRUE(helper.Updating()) << c.why;
        EXPECT_TRUE(helper.Manager()->IsUpdatingLocation()) << c.why;
        // No position source runs: nothing is on its way.
        EXPECT_TRUE(helper.Manager()->findChildren<QGeoPositionInfoSource*>().isEmpty()) << c.why;
        testsupport::PumpEvents();
        EXPECT_FALSE(helper.HasLocation()) << c.why;
        EXPECT_TRUE(geocoder_->Requests().isEmpty()) << c.why;
        EXPECT_EQ(testsupport::VisibleAlert(), nullptr) << c.why;
        EXPECT_TRUE(opened_.isEmpty()) << c.why;
    }
}

TEST_F(LocationHelperTest, LocationSettingsNothingOpensAreSaidWithTheirAddress) {
    ScriptedPositionSource::Scope scripted;
    // This handler reports the address as not opened. Tapping the notice's button must then lead
    // to a second notice rather than to nothing.
    device::Application::Instance().SetUrlHandler(QString::fromLatin1(kSettingsScheme), [this](const QUrl& url) {
        opened_.append(url);
        return false;
    });
    LocationHelper::Instance().StartUpdating();
    // The notice raised by an access error is the one that gets tapped.
    ScriptedPositionSource::Current()->Fail(QGeoPositionInfoSource::AccessError);
    ASSERT_TRUE(testsupport::WaitForAlert());
    testsupport::TapAlertButton(0);
    ASSERT_TRUE(testsupport::VisibleAlert()) << "the tap ended in silence";
    const QString address = app::AppConfig::LocationSettingsUrl().toString();
    EXPECT_EQ(testsupport::AlertText(), testsupport::AlertTextOf(app::AppTexts::HandOff::CannotOpenTitle(),
                                                                 app::AppTexts::HandOff::CannotOpenMessage(address)));
    // The handler was still asked once, with the configured settings address.
    EXPECT_EQ(opened_, QList<QUrl>({app::AppConfig::LocationSettingsUrl()}));
}

TEST_F(LocationHelperTest, EachFailureShowsOneNoticeWhoseButtonOpensTheLocationSettings) {
    ScriptedPositionSource::Scope scripted;
    struct Case {
        QGeoPositionInfoSource::Error error;  // becomes code 0, 1 and another code
        QString message;
    };
    const Case cases[] = {
        {QGeoPositionInfoSource::UpdateTimeoutError, LocationTexts::UnknownLocationMessage()},
        {QGeoPositionInfoSource::AccessError, LocationTexts::DeniedMessage()},
        {QGeoPositionInfoSource::UnknownSourceError, LocationTexts::FailedMessage()},
    };
    // Each case rebuilds the helper and presets a known record, so the test can show that the
    // failure notice leaves it alone.
    for (const Case& c : cases) {
        LocationHelper::ResetForTesting();
        opened_.clear();
        LocationHelper& helper = LocationHelper::Instance();
        helper.CurrentLocation().Address = QStringLiteral("Known place");
        helper.CurrentLocation().Latitude = 30.5;
        helper.CurrentLocation().Longitude = 120.5;
        helper.StartUpdating();
        ScriptedPositionSource::Current()->Fail(c.error);

        // The pump after the first alert gives any duplicate notice time to appear before exactly
        // one is required.
        ASSERT_TRUE(testsupport::WaitForAlert()) << c.error;
        testsupport::PumpEvents();
        EXPECT_EQ(ui::AlertView::Visible().size(), 1) << c.error;
        EXPECT_EQ(testsupport::AlertText(), app::CommonTexts::NoticeTitle() + QLatin1Char('\n') + c.message);
        ASSERT_EQ(testsupport::VisibleAlert()->ButtonCount(), 1);
        EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), LocationTexts::SettingsButton());
        EXPECT_EQ(LocationTexts::SettingsButton().size(), 3);

        // The notice changes nothing else.
        EXPECT_TRUE(helper.Updating());
        EXPECT_EQ(helper.CurrentLocation().Address, QStringLiteral("Known place"));
        EXPECT_EQ(helper.CurrentLocation().Latitude, 30.5);

        testsupport::TapAlertButton(0);
        // The button opens the configured settings address once per failure.
        EXPECT_EQ(opened_, QList<QUrl>({app::AppConfig::LocationSettingsUrl()})) << c.error;
        EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    }
    // With the setting cleared, the built-in settings address must still be valid.
    device::Config::Instance().Clear(QStringLiteral("location-settings-url"));
    EXPECT_TRUE(app::AppConfig::LocationSettingsUrl().isValid());
}

TEST_F(LocationHelperTest, TextsAndAvailabilityFollowAddressAndCoordinates) {
    ScriptedPositionSource::Scope scripted;
    struct Case {
        QString address;
        double latitude, longitude;
        QString text;
        bool hasLocation;
    };
    // Worked sums: (30, -5) adds up to 25, so it counts as a location, but it gets no text because
    // -5 is not above 0. (0.5, -0.5) adds up to 0 and is no location. A non-blank address counts
    // whatever the coordinates are, as with (-10, 5).
    const Case cases[] = {
        {QString(), 0, 0, QString(), false},
        {QString(), 39.9, 116.4, QStringLiteral("116.4,39.9"), true},
        {QStringLiteral(" \t "), 39.9, 116.4, QStringLiteral("116.4,39.9"), true},  // white space is blank
        {QString(), 30, 0, QString(), true},  // both must be above 0 for the text, the sum for a location
        {QString(), 30, -5, QString(), true},
        {QString(), 0.5, -0.5, QString(), false},
        {QStringLiteral("  North Street 1 "), -10, 5, QStringLiteral("  North Street 1 "), true},  // as stored
    };
    LocationHelper& helper = LocationHelper::Instance();
    for (const Case& c : cases) {
        helper.CurrentLocation().Address = c.address;
        helper.CurrentLocation().Latitude = c.latitude;
        helper.CurrentLocation().Longitude = c.longitude;
        EXPECT_EQ(helper.GetLocationText(), c.text)
            << c.address.toStdString() << " " << c.latitude << " " << c.longitude;
        EXPECT_EQ(helper.HasLocation(), c.hasLocation)
            << c.address.toStdString() << " " << c.latitude << " " << c.longitude;
        EXPECT_EQ(helper.GetLocationTextWithState(), c.text) << "no suffix while no fix is pending";
    }

    // Once a request is running the text gains a suffix: the locating one while only coordinates
    // are known, the updating one once there is an address.
    helper.StartUpdating();
    helper.CurrentLocation().Address = QString();
    helper.CurrentLocation().Latitude = 39.9;
    helper.CurrentLocation().Longitude = 116.4;
    EXPECT_EQ(helper.GetLocationTextWithState(), QStringLiteral("116.4,39.9") + LocationTexts::LocatingSuffix());
    helper.CurrentLocation().Address = QStringLiteral("North Street 1");
    EXPECT_EQ(helper.GetLocationTextWithState(), QStringLiteral("North Street 1") + LocationTexts::UpdatingSuffix());
    EXPECT_NE(LocationTexts::LocatingSuffix(), LocationTexts::UpdatingSuffix());
}

TEST_F(LocationHelperTest, CoordinatesFollowEachFixOnlyUntilAnAddressIsKnown) {
    ScriptedPositionSource::Scope scripted;
    LocationHelper& helper = LocationHelper::Instance();
    // Three spaces count as no address, so fixes go on moving the coordinates while the stored
    // text stays as it is.
    helper.CurrentLocation().Address = QStringLiteral("   ");

    geocoder_->SetAddress(QString());
    helper.StartUpdating();
    // Converted, (30, 120) gives 29.997534331696095, 120.00466044559735, the values checked below.
    ScriptedPositionSource::Current()->Report(30.0, 120.0);
    WaitForGeocodings(1);
    EXPECT_NEAR(helper.CurrentLocation().Latitude, 29.997534331696095, 1e-9);
    EXPECT_NEAR(helper.CurrentLocation().Longitude, 120.00466044559735, 1e-9);
    EXPECT_EQ(helper.CurrentLocation().Address, QStringLiteral("   "));

    // With an address known, a fix without one moves nothing.
    helper.CurrentLocation().Address = QStringLiteral("Known place");
    helper.StartUpdating();
    ScriptedPositionSource::Current()->Report(31.0, 121.0);
    WaitForGeocodings(2);
    // This is still the first fix's latitude, so the converted (31, 121) fix was dropped.
    EXPECT_NEAR(helper.CurrentLocation().Latitude, 29.997534331696095, 1e-9);
    EXPECT_EQ(helper.CurrentLocation().Address, QStringLiteral("Known place"));

    // Address and coordinates change together.
    geocoder_->SetAddress(QStringLiteral("West Road 12"));
    helper.StartUpdating();
    ScriptedPositionSource::Current()->Report(31.0, 121.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !helper.Updating(); }, QStringLiteral("resolution")));
    EXPECT_EQ(helper.CurrentLocation().Address, QStringLiteral("West Road 12"));
    // Both values come from the converted (31, 121) fix.
    EXPECT_NEAR(helper.CurrentLocation().Latitude, 30.997849287527668, 1e-9);
    EXPECT_NEAR(helper.CurrentLocation().Longitude, 121.0043642117433, 1e-9);
}

TEST_F(LocationHelperTest, OnlyTheLastReceiverHearsAndAGoneScreenIsNeverCalled) {
    ScriptedPositionSource::Scope scripted;
    LocationHelper& helper = LocationHelper::Instance();
    QObject first;
    auto second = std::make_unique<QObject>();
    Receiver firstReceiver, secondReceiver;
    helper.SetLocationResolved(&first, firstReceiver.Callback());
    // The second assignment replaces the first receiver, so only the second one hears the next
    // resolution.
    helper.SetLocationResolved(second.get(), secondReceiver.Callback());

    helper.StartUpdating();
    ScriptedPositionSource::Current()->Report(30.0, 120.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return secondReceiver.calls == 1; }, QStringLiteral("resolution")));
    EXPECT_EQ(firstReceiver.calls, 0);

    // The screen that assigned last is gone: its receiver is dropped, and nobody else is called instead.
    second.reset();
    // Destroying the screen dropped its receiver, and the first receiver, replaced earlier, is not
    // restored in its place.
    helper.StartUpdating();
    ScriptedPositionSource::Current()->Report(31.0, 121.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !helper.Updating(); }, QStringLiteral("resolution")));
    EXPECT_EQ(secondReceiver.calls, 1);
    EXPECT_EQ(firstReceiver.calls, 0);

    // Assigning again makes the first receiver hear later resolutions.
    helper.SetLocationResolved(&first, firstReceiver.Callback());
    helper.StartUpdating();
    ScriptedPositionSource::Current()->Report(30.0, 120.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return firstReceiver.calls == 1; }, QStringLiteral("resolution")));
}

TEST_F(LocationHelperTest, EveryRequestStartsUpdatesAndEveryFixStopsThemAndIsGeocoded) {
    ScriptedPositionSource::Scope scripted;
    LocationHelper& helper = LocationHelper::Instance();
    QObject screen;
    Receiver receiver;
    helper.SetLocationResolved(&screen, receiver.Callback());

    helper.StartUpdating();
    // Two requests in a row still leave a single running source.
    helper.StartUpdating();
    ScriptedPositionSource* source = ScriptedPositionSource::Current();
    EXPECT_TRUE(source->IsRunning());
    // Two answers in flight at once: the first one slower.
    testservice::Response slow = ReverseGeocoder::Found(QStringLiteral("First"));
    // Answers are scripted in the order the requests reach the geocoder. The first fix gets
    // "First" after 300 ms, and the second gets "Second" at once.
    slow.delayMs = 300;
    geocoder_->Script(slow);
    geocoder_->Script(ReverseGeocoder::Found(QStringLiteral("Second")));

    source->Report(30.0, 120.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !source->IsRunning(); }, QStringLiteral("updates stopped")));
    // Updates stopped with the first fix, but the helper stays updating while that fix is being
    // geocoded.
    EXPECT_TRUE(helper.Updating());
    // A new request restarts the source while the first geocoding is still waiting.
    helper.StartUpdating();
    EXPECT_TRUE(source->IsRunning());
    source->Report(31.0, 121.0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return receiver.calls == 2; }, QStringLiteral("both geocodings")));
    EXPECT_FALSE(source->IsRunning());
    EXPECT_EQ(geocoder_->Requests().size(), 2);
    // Each geocoding settles the record with its own fix, in the order the answers come.
    EXPECT_EQ(helper.CurrentLocation().Address, QStringLiteral("First"));
    // "First" arrives last, after its 300 ms delay, so it is the address that stays, together with
    // the converted latitude of the (30, 120) fix.
    EXPECT_NEAR(helper.CurrentLocation().Latitude, 29.997534331696095, 1e-9);
}

TEST_F(LocationHelperTest, WhenInUseAuthorisationIsRequestedOnSystemsThatOfferIt) {
    ScriptedPositionSource::Scope scripted;
    struct Case {
        const char* version;
        bool requested;
    };
    // Only the major versions 8 to 10 get When In Use requested; 7.1.2 and 12 do not.
    const Case cases[] = {{"7.1.2", false}, {"8.4.1", true}, {"9.3.5", true}, {"10.3.3", true}, {"12", false}};
    for (const Case& c : cases) {
        // Each case resets the helper so it is created anew under the new version. Authorisation
        // is requested during creation, since nothing else is called before the status is read.
        LocationHelper::ResetForTesting();
        Set("system-version", QString::fromLatin1(c.version));
        const auto status = LocationHelper::Instance().Manager()->AuthorizationStatus();
        EXPECT_EQ(status == location::LocationManager::Authorization::WhenInUse, c.requested) << c.version;
    }
}

}  // namespace
