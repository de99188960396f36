/*
 * Builds a reverse-geocoding GET from the configured address and a location and sends it through
 * the geocoder's own network manager. The finished handler turns the JSON reply into one placemark
 * or an error text for the completion. Replies that grow past the size limit are aborted, and that
 * abort shares one message with transfer time-outs.
 */
#include "platform/location/Geocoder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include "platform/device/Config.h"

namespace location {

namespace {
// An address fits in far less; anything bigger is not an answer of the kind asked for.
constexpr qint64 kMaxReplyBytes = 1 << 20;

// Eight fixed decimals keep coordinates out of exponent form: 0.00001 gives "0.00001000".
QString Number(double value) { return QString::number(value, 'f', 8); }

// The placemarks in a reply body, or an error text.
QList<Placemark> ReadReply(const QByteArray& body, QString* error) {
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    // Invalid JSON and valid JSON that is not an object (such as an array) both end here; the
    // parser's text is used only when it reported an error.
    if (!document.isObject()) {
        *error = parse.error != QJsonParseError::NoError
                     ? QStringLiteral("The reply could not be read: ") + parse.errorString()
                     : QStringLiteral("The reply is not an object.");
        return {};
    }
    const QJsonObject reply = document.object();
    // A reply with an "error" member fails even if it also carries a name; a non-text or empty
    // error value gets the generic message.
    if (reply.contains(QLatin1String("error"))) {
        *error = reply.value(QLatin1String("error")).toString();
        if (error->isEmpty()) *error = QStringLiteral("The service reported an error.");
        return {};
    }
    QString name = reply.value(QLatin1String("name")).toString();
    // display_name is only the fallback; with neither present the result is no placemark at all.
    if (name.isEmpty()) name = reply.value(QLatin1String("display_name")).toString();
    if (name.isEmpty()) {
        *error = QStringLiteral("No address is known at this position.");
        return {};
    }
    return {Placemark(name)};
}
}  // namespace

Geocoder::Geocoder(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

Geocoder::~Geocoder() = default;

namespace {
const device::Setting kGeocoderUrl("geocoder-url", "http://127.0.0.1:8731/reverse",
                                   "The reverse-geocoding address (a Nominatim-style \"reverse\" endpoint).",
                                   device::SettingValues::WebAddress());
}  // namespace

QString Geocoder::ServiceUrl() { return kGeocoderUrl.Value(); }

void Geocoder::ReverseGeocodeLocation(const Location& location, Completion completion) {
    QUrl url(ServiceUrl());
    QUrlQuery query(url);
    // Items of these names already in the configured address are dropped first, so the request
    // carries exactly one format, lat and lon.
    for (const char* key : {"format", "lat", "lon"}) query.removeAllQueryItems(QString::fromLatin1(key));
    const Coordinate2D coordinate = location.Coordinate();
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("lat"), Number(coordinate.latitude));
    query.addQueryItem(QStringLiteral("lon"), Number(coordinate.longitude));
    url.setQuery(query);

    QNetworkRequest request(url);
    // Public Nominatim services ask every client to name itself.
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QCoreApplication::applicationName() + QStringLiteral("/") + QStringLiteral(WORKORDERS_VERSION));
    request.setRawHeader("Accept-Language", QLocale().bcp47Name().toUtf8());
    // The setting counts seconds and the transfer timeout milliseconds: 30 becomes 30000.
    request.setTransferTimeout(device::HttpTimeoutSetting().IntValue() * 1000);

    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        // Checked as data arrives; the abort makes the finished handler see
        // OperationCanceledError, which a transfer time-out also gives.
        if (reply->bytesAvailable() > kMaxReplyBytes) reply->abort();
    });
    // Connected with the geocoder as context, so destroying the geocoder drops the pending
    // completion.
    connect(reply, &QNetworkReply::finished, this, [reply, completion = std::move(completion)] {
        reply->deleteLater();
        QString error;
        QList<Placemark> placemarks;
        if (reply->error() != QNetworkReply::NoError) {
            error = reply->error() == QNetworkReply::OperationCanceledError
                        ? QStringLiteral("The request timed out or its reply was too large.")
                        : reply->errorString();
        } else {
            placemarks = ReadReply(reply->readAll(), &error);
        }
        if (completion) completion(placemarks, error);
    });
}

}  // namespace location
