#pragma once

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace location {

// A recorded NMEA log replayed at its own pace, over and over, as a GPS receiver that keeps moving along
// the same track. The replay runs from the first start on, whether or not updates are wanted, so that
// each request finds the receiver somewhere further along the track; only while started does the source
// report positions.
class NmeaReplaySource : public QGeoPositionInfoSource {
    Q_OBJECT
public:
    // Null when the log cannot be opened.
    static NmeaReplaySource* Create(const QString& path, QObject* parent = nullptr);

    QGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override { return SatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return error_; }

public Q_SLOTS:
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

private:
    NmeaReplaySource(const QString& path, QObject* parent);
    // Plays the log from its first line, on a fresh reader.
    bool Restart();
    void OnPosition(const QGeoPositionInfo& info);
    void SetError(Error error);

    QString path_;
    QFile* file_ = nullptr;
    QNmeaPositionInfoSource* reader_ = nullptr;
    QTimer rewind_;
    QGeoPositionInfo last_;
    Error error_ = NoError;
    bool started_ = false;
    bool requested_ = false;
};

}  // namespace location
