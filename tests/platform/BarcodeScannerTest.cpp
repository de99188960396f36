// The bar-code scanner against a scripted camera folder: what it reads, and that every scan ends once.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTest>
#include <optional>

#include "platform/device/Config.h"
#include "platform/media/BarcodeScanner.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaTexts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ScriptedCamera.h"
#include "support/Screenshot.h"

namespace {

using media::BarcodeScanner;
using media::CaptureView;

class BarcodeScannerTest : public ::testing::Test {
protected:
    BarcodeScannerTest() {
        window.SetRootViewController(new ui::NavigationController(new ui::ViewController));
        window.MakeKeyAndVisible();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Starts a scan with no receiver object; each completion appends one entry to both lists, so
    // index i of `results` and of `failures` always describe the same completion.
    void Scan() {
        scanner.Scan(nullptr, [this](const std::optional<QString>& text, const QString& failure) {
            results.append(text);
            failures.append(failure);
        });
    }
    // Waits for the first completion, then pumps once more so that a stray second completion would
    // also land before the size is checked; `value(0)` yields `std::nullopt` if nothing arrived.
    std::optional<QString> AwaitOne() {
        testsupport::PumpUntil([&] { return !results.isEmpty(); }, QStringLiteral("the scan's end"));
        testsupport::PumpEvents();
        EXPECT_EQ(results.size(), 1);
        return results.value(0);
    }

    // Shown with a navigation controller as its root and exposed in the constructor, before any
    // test starts a scan.
    ui::Window window;
    testsupport::ScriptedCamera camera;
    BarcodeScanner scanner;
    QList<std::optional<QString>> results;
    QStringList failures;  // null for a read or a cancel
};

TEST_F(BarcodeScannerTest, LinearAndQrCodesAreReadToTheirTexts) {
    struct Case {
        const char* format;
        QString text;
    };
    // The format string only picks which kind of picture the camera is given; the text is what the
    // scan must hand back.
    const QList<Case> cases = {
        {"code128", QStringLiteral("6901234567892")},
        {"code128", QStringLiteral("IDU-2024-000731")},
        {"qr", QStringLiteral("OUT2024073100001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (QByteArray(c.format) == "qr") camera.AddQrCode(c.text); else camera.AddCode128(c.text);
        // Cleared for each case so that `AwaitOne`'s size check counts only this case's
        // completion; `failures` is left to grow here because these cases do not read it.
        results.clear();
        Scan();
        EXPECT_EQ(AwaitOne(), std::optional<QString>(c.text));
        // A successful read must also close the capture view and clear the scanning flag, so the
        // next case starts with no scan open.
        EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr) << "the view closes once read";
        EXPECT_FALSE(scanner.IsScanning());
    }
}

TEST_F(BarcodeScannerTest, CancelEndsWithNothingAndASecondScanWhileOneIsOpenEndsAtOnce) {
    camera.AddJpeg(QSize(640, 480));  // no code in it: the view stays until Cancel
    scanner.SetTopText(QStringLiteral("Aim at the code"));
    Scan();
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Scan));
    EXPECT_TRUE(scanner.IsScanning());

    // A second scan while the first view is still open must complete at once with nothing, without
    // opening a second view.
    Scan();
    testsupport::PumpEvents();
    ASSERT_EQ(results.size(), 1) << "the second scan ends at once";
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_TRUE(failures[0].isNull());
    // Still exactly one capture view, the first scan's, which stays open until it is cancelled.
    EXPECT_EQ(CaptureView::Visible().size(), 1);

    // Ends the first scan; its completion is the second entry in both lists.
    testsupport::TapCancel();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return results.size() == 2; }, QStringLiteral("the cancelled scan's end")));
    EXPECT_EQ(results[1], std::nullopt);
    EXPECT_TRUE(failures[1].isNull()) << "a cancel is no failure";
    EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);
}

