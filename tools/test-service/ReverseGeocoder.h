#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "TestService.h"

namespace testservice {

// The reverse geocoding endpoint of the test service, in the form of OpenStreetMap Nominatim's
// GET /reverse?format=jsonv2&lat=..&lon=..: a JSON object whose `name` and `display_name` give the
// address, or {"error": "Unable to geocode"} where there is none.
//
// Scripted answers go first, in order; after them every request gets the fixed answer (an address unless
// set to none). It belongs to the service it serves and stops answering (404) once destroyed.
class ReverseGeocoder : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPath = "/reverse";

    explicit ReverseGeocoder(TestService* service);

    // The fixed answer: this address as `name` and within `display_name`; a null text answers "none".
    void SetAddress(const QString& address) { address_ = address; }
    QString Address() const { return address_; }
    static QString DefaultAddress();

    // The next answer, after those scripted before.
    void Script(const Response& response) { scripted_.append(response); }
    static Response Found(const QString& name, const QString& displayName);
    static Response Found(const QString& address) { return Found(address, address); }
    static Response NotFound();

    QUrl Url() const;
    // The requests this endpoint received, in order.
    QList<Request> Requests() const;

private:
    Response Answer();

    TestService* service_;
    QString address_;
    QList<Response> scripted_;
};

}  // namespace testservice
