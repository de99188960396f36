#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace media {

// One opened camera of the current source, feeding a viewfinder and taking stills. Used by the photo
// capture and the bar-code scanner; screens never see it.
class Camera : public QObject {
    Q_OBJECT
public:
    // Opens the camera of the current source; null with `error` set when there is none or it will not
    // open. Frames start after Start().
    static Camera* Open(QObject* parent, QString* error);

    virtual void Start() = 0;
    // Answered once by StillTaken or Failed.
    virtual void TakeStill() = 0;
    virtual bool HasTorch() const { return false; }
    virtual void SetTorch(bool /*on*/) {}

Q_SIGNALS:
    void FrameChanged(const QImage& frame);
    // The still as a file to copy whole (a folder source) or as an image to encode (a real camera).
    void StillTaken(const QString& sourceFile, const QImage& image);
    // The camera failed or went away; it gives nothing more.
    void Failed(const QString& message);

protected:
    using QObject::QObject;
};

}  // namespace media