TEST_F(BarcodeScannerTest, WithoutACameraOrWhenItFailsTheScanEndsWithNothingAndSaysWhy) {
    const struct {
        QString source;
        QString failure;
    } cases[] = {
        {QStringLiteral("none"), media::MediaTexts::NoCameraMessage()},
        {QStringLiteral("folder:/nonexistent"), media::MediaTexts::NoCameraMessage()},
        {QStringLiteral("folder:") + camera.Folder(), media::MediaTexts::NoPictureMessage()},  // empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // The setting lives in a process-wide config, so it carries over from case to case and is
        // set again before the failing-camera part below.
        device::Config::Instance().Set(QStringLiteral("camera-source"), c.source);
        results.clear();
        // Both lists are cleared here because each case compares the failure text at index 0.
        failures.clear();
        Scan();
        EXPECT_EQ(AwaitOne(), std::nullopt);
        EXPECT_EQ(failures.value(0), c.failure);
    }

    // A camera that fails while the viewfinder is open (unplugged, taken by another program).
    device::Config::Instance().Set(QStringLiteral("camera-source"), QStringLiteral("folder:") + camera.Folder());
    // A picture without a code, so the viewfinder stays open long enough for the camera's failure
    // to be raised by hand.
    camera.AddJpeg(QSize(640, 480));
    results.clear();
    failures.clear();
    Scan();
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Scan));
    // The camera the scanner opened is found as its child object; emitting its `Failed` signal
    // stands for the device failing mid-scan.
    auto* open = scanner.findChild<media::Camera*>();
    ASSERT_NE(open, nullptr);
    Q_EMIT open->Failed(media::MediaTexts::CameraGoneMessage());
    EXPECT_EQ(AwaitOne(), std::nullopt);
    EXPECT_EQ(failures.value(0), media::MediaTexts::CameraGoneMessage());
    EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);
}

// The receiver is destroyed before the scan completes, so its callback must never run even though
// the scan goes on to a read.
TEST_F(BarcodeScannerTest, AReceiverThatIsGoneHearsNothing) {
    camera.AddCode128(QStringLiteral("6901234567892"));
    bool heard = false;
    {
        QObject receiver;
        scanner.Scan(&receiver, [&](const std::optional<QString>&, const QString&) { heard = true; });
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !scanner.IsScanning(); }, QStringLiteral("the scan's end")));
    // The completion is delivered after `IsScanning` turns false, so one more pump is needed
    // before `heard` can be trusted.
    testsupport::PumpEvents();  // its completion, posted
    EXPECT_FALSE(heard);
}

// The demo camera folder's labels (scripts/run) read to the codes printed on them.
TEST(BarcodeDecode, TheDemoLabelsReadToTheirCodes) {
    // File names under the source tree's camera resources, each paired with the text its label
    // must decode to.
    const QList<QPair<QString, QString>> labels = {
        {"02-indoor-code.png", "MS30GA1000201"},
        {"03-outdoor-code.png", "MS60WA1000209"},
        {"05-repair-unit-qr.png", "KF35GA0800771"},
        {"06-repair-outdoor-code.png", "KF35WA0800772"},
    };
    for (const auto& [file, code] : labels) {
        // `WO_SOURCE_DIR` is a build-time macro, so the images are read from the source tree
        // rather than from the build directory.
        const QImage image(QStringLiteral(WO_SOURCE_DIR "/resources/camera/") + file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(BarcodeScanner::Decode(image), std::optional<QString>(code)) << file.toStdString();
    }
    // A photo with no readable code must decode to no text rather than to a guess.
    EXPECT_EQ(BarcodeScanner::Decode(QImage(QStringLiteral(WO_SOURCE_DIR "/resources/camera/01-indoor-unit.jpg"))),
              std::nullopt);
}

TEST_F(BarcodeScannerTest, Screenshot) {
    // A picture without a code keeps the view open; the frame shown is then a label as the technician
    // aims at it.
    camera.AddJpeg(QSize(640, 480), QColor(120, 110, 100));
    Scan();
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Scan));
    // Waits until the view shows a frame from the camera before that frame is replaced by hand.
    testsupport::PumpUntil([] { return !testsupport::VisibleCaptureView()->Frame().isNull(); }, QStringLiteral("a frame"));
    QImage code = testsupport::BarcodeImage(QStringLiteral("code128"), QStringLiteral("6901234567892"));
    // What the technician aims at: the label on a unit, slightly smaller than the frame.
    QImage scene(640, 480, QImage::Format_RGB32);
    scene.fill(QColor(120, 110, 100));
    // In the 640x480 scene the 500x200 code leaves a 70-pixel margin on the left and right and 140
    // pixels above and below.
    QPainter(&scene).drawImage(QRect(70, 140, 500, 200), code);
    testsupport::VisibleCaptureView()->SetFrame(scene);
    // A non-empty return counts as a saved screenshot.
    EXPECT_FALSE(testsupport::SaveScreenshot(&window, QStringLiteral("scanner-view")).isEmpty());
    // Cancels so the test ends with no scan open.
    testsupport::TapCancel();
}

}  // namespace
