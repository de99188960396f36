// The photo-capture component against a scripted camera folder: names of the files it writes, how each
// capture ends, and what it leaves behind when the camera or its pictures fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <memory>

#include "platform/device/Config.h"
#include "platform/device/Documents.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/Pause.h"
#include "platform/media/PhotoCapture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ScriptedCamera.h"
#include "support/Screenshot.h"

namespace {

using media::CaptureResult;
using media::CaptureView;
using media::PhotoCapture;
using testsupport::ScriptedCamera;

struct Shell {
    ui::Window window;
    Shell() {
        // A navigation controller over a plain screen gives the capture view a shown window to
        // appear over.
        window.SetRootViewController(new ui::NavigationController(new ui::ViewController));
        window.MakeKeyAndVisible();
        // The capture view can only be found and tapped once the window is on screen. In a
        // constructor, EXPECT records a failure but does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Each test has its own photo directory, so names start afresh.
class PhotoCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // run is shared and incremented on each SetUp, so successive tests in one process get
        // CaptureTest-1, CaptureTest-2 and so on. directoryName is the relative name passed to the
        // component, and directory is its full path used for checks.
        directoryName = QStringLiteral("CaptureTest-%1").arg(++run);
        directory = device::Documents::Path(directoryName);
    }
    // Removes this test's photos so that no later test sees them.
    void TearDown() override { QDir(directory).removeRecursively(); }

    // Starts a capture and records every completion.
    void Take(PhotoCapture& capture, const QString& fileName, QObject* receiver = nullptr) {
        // The receiver is null in most tests; every completion, whatever its kind, is appended to
        // results.
        capture.TakePhoto(directoryName, fileName, receiver, [this](const CaptureResult& result) { results.append(result); });
    }
    // A capture that is taken at once; the one result.
    CaptureResult TakeAndShoot(const QString& fileName) {
        // The component lives only inside this call, which is enough because the call waits for
        // the result before returning.
        PhotoCapture capture;
        // before is the index this capture's result will take. If none arrives, value(before)
        // gives a default CaptureResult that the caller's checks then reject.
        const int before = int(results.size());
        Take(capture, fileName);
        EXPECT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
        testsupport::TapTake();
        testsupport::PumpUntil([&] { return results.size() > before; }, QStringLiteral("the capture's end"));
        // An extra pump after the first result lets a second, unwanted completion arrive so the
        // exact count check can catch it.
        testsupport::PumpEvents();
        EXPECT_EQ(results.size(), before + 1);
        return results.value(before);
    }
    QStringList Files() const { return QDir(directory).entryList(QDir::Files, QDir::Name); }

