/*
 * Scan opens a camera and a CaptureView, then wires camera frames to OnFrame, the view's Cancel
 * and camera failures to Finish, and the torch switch straight to the camera. OnFrame shows every
 * frame but decodes at most one per interval, and a decoded text finishes the scan. Finish runs
 * once per scan because it clears open_. It dismisses the view and camera with deleteLater and
 * posts the completion to the main thread. Decode keeps no state and works on any image.
 */
#include "platform/media/BarcodeScanner.h"

#include <QDateTime>
#include <ZXing/ReadBarcode.h>

#include "platform/device/Application.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CaptureView.h"
#include "platform/media/MediaTexts.h"

namespace media {

namespace {
// Frames come faster than a technician moves: reading a few a second is enough and keeps the view fluid.
constexpr qint64 kDecodeIntervalMs = 150;
// Large pictures are read at this edge; a code that fills part of the frame stays readable.
constexpr int kDecodeEdge = 1600;
}  // namespace

BarcodeScanner::BarcodeScanner(QObject* parent)
    : QObject(parent),
      topText_(MediaTexts::ScanTopText()),
      bottomText_(MediaTexts::ScanBottomText()),
      cancelText_(MediaTexts::CancelButton()),
      flashText_(MediaTexts::TorchButton()) {}

// A scan still open at this point has its completion dropped, and its view is deleted at once
// rather than on a later turn.
BarcodeScanner::~BarcodeScanner() {
    completion_ = nullptr;
    delete view_.data();
}

std::optional<QString> BarcodeScanner::Decode(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QImage gray = image;
    // Only the longer edge is checked: a 4000 x 3000 picture becomes 1600 x 1200, and a 1280 x 720
    // frame is left alone.
    if (qMax(gray.width(), gray.height()) > kDecodeEdge) {
        gray = gray.scaled(kDecodeEdge, kDecodeEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    gray = gray.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // Grayscale8 gives the one byte per pixel that Lum expects; the row stride is passed because
    // scan lines can be padded.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return QString::fromStdString(result.text());
}

bool BarcodeScanner::IsCameraAvailable() const { return CameraSource::Current().IsAvailable(); }

void BarcodeScanner::Scan(QObject* receiver, Completion completion) {
    if (open_) {
        device::Application::RunOnMainThread(receiver, [completion = std::move(completion)] {
            if (completion) completion(std::nullopt, QString());
        });
        return;
    }
    open_ = true;
    // Zero lets the first frame decode at once, since the current time is far past the interval.
    lastDecode_ = 0;
    completion_ = std::move(completion);
    receiver_ = receiver;
    // Kept apart from receiver_ so that Finish can tell two cases apart: a receiver destroyed
    // since, whose completion is dropped, and no receiver given, which always completes.
    hasReceiver_ = receiver != nullptr;
    QString error;
    Camera* camera = Camera::Open(this, &error);
    if (!camera) {
        Finish(std::nullopt, error);
        return;
    }
    camera_ = camera;
    auto* view = new CaptureView(CaptureView::Kind::Scan);
    view_ = view;
    view->SetScanTexts(topText_, bottomText_);
    view->SetButtonTitles(cancelText_, flashText_);
    view->SetTorchAvailable(camera->HasTorch());
    connect(camera, &Camera::FrameChanged, this, &BarcodeScanner::OnFrame);
    connect(camera, &Camera::Failed, this, [this](const QString& message) { Finish(std::nullopt, message); });
    connect(view, &CaptureView::CancelTapped, this, [this] { Finish(std::nullopt); });
    connect(view, &CaptureView::TorchToggled, camera, &Camera::SetTorch);
    camera->Start();
}

void BarcodeScanner::OnFrame(const QImage& frame) {
    if (!open_) return;
    if (view_) view_->SetFrame(frame);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With the last decode at 1000 ms, a frame at 1100 is only shown and one at 1150 is decoded.
    if (decoding_ || now - lastDecode_ < kDecodeIntervalMs) return;
    decoding_ = true;
    lastDecode_ = now;
    const std::optional<QString> text = Decode(frame);
    decoding_ = false;
    if (text) Finish(text);
}

void BarcodeScanner::Finish(const std::optional<QString>& text, const QString& failure) {
    if (!open_) return;
    open_ = false;
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    if (camera_) camera_->deleteLater();
    // Moved out so that a later call finds no completion, and the teardown above cannot reach it.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) return;
    QPointer<QObject> receiver = receiver_;
    const bool hasReceiver = hasReceiver_;
    device::Application::RunOnMainThread(receiver.data(), [receiver, hasReceiver, completion = std::move(completion), text,
                                                           failure] {
        if (hasReceiver && !receiver) return;
        completion(text, failure);
    });
}

}  // namespace media
