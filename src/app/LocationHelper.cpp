/*
 * Keeps one process-wide LocationHelper that turns location-manager fixes into a current address
 * and coordinates. StartUpdating starts the manager and marks a fix as pending. OnLocationsUpdated
 * stops the manager after the first batch, converts the fix with CoordinateConverter and asks the
 * geocoder for an address. OnReverseGeocoded then stores address and coordinates together, clears
 * the pending flag and hands CurrentLocation to the registered receiver if its owner still exists.
 * Failures from the manager raise an alert whose button opens the location settings; the text
 * getters read only the stored record.
 */
#include "app/LocationHelper.h"

#include <QLocale>

#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/CoordinateConverter.h"
#include "app/HandOff.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/AlertView.h"

namespace app {

using LocationTexts = AppTexts::Location;

namespace {

// A function-local static, so it exists before the first Instance call; the QPointer turns null
// when the helper is destroyed, which lets Instance build a new one.
QPointer<LocationHelper>& InstancePointer() {
    static QPointer<LocationHelper> instance;
    return instance;
}

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Phone system versions whose location manager knows the when-in-use authorisation request (8 to 10;
// three fragments cannot name every later version). On the desktop the request is only recorded.
bool OffersWhenInUseRequest(const QString& systemVersion) {
    // Matched as a substring anywhere in the version text: "9.3" contains "9." and matches, while
    // "11.0" contains none of the three and does not.
    for (const char* fragment : {"8.", "9.", "10."}) {
        if (systemVersion.contains(QLatin1String(fragment))) return true;
    }
    return false;
}

}  // namespace

LocationHelper& LocationHelper::Instance() {
    QPointer<LocationHelper>& instance = InstancePointer();
    // A null pointer here means either the first call or a helper deleted since, by
    // ResetForTesting or by its parent.
    if (!instance) {
        // Lives as long as the process, and goes while the event loop its network and timers need is whole.
        auto* helper = new LocationHelper();
        helper->setParent(device::Application::ProcessOwner());
        instance = helper;
    }
    return *instance;
}

// Deleting clears the QPointer, so the next Instance call constructs a fresh helper and checks the
// location services again; with no helper the delete does nothing.
void LocationHelper::ResetForTesting() { delete InstancePointer().data(); }

LocationHelper::LocationHelper()
    : manager_(new location::LocationManager(this)), geocoder_(new location::Geocoder(this)) {
    // Returns before the connects below, so with services off this instance never handles fixes or
    // failures, and the flag stays set for its whole life.
    if (!location::LocationManager::LocationServicesEnabled()) {
        ShowLocationDisabledAlert();
        locationDisabled_ = true;
        return;
    }
    if (OffersWhenInUseRequest(device::Device::Current().SystemVersion())) {
        manager_->RequestWhenInUseAuthorization();
    }
    connect(manager_, &location::LocationManager::Failed, this, &LocationHelper::OnLocationFailed);
    connect(manager_, &location::LocationManager::LocationsUpdated, this, &LocationHelper::OnLocationsUpdated);
}

// receiverOwned_ tells apart a receiver registered with no screen, which is kept, from one whose
// screen was set and has since been destroyed, leaving receiverOwner_ null.
void LocationHelper::SetLocationResolved(QObject* screen, Receiver receiver) {
    receiver_ = std::move(receiver);
    receiverOwner_ = screen;
    receiverOwned_ = screen != nullptr;
}

// Quiet suppresses only the notice: with services off and quiet set, the manager is still started
// and the request is marked pending.
void LocationHelper::StartUpdating(bool quiet) {
    if (locationDisabled_ && !quiet) {
        ShowLocationDisabledAlert();
        return;
    }
    updating_ = true;
    manager_->StartUpdatingLocation();
}

void LocationHelper::OnLocationsUpdated(const QList<location::Location>& locations) {
    // One fix per request.
    manager_->StopUpdatingLocation();
    // On an empty batch the manager is already stopped, but updating_ stays true because nothing
    // resolved.
    if (locations.isEmpty()) return;
    // Only the list's last entry is used; earlier entries in the same batch are ignored.
    const location::Location converted = CoordinateConverter::Convert(locations.last());
    // Until an address is known the coordinates follow every fix; after that they change only together
    // with the address.
    if (IsBlank(currentLocation_.Address)) {
        currentLocation_.Latitude = converted.Coordinate().latitude;
        currentLocation_.Longitude = converted.Coordinate().longitude;
    }
    geocoder_->ReverseGeocodeLocation(converted,
                                      [this, converted](const QList<location::Placemark>& placemarks, const QString&) {
                                          // Without a placemark nothing changes and nobody is told: the request stays
                                          // pending.
                                          if (!placemarks.isEmpty())
                                              OnReverseGeocoded(converted, placemarks.first().Name());
                                      });
}

void LocationHelper::OnReverseGeocoded(const location::Location& converted, const QString& address) {
    // Coordinates are overwritten with the geocoded fix even when an earlier address existed, so
    // the address and coordinates always describe the same fix.
    updating_ = false;
    currentLocation_.Address = address;
    currentLocation_.Latitude = converted.Coordinate().latitude;
    currentLocation_.Longitude = converted.Coordinate().longitude;
    // Example: a screen registered itself, was then popped and deleted, so receiverOwner_ is null
    // while receiverOwned_ is true; the receiver is cleared and nothing is called.
    if (receiverOwned_ && !receiverOwner_) {
        // Its screen is gone: drop the receiver rather than call into what is left of it.
        receiver_ = nullptr;
        receiverOwned_ = false;
    }
    // A copy, so that a receiver may assign another one while it runs.
    const Receiver receiver = receiver_;
    if (receiver) receiver(currentLocation_);
}

void LocationHelper::OnLocationFailed(const location::Error& error) {
    QString message;
    // The unknown-location and denied codes get their own messages; every other code shares the
    // general failure message.
    switch (error.code) {
        case location::kErrorLocationUnknown:
            message = LocationTexts::UnknownLocationMessage();
            break;
        case location::kErrorDenied:
            message = LocationTexts::DeniedMessage();
            break;
        default:
            message = LocationTexts::FailedMessage();
            break;
    }
    auto* alert = new ui::AlertView(CommonTexts::NoticeTitle(), message, LocationTexts::SettingsButton());
    // The alert has a single button, so the handler ignores the index and any click opens the
    // settings.
    alert->SetClickedHandler([](int) { OpenLocationSettings(); });
    alert->Show();
}

void LocationHelper::OpenLocationSettings() {
    OpenAddress(AppConfig::LocationSettingsUrl().toString());
}

ui::AlertView* LocationHelper::ShowSendConfirm(std::function<void(int index)> clicked) const {
    // Index 0 is cancel, 1 the arrival/go-ahead button and 2 locate again, matching the order of
    // the buttons given here.
    auto* alert = new ui::AlertView(LocationTexts::ConfirmTitle(), GetLocationTextWithState(), CommonTexts::Cancel(),
                                    {LocationTexts::ArriveTitle(), LocationTexts::LocateAgainButton()});
    alert->SetKeyButtons(0, 1);  // locating again is a side step, not the way ahead
    alert->SetClickedHandler(std::move(clicked));
    alert->Show();
    return alert;
}

void LocationHelper::ShowLocationDisabledAlert() {
    // Unlike the failure alert, this one only offers OK and opens nothing.
    auto* alert = new ui::AlertView(CommonTexts::AlertTitle(), LocationTexts::ServicesOffMessage(), CommonTexts::Ok());
    alert->Show();
}

QString LocationHelper::GetLocationText() const {
    if (!IsBlank(currentLocation_.Address)) return currentLocation_.Address;
    // Coordinates are shown only when both are above 0: with a blank address, latitude 39.9 and
    // longitude 116.4 give "116.4", the separator, then "39.9", longitude first.
    if (currentLocation_.Latitude > 0 && currentLocation_.Longitude > 0) {
        return CoordinateText(currentLocation_.Longitude) + LocationTexts::CoordinateSeparator() +
               CoordinateText(currentLocation_.Latitude);
    }
    return QString();
}

QString LocationHelper::CoordinateText(double value) {
    // FloatingPointShortest writes the fewest digits that read back to the same double, with the
    // locale's decimal sign: 116.397 becomes "116.397" in an English locale and "116,397" in a
    // German one.
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString LocationHelper::GetLocationTextWithState() const {
    const QString text = GetLocationText();
    // The suffix says "locating" while no address is known yet and "updating" when an older
    // address is being refreshed.
    if (!updating_) return text;
    return text +
           (IsBlank(currentLocation_.Address) ? LocationTexts::LocatingSuffix() : LocationTexts::UpdatingSuffix());
}

bool LocationHelper::HasLocation() const {
    if (!IsBlank(currentLocation_.Address)) return true;
    // With a blank address, both coordinates still 0, as before any fix, sum to 0 and give false.
    return currentLocation_.Latitude + currentLocation_.Longitude > 0;
}

service::LocationInfo LocationHelper::CopyLocation() const {
    // Only these three fields are copied; every other field of the new record keeps its default.
    service::LocationInfo copy;
    copy.Address = currentLocation_.Address;
    copy.Longitude = currentLocation_.Longitude;
    copy.Latitude = currentLocation_.Latitude;
    return copy;
}

}  // namespace app
