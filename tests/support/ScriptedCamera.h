#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/media/CaptureView.h"

class QFileDialog;

namespace testsupport {

// A camera for tests: a temporary folder set as the camera source (`folder:DIR`) for the test's life.
// Each capture or scan takes the next file in name order; the Add helpers name their files so that they
// come in the order added.
class ScriptedCamera {
public:
    ScriptedCamera();
    ~ScriptedCamera();
    ScriptedCamera(const ScriptedCamera&) = delete;
    ScriptedCamera& operator=(const ScriptedCamera&) = delete;

    QString Folder() const { return dir_.path(); }

    // A plain JPEG of `size`: `color` with a darker square in its top-left quarter.
    QString AddJpeg(const QSize& size, const QColor& color = QColor(70, 130, 180));
    // A white picture with a Code 128 or QR code of `text` in its middle, written with zxing-cpp's writer.
    QString AddCode128(const QString& text);
    QString AddQrCode(const QString& text);
    // A file holding exactly `bytes` (an empty, truncated or non-image file).
    QString AddFile(const QByteArray& bytes, const QString& suffix = QStringLiteral("jpg"));

    // The camera and scanner views shown while this camera is set, in order. A scan of a file already
    // there opens and closes its view within the tap that starts it; `check` runs as each view appears,
    // for what holds only while it is shown (a button disabled during the scan).
    QList<media::CaptureView::Kind> Shown() const { return shown_; }
    void WhileShown(std::function<void(media::CaptureView*)> check) { check_ = std::move(check); }

private:
    QString NextPath(const QString& suffix);

    QTemporaryDir dir_;
    int count_ = 0;
    QList<media::CaptureView::Kind> shown_;
    std::function<void(media::CaptureView*)> check_;
    std::unique_ptr<QObject> watcher_;
};

// Image writers for tests.
QImage PlainImage(const QSize& size, const QColor& color = QColor(70, 130, 180));
// A Code 128 ("code128") or QR ("qr") code of `text`, black on white with a quiet zone.
QImage BarcodeImage(const QString& format, const QString& text);
// `image` as JPEG bytes at `quality`.
QByteArray JpegBytes(const QImage& image, int quality = 90);

// The front-most camera or scanner view shown now, or null; waiting for one (false and a test failure
// after the time-out); tapping its Take or Cancel button as a technician would (a test failure when
// there is no such view or button).
media::CaptureView* VisibleCaptureView();
bool WaitForCaptureView(media::CaptureView::Kind kind, int timeoutMs = 10000);
void TapTake();
void TapCancel();
// The texts of the front-most scanner view: the prompt above and the one below the viewfinder, the
// Cancel button's and the torch button's titles (empty when no scanner view is shown).
QStringList ScanViewTexts();

// The open file chooser of a library pick (null when none is open): wait for it, choose `path` in it, or
// close it without a choice.
QFileDialog* VisibleFileChooser();
bool WaitForFileChooser(int timeoutMs = 10000);
void ChooseFile(const QString& path);
void CancelFileChooser();

}  // namespace testsupport
