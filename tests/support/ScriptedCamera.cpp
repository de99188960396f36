/*
 * Backs ScriptedCamera and its free helpers. The constructor points the camera-source setting at a
 * temporary folder and installs an application-wide event filter that records each capture view as
 * it is shown. The Add helpers write numbered files into that folder, so name order is the order
 * added. The free helpers build test images and drive the front-most capture view or an open file
 * dialog with real clicks, pumping events after each step; a missing target becomes a test failure
 * rather than a crash.
 */
#include "support/ScriptedCamera.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "platform/device/Config.h"
#include "support/Pump.h"

namespace testsupport {

namespace {
// The key set to folder:DIR while a ScriptedCamera lives; the destructor clears it and does not
// restore any earlier value.
const QString kSourceKey = QStringLiteral("camera-source");

// Calls back when a capture view is shown.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void(media::CaptureView*)> shown) : shown_(std::move(shown)) {
        // Installed on qApp, so it sees Show events of every object; a QApplication must exist
        // before a ScriptedCamera is made.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Show also arrives for every other widget; qobject_cast keeps only capture views.
            if (auto* view = qobject_cast<media::CaptureView*>(watched)) shown_(view);
        }
        // Always false, so the filter only watches and each event still reaches its target.
        return false;
    }

private:
    std::function<void(media::CaptureView*)> shown_;
};

void Tap(QAbstractButton* button, const char* what) {
    // Only a button a user could press is clicked: null, hidden or disabled is a test failure and
    // nothing is sent.
    if (!button || !button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "no " << what << " button to tap";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    // Runs the work the click queued, so its effects are there when the tap returns.
    PumpEvents();
}
}  // namespace

ScriptedCamera::ScriptedCamera()
    : watcher_(std::make_unique<ShowWatcher>([this](media::CaptureView* view) {
          // The kind is recorded before the check runs, so Shown() already includes this view
          // inside the check.
          shown_.append(view->GetKind());
          if (check_) check_(view);
      })) {
    // dir_ is constructed before this body runs, so its path is valid here.
    device::Config::Instance().Set(kSourceKey, QStringLiteral("folder:") + dir_.path());
}

ScriptedCamera::~ScriptedCamera() { device::Config::Instance().Clear(kSourceKey); }

QString ScriptedCamera::NextPath(const QString& suffix) {
    // The counter is pre-incremented and padded to four digits: the first file is 0001.png, the
    // tenth 0010.jpg. Name order matches order added up to 9999 files.
    return dir_.filePath(QStringLiteral("%1.%2").arg(++count_, 4, 10, QLatin1Char('0')).arg(suffix));
}

QString ScriptedCamera::AddJpeg(const QSize& size, const QColor& color) {
    return AddFile(JpegBytes(PlainImage(size, color)));
}

QString ScriptedCamera::AddCode128(const QString& text) {
    const QString path = NextPath(QStringLiteral("png"));
    // A failed save is a non-fatal expectation; the path is returned anyway.
    EXPECT_TRUE(BarcodeImage(QStringLiteral("code128"), text).save(path, "PNG"));
    return path;
}

QString ScriptedCamera::AddQrCode(const QString& text) {
    const QString path = NextPath(QStringLiteral("png"));
    EXPECT_TRUE(BarcodeImage(QStringLiteral("qr"), text).save(path, "PNG"));
    return path;
}

QString ScriptedCamera::AddFile(const QByteArray& bytes, const QString& suffix) {
    const QString path = NextPath(suffix);
    QFile file(path);
    // Comparing the written count to the size makes a short write fail too. The file closes when
    // the QFile leaves scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

QImage PlainImage(const QSize& size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    // darker(200) halves the brightness. For 640×480 the dark square is 0,0 to 320×240; odd sizes
    // round the quarter down.
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), color.darker(200));
    return image;
}

