/*
 * Tests for LocationManager and Geocoder, both configured through the "location-services",
 * "position-source" and "geocoder-url" keys of the shared device::Config, which TearDown clears. A
 * position source is either an NMEA log named with the "nmea:" prefix and replayed, or a
 * ScriptedPositionSource installed by its Scope, through which a test reports fixes and errors by
 * hand. A Recorder connected to the manager's signals collects deliveries and failures, and tests
 * wait for them by pumping the event loop. Several checks first assert that nothing arrived inside
 * the triggering call, so results must reach listeners later through the event loop. Reverse
 * geocoding runs against a local TestService with a ReverseGeocoder endpoint.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "ReverseGeocoder.h"
#include "TestService.h"
#include "platform/device/Config.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "support/Pump.h"
#include "support/ScriptedPositionSource.h"

namespace {

using location::LocationManager;
using testsupport::ScriptedPositionSource;

QString DemoLog() { return QStringLiteral(WO_SOURCE_DIR "/resources/location/demo.nmea"); }

void Set(const char* key, const QString& value) { device::Config::Instance().Set(QString::fromLatin1(key), value); }

QByteArray Sentence(const QByteArray& body) {
    char sum = 0;
    // The checksum is the XOR of every byte between '$' and '*', written as two upper-case hex
    // digits; a sum of 0x0A becomes "0A".
    for (char c : body) sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A log of fixes 200 ms apart, one RMC and one GGA sentence each, at 30 degrees north and the given
// minutes past 120 degrees east.
QByteArray ShortLog(const QList<int>& eastMinutes) {
    QByteArray log;
    for (int i = 0; i < eastMinutes.size(); ++i) {
        // Hundredths i × 20 give .00, .20, .40, that is 200 ms apart; the two-digit field holds up
        // to five fixes, and the logs here have at most three.
        const QByteArray time = "120000." + QByteArray::number(i * 20).rightJustified(2, '0');
        // A minute value of 10 gives "12010.0000", that is 120 degrees 10 minutes east.
        const QByteArray east = "120" + QByteArray::number(eastMinutes[i]).rightJustified(2, '0') + ".0000";
        log += Sentence("GPRMC," + time + ",A,3000.0000,N," + east + ",E,0.5,90.0,200524,,");
        log += Sentence("GPGGA," + time + ",3000.0000,N," + east + ",E,1,08,0.9,10.0,M,7.0,M,,");
    }
    return log;
}

class LocationManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* key : {"location-services", "position-source", "geocoder-url"}) {
            device::Config::Instance().Clear(QString::fromLatin1(key));
        }
    }

    // Every delivery and every failure, in order.
    struct Recorder {
        QList<QList<location::Location>> deliveries;
        QList<location::Error> failures;

        explicit Recorder(LocationManager& manager) {
            // Connected with the manager as context, so the connections go away with the manager.
            QObject::connect(&manager, &LocationManager::LocationsUpdated, &manager,
                             [this](const QList<location::Location>& locations) { deliveries.append(locations); });
            QObject::connect(&manager, &LocationManager::Failed, &manager,
                             [this](const location::Error& error) { failures.append(error); });
        }
    };

    QTemporaryDir dir_;
};

TEST_F(LocationManagerTest, ServicesAreOffBySettingOrWithoutASource) {
    struct Case {
        const char* services;
        QString source;
        bool enabled;
    };
    const Case cases[] = {
        {"on", QStringLiteral("nmea:") + DemoLog(), true},
        {"off", QStringLiteral("nmea:") + DemoLog(), false},
        {"No", QStringLiteral("nmea:") + DemoLog(), false},
        {"on", QStringLiteral("nmea:") + dir_.filePath(QStringLiteral("missing.nmea")), false},
        {"on", QStringLiteral("gps-dongle"), false},
    };
    for (const Case& c : cases) {
        Set("location-services", QString::fromLatin1(c.services));
        Set("position-source", c.source);
        EXPECT_EQ(LocationManager::LocationServicesEnabled(), c.enabled) << c.services << " " << c.source.toStdString();
    }
}

TEST_F(LocationManagerTest, SwitchedOffStartingUpdatesRunsNoSourceAndBringsNothing) {
    Set("location-services", QStringLiteral("off"));
    Set("position-source", QStringLiteral("nmea:") + DemoLog());
    LocationManager manager;
    Recorder recorder(manager);
    manager.StartUpdatingLocation();
    EXPECT_TRUE(manager.IsUpdatingLocation());
    // Switched off, starting creates no QGeoPositionInfoSource child at all, yet the manager still
    // reports itself as updating.
    EXPECT_TRUE(manager.findChildren<QGeoPositionInfoSource*>().isEmpty()) << "a position source runs";
    testsupport::PumpEvents();
    EXPECT_TRUE(recorder.deliveries.isEmpty());
    EXPECT_TRUE(recorder.failures.isEmpty());
}

TEST_F(LocationManagerTest, ReplaysTheLogFixByFixOnTheMainThreadLater) {
    Set("position-source", QStringLiteral("nmea:") + DemoLog());
    LocationManager manager;
    Recorder recorder(manager);

    manager.StartUpdatingLocation();
    EXPECT_TRUE(recorder.deliveries.isEmpty()) << "delivered inside the start call";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !recorder.deliveries.isEmpty(); }, QStringLiteral("first fix")));

    // The log's first fix, as recorded (3015.5430 N, 12008.4120 E), nothing converted.
    ASSERT_EQ(recorder.deliveries.first().size(), 1);
    const location::Location& fix = recorder.deliveries.first().first();
    // 3015.5430 means 30 degrees 15.5430 minutes: 30 + 15.5430 / 60 = 30.25905; likewise 120 +
    // 8.4120 / 60 = 120.1402.
    EXPECT_NEAR(fix.Coordinate().latitude, 30.25905, 1e-9);
    EXPECT_NEAR(fix.Coordinate().longitude, 120.1402, 1e-9);
    // The fix's time comes from the log's own time and date fields, in UTC.
    EXPECT_EQ(fix.PositionInfo().timestamp(), QDateTime(QDate(2024, 5, 20), QTime(2, 30, 0), Qt::UTC));
    EXPECT_TRUE(recorder.failures.isEmpty());

    manager.StopUpdatingLocation();
    EXPECT_FALSE(manager.IsUpdatingLocation());
}

TEST_F(LocationManagerTest, ReplayStartsOverAtTheEndOfTheLog) {
    const QString path = dir_.filePath(QStringLiteral("short.nmea"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ShortLog({10, 20, 30}));
    file.close();
    Set("position-source", QStringLiteral("nmea:") + path);
    LocationManager manager;
    Recorder recorder(manager);

    manager.StartUpdatingLocation();
    QList<double> minutes;
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            for (const auto& delivery : std::exchange(recorder.deliveries, {})) {
                // The longitude is turned back into minutes east: (120.1667 − 120) × 60 rounds to
                // 10.
                for (const auto& fix : delivery) minutes.append(std::round((fix.Coordinate().longitude - 120) * 60));
            }
            return minutes.size() >= 5;
        },
        QStringLiteral("five fixes")));
    // After the third fix the replay begins again with the first, giving 10, 20, 30, 10, 20.
    EXPECT_EQ(minutes.mid(0, 5), QList<double>({10, 20, 30, 10, 20}));
}

TEST_F(LocationManagerTest, FailuresCarryThePhoneCodesWhileUpdating) {
    ScriptedPositionSource::Scope scripted;
    struct Case {
        QGeoPositionInfoSource::Error error;
        int code;
    };
    const Case cases[] = {
        {QGeoPositionInfoSource::UpdateTimeoutError, location::kErrorLocationUnknown},
        {QGeoPositionInfoSource::AccessError, location::kErrorDenied},
        {QGeoPositionInfoSource::ClosedError, location::kErrorSourceFailed},
        {QGeoPositionInfoSource::UnknownSourceError, location::kErrorSourceFailed},
    };
    for (const Case& c : cases) {
        LocationManager manager;
        Recorder recorder(manager);
        manager.StartUpdatingLocation();
        ScriptedPositionSource* source = ScriptedPositionSource::Current();
        ASSERT_NE(source, nullptr);

        source->Fail(c.error);
        EXPECT_TRUE(recorder.failures.isEmpty()) << "delivered inside the source's signal";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !recorder.failures.isEmpty(); }, QStringLiteral("failure")));
        EXPECT_EQ(recorder.failures.size(), 1);
        EXPECT_EQ(recorder.failures.first().code, c.code) << c.error;

        // A source that gave up is started afresh by the next request; one that only timed out runs on.
        const bool fatal = c.error != QGeoPositionInfoSource::UpdateTimeoutError;
        EXPECT_EQ(source->IsRunning(), !fatal) << c.error;
        manager.StartUpdatingLocation();
        // A fatal error makes the next request start the source a second time; after a timeout the
        // running source is left alone.
        EXPECT_EQ(source->StartCount(), fatal ? 2 : 1) << c.error;

        // Nobody hears of failures while updates are stopped.
        manager.StopUpdatingLocation();
        // The failure comes after StopUpdatingLocation, so the recorder must still hold only the
        // first one.
        source->Fail(c.error);
        testsupport::PumpEvents();
        EXPECT_EQ(recorder.failures.size(), 1) << c.error;
    }
}

TEST_F(LocationManagerTest, FixesArrivingTogetherAreDeliveredTogetherOldestFirst) {
    ScriptedPositionSource::Scope scripted;
    LocationManager manager;
    Recorder recorder(manager);
    manager.StartUpdatingLocation();
    ScriptedPositionSource* source = ScriptedPositionSource::Current();

    source->Report(30.1, 120.1);
    source->Report(30.2, 120.2);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !recorder.deliveries.isEmpty(); }, QStringLiteral("fixes")));
    // Two fixes reported before any pumping arrive as one delivery, in the order they were
    // reported.
    ASSERT_EQ(recorder.deliveries.size(), 1);
    ASSERT_EQ(recorder.deliveries.first().size(), 2);
    EXPECT_EQ(recorder.deliveries.first()[0].Coordinate().latitude, 30.1);
    EXPECT_EQ(recorder.deliveries.first()[1].Coordinate().latitude, 30.2);

    // Stopping drops what was not delivered yet, and what comes after.
    source->Report(30.3, 120.3);
    manager.StopUpdatingLocation();
    // Stopping also stops the scripted source.
    EXPECT_FALSE(source->IsRunning());
    source->Report(30.4, 120.4);
    testsupport::PumpEvents();
    EXPECT_EQ(recorder.deliveries.size(), 1);
}

TEST_F(LocationManagerTest, WithoutASourceAtStartTheRequestFails) {
    const QString path = dir_.filePath(QStringLiteral("gone.nmea"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ShortLog({10}));
    file.close();
    Set("position-source", QStringLiteral("nmea:") + path);
    ASSERT_TRUE(LocationManager::LocationServicesEnabled());
    LocationManager manager;
    Recorder recorder(manager);

    // The log is removed after LocationServicesEnabled saw it, so only the start finds no source.
    ASSERT_TRUE(QFile::remove(path));
    manager.StartUpdatingLocation();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !recorder.failures.isEmpty(); }, QStringLiteral("failure")));
    EXPECT_EQ(recorder.failures.first().code, location::kErrorSourceFailed);
    EXPECT_TRUE(recorder.deliveries.isEmpty());
}

TEST_F(LocationManagerTest, GeocoderReadsTheAddressFromTheNominatimReply) {
    testservice::TestService service;
    // The endpoint is parented to the service and goes away with it.
    auto* endpoint = new testservice::ReverseGeocoder(&service);
    Set("geocoder-url", endpoint->Url().toString());

    testservice::Response serverError;
    serverError.status = 500;
    serverError.body = "Internal error";
    testservice::Response malformed;
    malformed.contentType = "application/json";
    malformed.body = "{\"name\": ";
    testservice::Response blankError;
    blankError.contentType = "application/json";
    blankError.body = "{\"error\": \"\"}";
    struct Case {
        const char* what;
        std::optional<testservice::Response> scripted;  // else the fixed answer
        QString expected;                               // null: no placemark
    };
    const Case cases[] = {
        {"fixed answer", std::nullopt, testservice::ReverseGeocoder::DefaultAddress()},
        {"name first",
         testservice::ReverseGeocoder::Found(QStringLiteral("North Street"), QStringLiteral("North Street, Hangzhou")),
         QStringLiteral("North Street")},
        {"display name when no name",
         testservice::ReverseGeocoder::Found(QString(), QStringLiteral("12 West Road, Hangzhou")),
         QStringLiteral("12 West Road, Hangzhou")},
        {"neither", testservice::ReverseGeocoder::Found(QString(), QString()), QString()},
        {"no address there", testservice::ReverseGeocoder::NotFound(), QString()},
        {"HTTP error", serverError, QString()},
        {"malformed reply", malformed, QString()},
        {"error without a text", blankError, QString()},
    };
    location::Geocoder geocoder;
    for (const Case& c : cases) {
        // Only cases that carry a scripted reply replace the endpoint's answer.
        if (c.scripted) endpoint->Script(*c.scripted);
        std::optional<QList<location::Placemark>> placemarks;
        QString error;
        geocoder.ReverseGeocodeLocation(location::Location(30.256744, 120.144934),
                                        [&](const QList<location::Placemark>& found, const QString& why) {
                                            placemarks = found;
                                            error = why;
                                        });
        // The completion must come later from the event loop, not during ReverseGeocodeLocation.
        EXPECT_FALSE(placemarks) << "completed inside the call";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return placemarks.has_value(); }, QString::fromLatin1(c.what)));
        if (c.expected.isNull()) {
            EXPECT_TRUE(placemarks->isEmpty()) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(placemarks->size(), 1) << c.what;
            EXPECT_EQ(placemarks->first().Name(), c.expected) << c.what;
            EXPECT_TRUE(error.isEmpty()) << c.what;
        }
    }
    const QList<testservice::Request> requests = endpoint->Requests();
    // One GET request per case, error cases included.
    ASSERT_EQ(requests.size(), int(std::size(cases)));
    EXPECT_EQ(requests.first().method, QByteArray("GET"));
    // The User-Agent header carries a '/', as in a name/version form.
    EXPECT_TRUE(requests.first().Header("User-Agent").contains('/'));
}

TEST_F(LocationManagerTest, GeocoderWithoutAServiceDeliversNoPlacemark) {
    QUrl url;
    {
        // The service is destroyed at the end of this block, so the URL points at an address where
        // nothing listens.
        testservice::TestService gone;
        url = gone.UrlFor(QStringLiteral("/reverse"));
    }
    Set("geocoder-url", url.toString());
    location::Geocoder geocoder;
    std::optional<QString> error;
    geocoder.ReverseGeocodeLocation(location::Location(30.2, 120.1),
                                    [&](const QList<location::Placemark>& found, const QString& why) {
                                        EXPECT_TRUE(found.isEmpty());
                                        error = why;
                                    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return error.has_value(); }, QStringLiteral("completion")));
    // Failing to reach any service still completes, with no placemark and a non-empty error.
    EXPECT_FALSE(error->isEmpty());
}

}  // namespace
