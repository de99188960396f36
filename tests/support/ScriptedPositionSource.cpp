/*
 * Puts a ScriptedPositionSource in place for every location manager made while a Scope lives, and
 * remembers the newest one so tests can reach it through Current(). Report and Fail emit the
 * standard signals at once, started or not; startUpdates only records state.
 */
#include "support/ScriptedPositionSource.h"

#include <QDateTime>
#include <QGeoCoordinate>

#include "platform/location/LocationManager.h"

namespace testsupport {

namespace {
QPointer<ScriptedPositionSource>& Latest() {
    // A QPointer goes null when the source is deleted with its parent, so Current() gives null
    // then.
    static QPointer<ScriptedPositionSource> latest;
    return latest;
}
}  // namespace

ScriptedPositionSource::Scope::Scope() {
    location::LocationManager::SetSourceFactoryForTesting([](QObject* parent) {
        auto* source = new ScriptedPositionSource(parent);
        Latest() = source;
        return source;
    });
}

// Clearing the factory leaves the remembered pointer as it was.
ScriptedPositionSource::Scope::~Scope() { location::LocationManager::SetSourceFactoryForTesting(nullptr); }

ScriptedPositionSource* ScriptedPositionSource::Current() { return Latest(); }

void ScriptedPositionSource::Report(double latitude, double longitude) {
    last_ = QGeoPositionInfo(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
    Q_EMIT positionUpdated(last_);
}

void ScriptedPositionSource::Fail(Error error) {
    error_ = error;
    Q_EMIT errorOccurred(error);
}

void ScriptedPositionSource::startUpdates() {
    running_ = true;
    // The error is reset and starts are counted, so a test can see a restart after a failure.
    error_ = NoError;
    ++startCount_;
}

}  // namespace testsupport
