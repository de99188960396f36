#include "platform/location/NmeaReplaySource.h"

#include <QtDebug>
#include <algorithm>

namespace location {

namespace {
// When the log's last fix has no predecessor to measure the pace from.
constexpr int kDefaultFixIntervalMs = 1000;
}  // namespace

NmeaReplaySource* NmeaReplaySource::Create(const QString& path, QObject* parent) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open the NMEA log" << path << ':' << probe.errorString();
        return nullptr;
    }
    return new NmeaReplaySource(path, parent);
}

NmeaReplaySource::NmeaReplaySource(const QString& path, QObject* parent) : QGeoPositionInfoSource(parent), path_(path) {
    rewind_.setSingleShot(true);
    connect(&rewind_, &QTimer::timeout, this, [this] { Restart(); });
}

QGeoPositionInfo NmeaReplaySource::lastKnownPosition(bool) const { return last_; }

void NmeaReplaySource::startUpdates() {
    started_ = true;
    error_ = NoError;
    if (!reader_) Restart();
}

void NmeaReplaySource::stopUpdates() { started_ = false; }

void NmeaReplaySource::requestUpdate(int) {
    requested_ = true;
    error_ = NoError;
    if (!reader_) Restart();
}

bool NmeaReplaySource::Restart() {
    delete reader_;
    delete file_;
    reader_ = nullptr;
    file_ = new QFile(path_, this);
    if (!file_->open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open the NMEA log" << path_ << ':' << file_->errorString();
        SetError(AccessError);
        return false;
    }
    // Simulation mode keeps the log's own pace, taken from the time stamps of its sentences.
    reader_ = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    reader_->setDevice(file_);
    connect(reader_, &QGeoPositionInfoSource::positionUpdated, this, &NmeaReplaySource::OnPosition);
    connect(reader_, &QGeoPositionInfoSource::errorOccurred, this, &NmeaReplaySource::SetError);
    reader_->startUpdates();
    return true;
}

void NmeaReplaySource::OnPosition(const QGeoPositionInfo& info) {
    const QGeoPositionInfo previous = last_;
    last_ = info;
    if (started_ || requested_) {
        requested_ = false;
        Q_EMIT positionUpdated(info);
    }
    // The reader has read the whole log once its last fix is out: play it again after one more step at
    // the log's pace (the reader cannot go back in time, so a fresh one starts from the top).
    if (file_ && file_->atEnd() && !rewind_.isActive()) {
        qint64 step = kDefaultFixIntervalMs;
        if (previous.timestamp().isValid() && info.timestamp().isValid()) {
            const qint64 gap = previous.timestamp().msecsTo(info.timestamp());
            if (gap > 0) step = gap;
        }
        rewind_.start(int(std::clamp<qint64>(step, minimumUpdateInterval(), 60000)));
    }
}

void NmeaReplaySource::SetError(Error error) {
    error_ = error;
    if (error != NoError) Q_EMIT errorOccurred(error);
}

}  // namespace location