QImage BarcodeImage(const QString& format, const QString& text) {
    // Any format other than "qr" gives Code 128.
    const bool qr = format == QLatin1String("qr");
    const ZXing::BarcodeFormat zxFormat = qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code128;
    const int width = qr ? 300 : 480;
    const int height = qr ? 300 : 160;
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(zxFormat).setMargin(qr ? 4 : 20).encode(text.toStdString(), width, height);
    // The image is sized from the returned matrix, not from the requested width and height, in
    // case the writer returns another size.
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Set modules become black (0), all others white (255).
        for (int x = 0; x < matrix.width(); ++x) line[x] = matrix.get(x, y) ? 0 : 255;
    }
    // On a larger white card, as a label on a unit.
    QImage card(image.width() + 120, image.height() + 120, QImage::Format_RGB32);
    card.fill(Qt::white);
    // The 60-pixel border on each side matches the 120 added above: a 300×300 code becomes a
    // 420×420 card.
    QPainter(&card).drawImage(60, 60, image);
    return card;
}

QByteArray JpegBytes(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The writer fills `bytes` through the buffer; on a failed write the expectation fails and
    // whatever was written, possibly nothing, is returned.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

media::CaptureView* VisibleCaptureView() {
    const QList<media::CaptureView*> views = media::CaptureView::Visible();
    // The last of the visible views is taken as the front-most; an empty list gives null.
    return views.isEmpty() ? nullptr : views.last();
}

bool WaitForCaptureView(media::CaptureView::Kind kind, int timeoutMs) {
    // The label names what was awaited in PumpUntil's failure message.
    return PumpUntil([kind] { return VisibleCaptureView() && VisibleCaptureView()->GetKind() == kind; },
                     kind == media::CaptureView::Kind::Photo ? QStringLiteral("the camera view")
                                                             : QStringLiteral("the scanner view"),
                     timeoutMs);
}

void TapTake() {
    media::CaptureView* view = VisibleCaptureView();
    Tap(view ? view->TakeButton() : nullptr, "Take");
}

void TapCancel() {
    media::CaptureView* view = VisibleCaptureView();
    Tap(view ? view->CancelButton() : nullptr, "Cancel");
}

QStringList ScanViewTexts() {
    media::CaptureView* view = VisibleCaptureView();
    // A photo view gives an empty list, the same as no view at all.
    if (!view || view->GetKind() != media::CaptureView::Kind::Scan) return {};
    QStringList texts;
    // The two prompts are the view's only labels, the top one made first.
    for (const QLabel* label : view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) texts.append(label->text());
    // Order is labels first, then the Cancel title, then the torch title.
    texts << view->CancelButton()->text() << view->TorchButton()->text();
    return texts;
}

QFileDialog* VisibleFileChooser() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The first visible QFileDialog among the top-level widgets; hidden ones are skipped.
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

bool WaitForFileChooser(int timeoutMs) {
    return PumpUntil([] { return VisibleFileChooser() != nullptr; }, QStringLiteral("the file chooser"), timeoutMs);
}

void ChooseFile(const QString& path) {
    QFileDialog* dialog = VisibleFileChooser();
    if (!dialog) {
        ADD_FAILURE() << "no file chooser is open";
        return;
    }
    // The chooser leaves its name field alone while that field has the keys, as it has once the dialog
    // is the active window.
    if (QWidget* focus = dialog->focusWidget()) focus->clearFocus();
    dialog->selectFile(path);
    // accept runs as the dialog's OK would, so its own checks and signals run; PumpEvents then
    // lets the caller's handler finish.
    QMetaObject::invokeMethod(dialog, "accept");
    PumpEvents();
}

void CancelFileChooser() {
    QFileDialog* dialog = VisibleFileChooser();
    if (!dialog) {
        ADD_FAILURE() << "no file chooser is open";
        return;
    }
    // reject closes the dialog without a choice, as its Cancel would.
    dialog->reject();
    PumpEvents();
}

}  // namespace testsupport