    static inline int run = 0;
    Shell shell;
    ScriptedCamera camera;
    QString directoryName;
    QString directory;
    QList<CaptureResult> results;
};

TEST_F(PhotoCaptureTest, EveryCaptureMakesANewFileAndANameIsNeverGivenTwice) {
    QList<QByteArray> pictures;
    for (int i = 0; i < 5; ++i) {
        // Each picture has a different hue, so their bytes differ and each saved file can be
        // matched to the picture it came from.
        QFile file(camera.AddJpeg(QSize(640, 480), QColor::fromHsv(i * 60, 200, 200)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pictures.append(file.readAll());
    }
    PhotoCapture probe;
    // A separate component used only to ask whether a camera is available before any capture
    // starts.
    EXPECT_TRUE(probe.IsCameraAvailable());

    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const CaptureResult result = TakeAndShoot(QStringLiteral("photo.jpg"));
        ASSERT_TRUE(result.IsTaken()) << result.error.toStdString();
        EXPECT_EQ(QFileInfo(result.path).path(), directory);
        QFile file(result.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), pictures.at(i)) << "each capture takes the folder's next picture";
        names.append(QFileInfo(result.path).fileName());
    }
    // A name already given gets _1, _2 and so on inserted before the extension.
    EXPECT_EQ(names, QStringList({"photo.jpg", "photo_1.jpg", "photo_2.jpg"}));

    // A name without extension gets the photo extension.
    EXPECT_EQ(QFileInfo(TakeAndShoot(QStringLiteral("unit")).path).fileName(), "unit.jpg");

    // Everything cleared (as the settings screen clears its cache): the directory comes back, and the
    // old names stay given, because units on the service still name them.
    ASSERT_TRUE(QDir(directory).removeRecursively());
    // The fourth and fifth pictures served are used here and by the "unit" capture; the name
    // counter carries on from _2 even though the directory was deleted and recreated.
    const CaptureResult again = TakeAndShoot(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(again.IsTaken()) << again.error.toStdString();
    EXPECT_EQ(QFileInfo(again.path).fileName(), "photo_3.jpg");
    EXPECT_TRUE(QFileInfo(again.path).isFile());
}

TEST_F(PhotoCaptureTest, CancelEndsOnceAndLeavesNoFile) {
    camera.AddJpeg(QSize(320, 240));
    PhotoCapture capture;
    Take(capture, QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
    // Cancelling must give exactly one cancelled result, close the view and leave the directory
    // empty.
    testsupport::TapCancel();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return results.size() == 1; }, QStringLiteral("the cancelled capture's end")));
    EXPECT_TRUE(results[0].IsCancelled());
    EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PhotoCaptureTest, OneCaptureAtATime) {
    camera.AddJpeg(QSize(320, 240));
    PhotoCapture first;
    PhotoCapture second;
    Take(first, QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
    // The second capture starts while the first's view is open, so it ends at once as cancelled.
    // That cancellation is results[0], and the first capture still completes later as results[1].
    Take(second, QStringLiteral("photo.jpg"));
    testsupport::PumpEvents();
    ASSERT_EQ(results.size(), 1) << "the second ends at once";
    EXPECT_TRUE(results[0].IsCancelled());
    EXPECT_EQ(CaptureView::Visible().size(), 1);
    testsupport::TapTake();
    testsupport::PumpUntil([&] { return results.size() == 2; }, QStringLiteral("the first capture's end"));
    EXPECT_TRUE(results[1].IsTaken());
}

TEST_F(PhotoCaptureTest, ACompletionWhoseReceiverIsGoneIsDropped) {
    camera.AddJpeg(QSize(320, 240));
    PhotoCapture capture;
    auto receiver = std::make_unique<QObject>();
    Take(capture, QStringLiteral("photo.jpg"), receiver.get());
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
    // The receiver is gone before the tap, so no result will arrive. The test waits on the static
    // busy flag instead of on results.
    receiver.reset();
    testsupport::TapTake();
    ASSERT_TRUE(testsupport::PumpUntil([] { return !PhotoCapture::IsBusy(); }, QStringLiteral("the capture's end")));
    testsupport::PumpEvents();  // its completion, posted
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);

    // A component that goes with its screen while the camera is open takes the view with it.
    camera.AddJpeg(QSize(320, 240));
    auto owned = std::make_unique<PhotoCapture>();
    Take(*owned, QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
    // Destroying the component while its view is open should close the view, deliver nothing and
    // clear the busy flag.
    owned.reset();
    testsupport::PumpEvents();
    EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_FALSE(PhotoCapture::IsBusy());
}

TEST_F(PhotoCaptureTest, WithoutACameraNothingOpensAndTheCaptureFails) {
    // Setting the camera source to none makes the camera unavailable, so the capture fails with
    // the no-camera message.
    device::Config::Instance().Set(QStringLiteral("camera-source"), QStringLiteral("none"));
    PhotoCapture capture;
    EXPECT_FALSE(capture.IsCameraAvailable());
    Take(capture, QStringLiteral("photo.jpg"));
    EXPECT_TRUE(results.isEmpty()) << "never from inside the call";
    testsupport::PumpEvents();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].IsFailed());
    EXPECT_EQ(results[0].error, media::MediaTexts::NoCameraMessage());

    // A folder source that points to a directory that does not exist also counts as unavailable.
    device::Config::Instance().Set(QStringLiteral("camera-source"), QStringLiteral("folder:/nonexistent/folder"));
    EXPECT_FALSE(capture.IsCameraAvailable());
}

// Bad pictures and a camera that goes away: each ends as failed with a message, and no file stays.
TEST_F(PhotoCaptureTest, APictureThatCannotBeHadFailsAndLeavesNoFile) {
    // prepare fills the camera folder before the capture; whileOpen, when set, runs after the view
    // opens and before the tap.
    struct Case {
        const char* what;
        std::function<void(ScriptedCamera&)> prepare;
        std::function<void(ScriptedCamera&)> whileOpen;
    };
    const QList<Case> cases = {
        {"empty folder", [](ScriptedCamera&) {}, {}},
        {"empty file", [](ScriptedCamera& c) { c.AddFile(QByteArray()); }, {}},
        {"not a picture", [](ScriptedCamera& c) { c.AddFile("plain text, not a picture", "txt"); }, {}},
        {"folder gone while open", [](ScriptedCamera& c) { c.AddJpeg(QSize(320, 240)); },
         [](ScriptedCamera& c) { QDir(c.Folder()).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying and recreating the folder before each case keeps one case's files from reaching
        // the next.
        ASSERT_TRUE(QDir(camera.Folder()).removeRecursively() && QDir().mkpath(camera.Folder()));
        c.prepare(camera);
        results.clear();
        PhotoCapture capture;
        Take(capture, QStringLiteral("photo.jpg"));
        testsupport::PumpEvents();
        // Some cases may fail before any view opens, so the tap happens only if one is showing;
        // either way, exactly one failed result is expected.
        if (testsupport::VisibleCaptureView()) {
            if (c.whileOpen) c.whileOpen(camera);
            testsupport::TapTake();
        }
        testsupport::PumpUntil([&] { return !results.isEmpty(); }, QStringLiteral("the capture's end"));
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].IsFailed());
        EXPECT_FALSE(results[0].error.isEmpty());
        EXPECT_TRUE(Files().isEmpty());
        EXPECT_EQ(testsupport::VisibleCaptureView(), nullptr);
    }
}

