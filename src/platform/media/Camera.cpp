/*
 * Open turns the current CameraSource into one concrete camera: a FolderCamera holding the next
 * file of a folder source, or a DeviceCamera on the first video input; otherwise it returns null
 * with a message. Both report through the base signals, FrameChanged for the viewfinder and
 * StillTaken or Failed after TakeStill. The folder camera reads its single picture at Start and
 * emits it as its only frame. The device camera joins camera, still capture and video sink in one
 * capture session, and turns camera, capture and unplug errors into at most one Failed.
 */
#include "platform/media/Camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QFileInfo>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include "platform/media/CameraSource.h"
#include "platform/media/MediaTexts.h"

namespace media {

namespace {

// A preview needs no more pixels than a window has.
constexpr int kPreviewEdge = 1280;

// A folder of images acting as the camera: the view shows the next image; Take hands over that file.
class FolderCamera : public Camera {
public:
    FolderCamera(const QString& file, QObject* parent) : Camera(parent), file_(file) {}

    void Start() override {
        QImageReader reader(file_);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Only pictures larger than the preview shrink: 4000 x 3000 is read at 1280 x 960.
        if (size.isValid() && qMax(size.width(), size.height()) > kPreviewEdge) {
            reader.setScaledSize(size.scaled(kPreviewEdge, kPreviewEdge, Qt::KeepAspectRatio));
        }
        frame_ = reader.read();
        // Said on the next turn, once the viewer is connected and shown.
        QTimer::singleShot(0, this, [this] {
            if (!frame_.isNull()) Q_EMIT FrameChanged(frame_);
        });
    }

    void TakeStill() override {
        // A file that is not a picture, or that went away with its folder, is a camera that failed.
        if (frame_.isNull() || !QFileInfo::exists(file_)) {
            QTimer::singleShot(0, this, [this] { Q_EMIT Failed(MediaTexts::NoPictureMessage()); });
            return;
        }
        // No image is given, because the file is meant to be copied whole.
        QTimer::singleShot(0, this, [this] { Q_EMIT StillTaken(file_, QImage()); });
    }

private:
    QString file_;
    QImage frame_;
};

// The first video input of Qt Multimedia: frames through a video sink, stills from QImageCapture.
class DeviceCamera : public Camera {
public:
    DeviceCamera(const QCameraDevice& device, QObject* parent)
        : Camera(parent), device_(device), camera_(device), capture_(), sink_() {
        session_.setCamera(&camera_);
        session_.setImageCapture(&capture_);
        session_.setVideoSink(&sink_);
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            const QImage image = frame.toImage();
            if (!image.isNull()) Q_EMIT FrameChanged(image);
        });
        connect(&camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
            if (error != QCamera::NoError) Fail(text);
        });
        connect(&capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
            // Captures not asked for through TakeStill are ignored, and each request is answered
            // once.
            if (!stillAsked_) return;
            stillAsked_ = false;
            Q_EMIT StillTaken(QString(), image);
        });
        connect(&capture_, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString& text) {
            if (stillAsked_) Fail(text);
        });
        // Unplugged while the view is open.
        connect(&devices_, &QMediaDevices::videoInputsChanged, this, [this] {
            // Fails only when this camera's own device is no longer listed; other inputs coming
            // and going change nothing.
            if (!QMediaDevices::videoInputs().contains(device_)) Fail(MediaTexts::CameraGoneMessage());
        });
    }

    void Start() override { camera_.start(); }

    void TakeStill() override {
        stillAsked_ = true;
        // capture() returns -1 when the capture cannot start, and the failure is then reported at
        // once.
        if (capture_.capture() < 0) Fail(capture_.errorString());
    }

    bool HasTorch() const override { return camera_.isTorchModeSupported(QCamera::TorchOn); }
    void SetTorch(bool on) override { camera_.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff); }

private:
    void Fail(const QString& text) {
        // failed_ keeps several errors from the same loss from sending Failed more than once;
        // stopping the camera ends the frames.
        if (failed_) return;
        failed_ = true;
        stillAsked_ = false;
        camera_.stop();
        Q_EMIT Failed(text.isEmpty() ? MediaTexts::CameraGoneMessage() : text);
    }

    QCameraDevice device_;
    QCamera camera_;
    QImageCapture capture_;
    QVideoSink sink_;
    QMediaCaptureSession session_;
    QMediaDevices devices_;
    bool stillAsked_ = false;
    bool failed_ = false;
};

}  // namespace

Camera* Camera::Open(QObject* parent, QString* error) {
    const CameraSource source = CameraSource::Current();
    if (!source.IsAvailable()) {
        *error = MediaTexts::NoCameraMessage();
        return nullptr;
    }
    if (source.GetKind() == CameraSource::Kind::Folder) {
        // Each opened folder camera takes up one file, so consecutive captures and scans step
        // through the folder.
        const QString file = source.TakeNextFolderImage();
        if (file.isEmpty()) {
            *error = MediaTexts::NoPictureMessage();
            return nullptr;
        }
        return new FolderCamera(file, parent);
    }
    // Listed again because inputs can change after IsAvailable; the first one is used.
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        *error = MediaTexts::NoCameraMessage();
        return nullptr;
    }
    return new DeviceCamera(inputs.first(), parent);
}

}  // namespace media
