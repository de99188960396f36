#pragma once
// A position source driven by hand: fixes and failures reported when the test says.

#include <QGeoPositionInfoSource>
#include <QPointer>

namespace testsupport {

// A position source a test drives by hand, put in place of the configured one for every location manager
// made while a ScriptedPositionSource::Scope lives.
class ScriptedPositionSource : public QGeoPositionInfoSource {
    Q_OBJECT
public:
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The source made last, or null.
    static ScriptedPositionSource* Current();

    explicit ScriptedPositionSource(QObject* parent) : QGeoPositionInfoSource(parent) {}

    // Reports a fix (a WGS-84 position), as a receiver does, whether or not started.
    void Report(double latitude, double longitude);
    // Reports a failure.
    void Fail(Error error);

    bool IsRunning() const { return running_; }
    int StartCount() const { return startCount_; }

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return last_; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return error_; }

public Q_SLOTS:
    void startUpdates() override;
    void stopUpdates() override { running_ = false; }
    void requestUpdate(int = 0) override {}

private:
    QGeoPositionInfo last_;
    Error error_ = NoError;
    bool running_ = false;
    int startCount_ = 0;
};

}  // namespace testsupport