TEST_F(PhotoCaptureTest, APickCopiesTheChosenPictureAndLeavesTheOriginalAlone) {
    const QString original = camera.AddJpeg(QSize(800, 600));
    const QString notAPicture = camera.AddFile("not a picture", "jpg");
    PhotoCapture capture;

    // Each pick clears results, starts a pick, waits for the file chooser, answers it and then
    // waits for the single result. value(0) gives a default result if none came.
    const auto pick = [&](const std::function<void()>& answer) {
        results.clear();
        capture.PickPhoto(directoryName, QStringLiteral("photo.jpg"), nullptr,
                          [this](const CaptureResult& result) { results.append(result); });
        EXPECT_TRUE(testsupport::WaitForFileChooser());
        answer();
        testsupport::PumpUntil([&] { return !results.isEmpty(); }, QStringLiteral("the pick's end"));
        testsupport::PumpEvents();
        EXPECT_EQ(results.size(), 1);
        return results.value(0);
    };

    const CaptureResult picked = pick([&] { testsupport::ChooseFile(original); });
    ASSERT_TRUE(picked.IsTaken()) << picked.error.toStdString();
    EXPECT_EQ(QFileInfo(picked.path).path(), directory);
    // The picked file is copied into the photo directory under a new path, and the copy's bytes
    // equal the original's.
    EXPECT_NE(picked.path, original);
    QFile a(picked.path), b(original);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    EXPECT_TRUE(pick([] { testsupport::CancelFileChooser(); }).IsCancelled());
    EXPECT_TRUE(pick([&] { testsupport::ChooseFile(notAPicture); }).IsFailed());
    // Only the one successful pick left a file: the cancelled pick and the failed pick left
    // nothing.
    EXPECT_EQ(Files().size(), 1);
}

TEST(Pause, TheContinuationRunsLaterOnTheMainThreadAndOnlyWhileItsReceiverLives) {
    QElapsedTimer timer;
    timer.start();
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    QThread* ranOn = nullptr;
    qint64 after = -1;
    bool droppedRan = false;
    // Records the thread the continuation runs on and how long after the timer started it ran.
    media::AfterPause(kept.get(), [&] {
        ranOn = QThread::currentThread();
        after = timer.elapsed();
    });
    media::AfterPause(dropped.get(), [&] { droppedRan = true; });
    // The receiver is deleted before the pause ends, so its continuation must never run.
    dropped.reset();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return after >= 0; }, QStringLiteral("the continuation")));
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_GE(after, 490);
    testsupport::PumpEvents();
    EXPECT_FALSE(droppedRan);
}

TEST_F(PhotoCaptureTest, Screenshot) {
    // A demo photograph when there is one, else a plain picture.
    if (!QFile::copy(QStringLiteral(WO_SOURCE_DIR "/resources/camera/01-indoor-unit.jpg"),
                     camera.Folder() + QStringLiteral("/0000-demo.jpg"))) {
        camera.AddJpeg(QSize(480, 640));
    }
    PhotoCapture capture;
    Take(capture, QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::WaitForCaptureView(CaptureView::Kind::Photo));
    // Waits until the view shows a frame, so the screenshot contains the picture rather than an
    // empty view.
    testsupport::PumpUntil([] { return !testsupport::VisibleCaptureView()->Frame().isNull(); }, QStringLiteral("a frame"));
    const QString path = testsupport::SaveScreenshot(&shell.window, QStringLiteral("capture-view"));
    EXPECT_FALSE(path.isEmpty());
    // Closes the view before the component goes out of scope.
    testsupport::TapCancel();
}

}  // namespace
