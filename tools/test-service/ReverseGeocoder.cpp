/*
 * Serves the test service's reverse-geocoding route. The constructor registers a handler for kPath
 * that passes each request to Answer. Answer returns scripted responses first, in the order they
 * were added, then falls back to the fixed address, or to the not-found object when the address is
 * null. Requests filters the service's shared request log down to this route.
 */
#include "ReverseGeocoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace testservice {

namespace {
Response Json(const QJsonObject& object) {
    Response response;
    response.contentType = QByteArrayLiteral("application/json; charset=utf-8");
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}
}  // namespace

ReverseGeocoder::ReverseGeocoder(TestService* service)
    : QObject(service), service_(service), address_(DefaultAddress()) {
    // The route's handler can be called after this object is destroyed, so it holds a QPointer and
    // answers 404 once the geocoder is gone.
    const QPointer<ReverseGeocoder> self(this);
    service->AddRoute(QString::fromLatin1(kPath), [self](const Request&) {
        if (self) return self->Answer();
        Response gone;
        gone.status = 404;
        gone.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
        gone.body = QByteArrayLiteral("Not found");
        return gone;
    });
}

QString ReverseGeocoder::DefaultAddress() {
    // Along the demonstration track (resources/location/demo.nmea).
    return QStringLiteral("浙江省杭州市西湖区北山街");
}

Response ReverseGeocoder::Found(const QString& name, const QString& displayName) {
    return Json({{QStringLiteral("place_id"), 1},
                 {QStringLiteral("osm_type"), QStringLiteral("way")},
                 {QStringLiteral("category"), QStringLiteral("highway")},
                 {QStringLiteral("type"), QStringLiteral("residential")},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("display_name"), displayName}});
}

Response ReverseGeocoder::NotFound() { return Json({{QStringLiteral("error"), QStringLiteral("Unable to geocode")}}); }

QUrl ReverseGeocoder::Url() const { return service_->UrlFor(QString::fromLatin1(kPath)); }

// Filters the service's whole request log by path, keeping the order of arrival.
QList<Request> ReverseGeocoder::Requests() const {
    QList<Request> requests;
    for (const Request& request : service_->Requests()) {
        if (request.path == QLatin1String(kPath)) requests.append(request);
    }
    return requests;
}

Response ReverseGeocoder::Answer() {
    if (!scripted_.isEmpty()) return scripted_.takeFirst();
    // Only a null address answers not-found; an empty but non-null one still answers Found with an
    // empty name.
    if (address_.isNull()) return NotFound();
    // display_name is the address with a country suffix appended, so the two fields differ.
    return Found(address_, address_ + QStringLiteral(", 中国"));
}

}  // namespace testservice
