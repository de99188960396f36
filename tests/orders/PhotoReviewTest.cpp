/*
 * Drives the photograph review screen in a test app window, with PhotoTaker screens standing in
 * for the entry and repair screens that receive photographs from it. Each test stacks one or more
 * takers, then a review for a slot and a path, through PushTaker and PushReview, and taps buttons
 * while a scripted camera supplies the pictures. Each SetPhoto call on a taker adds one string to
 * the fixture's shared log, and the tests split it to see which screen got which slot and file,
 * and whether that screen was on top. SetUp writes a 600 by 800 JPEG into the photo directory;
 * TearDown removes it, clears the screen-height setting and resets the global data.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/PhotoFiles.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/ShowImageViewController.h"
#include "platform/device/Config.h"
#include "platform/device/Documents.h"
#include "platform/media/MediaTexts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Alerts.h"
#include "support/AppHarness.h"
#include "support/Pump.h"
#include "support/ScriptedCamera.h"
#include "support/Screenshot.h"
#include "support/Touch.h"

namespace {

using orders::ShowImageViewController;
using testsupport::Tap;

// Stands in for the entry and repair screens: logs each photograph handed back, and whether it was on
// top of the stack when it took it.
class PhotoTaker : public ui::ViewController, public app::PhotoScreen {
    Q_OBJECT
public:
    // The taker keeps a pointer to the fixture's log and does not own it; every taker made by
    // PushTaker writes to the same list.
    PhotoTaker(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}
    void SetPhoto(int slot, const QString& path) override {
        // Whether the taker is on top is read when the photograph arrives. A taker with no
        // navigation controller counts as below, so a handover after the stack was rebuilt shows
        // up in the log.
        const bool onTop = NavigationController() && NavigationController()->TopViewController() == this;
        // One entry reads name:slot:path:top or below, for example "repair:4:<path>:top". The
        // tests split on ':' and read the name at index 0, the slot at 1, the path at 2 and the
        // position at 3.
        log_->append(QStringLiteral("%1:%2:%3:%4").arg(name_).arg(slot).arg(path, onTop ? "top" : "below"));
    }

private:
    QString name_;
    QStringList* log_;
};

class PhotoReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the entry id and the repair id are tied to PhotoTaker's class. The factories return
        // null because the takers in these tests are built and pushed by PushTaker.
        ui::Storyboard::Main().Register(app::StoryboardIds::DAQMain(), [] { return nullptr; }, &PhotoTaker::staticMetaObject);
        ui::Storyboard::Main().Register(app::StoryboardIds::Repair(), [] { return nullptr; }, &PhotoTaker::staticMetaObject);
        photo = app::PhotoFiles::DirectoryName();
        // The photo directory must exist before the file is written into it; mkpath does nothing
        // if it is already there.
        QDir().mkpath(device::Documents::Path(photo));
        stored = device::Documents::Path(photo + QStringLiteral("/review-test.jpg"));
        QFile file(stored);
        // An ASSERT in SetUp stops this test before its body when the file cannot be opened, so no
        // review ever runs against a missing stored photograph.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::JpegBytes(testsupport::PlainImage(QSize(600, 800))));
    }
    void TearDown() override {
        QFile::remove(stored);
        // The screen-height key is set only by the small-screen test. Clearing it here and
        // resetting the global data keeps later tests on the default height.
        device::Config::Instance().Clear(QStringLiteral("screen-height"));
        app::GlobalData::Instance().ResetForTesting();
    }

    // The push is not animated, so the taker is on top as soon as this returns.
    PhotoTaker* PushTaker(const QString& name) {
        auto* taker = new PhotoTaker(name, &log);
        harness.Navigation()->PushViewController(taker, false);
        return taker;
    }
    // Slot and path are set before the push, so the review has them when its view loads. The
    // PumpEvents after the push lets loading and layout finish before the test reads the image
    // view or its buttons.
    ShowImageViewController* PushReview(int slot, const QString& path) {
        auto* review = ui::Storyboard::Main().Instantiate<ShowImageViewController>(app::StoryboardIds::ShowImage());
        review->SetReviewedPhoto(slot, path);
        harness.Navigation()->PushViewController(review, false);
        testsupport::PumpEvents();
        return review;
    }
    // The fixture's camera must already hold a queued JPEG. The helper waits for a photo capture
    // view, takes the picture, then pumps until some taker has logged the handover.
    void Retake(ShowImageViewController* review) {
        Tap(review->RetakeButton());
        ASSERT_TRUE(testsupport::WaitForCaptureView(media::CaptureView::Kind::Photo));
        testsupport::TapTake();
        testsupport::PumpUntil([&] { return !log.isEmpty(); }, QStringLiteral("the retaken photograph handed back"));
    }

    testsupport::AppHarness harness;
    testsupport::ScriptedCamera camera;
    QStringList log;
    QString photo;
    QString stored;
};

// Cancel keeps the reviewed photograph: the review pops back to the taker below it and nothing is
// handed back.
TEST_F(PhotoReviewTest, KeepingThePhotographPopsBackWithoutHandingAnything) {
    harness.Show();
    PhotoTaker* taker = PushTaker(QStringLiteral("entry"));
    ShowImageViewController* review = PushReview(2, stored);
    // The stored 600 by 800 file lies inside the photo directory, so the review is expected to
    // show a real image.
    EXPECT_FALSE(review->ImageView()->Image().isNull());

    Tap(review->CancelButton());
    EXPECT_EQ(harness.Top(), taker);
    // Pumping after the top check lets any deferred handover reach the log before the log is
    // checked for emptiness.
    testsupport::PumpEvents();
    EXPECT_TRUE(log.isEmpty());
}

// Stack from the bottom: repair, entry, review. A retake is expected to skip the entry screen and
// reach the repair screen with slot 4, after the stack is cut back so that repair is on top.
TEST_F(PhotoReviewTest, ARetakeReachesTheScreenNearestTheBottomWithTheReviewsSlotOnceItIsOnTop) {
    harness.Show();
    // One 1200 by 1600 JPEG is queued for the single retake.
    camera.AddJpeg(QSize(1200, 1600));
    PhotoTaker* lower = PushTaker(QStringLiteral("repair"));
    PushTaker(QStringLiteral("entry"));
    ShowImageViewController* review = PushReview(4, stored);
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("photo-review"));

    Retake(review);
    EXPECT_EQ(harness.Top(), lower);
    ASSERT_EQ(log.size(), 1);
    // The logged entry is split on ':' into name, slot, path and the top/below flag.
    const QStringList parts = log.first().split(QLatin1Char(':'));
    EXPECT_EQ(parts.value(0), QStringLiteral("repair"));
    EXPECT_EQ(parts.value(1), QStringLiteral("4"));
    EXPECT_EQ(parts.value(3), QStringLiteral("top"));
    // A new file in the photo directory; the earlier photograph stays.
    EXPECT_NE(parts.value(2), stored);
    // The new path must count as a stored photograph, and the earlier file must still exist on
    // disk.
    EXPECT_TRUE(app::PhotoFiles::IsStoredPhoto(parts.value(2)));
    EXPECT_TRUE(QFile::exists(stored));
}

// Two ways a retake can come to nothing: a cancelled capture view, then a camera source set to
// none. Both leave the review on top and log nothing.
TEST_F(PhotoReviewTest, ACancelledRetakeOrNoCameraLeavesTheReviewAsItIs) {
    harness.Show();
    camera.AddJpeg(QSize(600, 800));
    PushTaker(QStringLiteral("entry"));
    ShowImageViewController* review = PushReview(1, stored);

    Tap(review->RetakeButton());
    ASSERT_TRUE(testsupport::WaitForCaptureView(media::CaptureView::Kind::Photo));
    testsupport::TapCancel();
    testsupport::PumpEvents();
    EXPECT_EQ(harness.Top(), review);

    // With the camera source set to "none", the expected result is a failure alert with the
    // no-camera message instead of a capture view.
    device::Config::Instance().Set(QStringLiteral("camera-source"), QStringLiteral("none"));
    Tap(review->RetakeButton());
    ASSERT_TRUE(testsupport::WaitForAlert());
    EXPECT_EQ(testsupport::VisibleAlert()->Title(), app::CommonTexts::FailureTitle());
    EXPECT_EQ(testsupport::VisibleAlert()->Message(), media::MediaTexts::NoCameraMessage());
    // The alert's first button dismisses it, and the review must still be on top.
    testsupport::TapAlertButton(0);
    EXPECT_EQ(harness.Top(), review);
    EXPECT_TRUE(log.isEmpty());
}

// Three paths are tried: a file outside the photo directory, a missing file inside it, and an
// empty string. Each review is expected to show a null image.
TEST_F(PhotoReviewTest, APathOutsideThePhotoDirectoryOrUnreadableShowsAnEmptyImage) {
    harness.Show();
    PushTaker(QStringLiteral("entry"));
    for (const QString& path : {QStringLiteral("/etc/hostname"), device::Documents::Path(photo + "/missing.jpg"), QString()}) {
        ShowImageViewController* review = PushReview(0, path);
        EXPECT_TRUE(review->ImageView()->Image().isNull()) << qPrintable(path);
        // Each review is popped so the next one is pushed onto the entry taker again and not onto
        // the previous review.
        harness.Navigation()->PopViewController(false);
    }
}

// A 480-point screen: the buttons are placed once and must keep their frames through repeated
// layout passes.
TEST_F(PhotoReviewTest, OnTheSmallScreenTheFramesHoldAfterSeveralLayoutPasses) {
    device::Config::Instance().Set(QStringLiteral("screen-height"), QStringLiteral("480"));
    // The global data is reset after the height is set, so it is rebuilt with the 480-point
    // setting before the window is shown.
    app::GlobalData::Instance().ResetForTesting();
    harness.Show();
    PushTaker(QStringLiteral("entry"));
    ShowImageViewController* review = PushReview(0, stored);
    // The Cancel frame after the first layout is kept and compared after four more passes. A lift
    // applied on every pass would move the button further each time.
    const QRectF cancel = review->CancelButton()->Frame();
    for (int pass = 0; pass < 4; ++pass) review->ViewDidLayoutSubviews();
    // The image view fills the whole 320 by 480 screen.
    EXPECT_EQ(review->ImageView()->Frame(), QRectF(0, 0, 320, 480));
    EXPECT_EQ(review->CancelButton()->Frame(), cancel);
    EXPECT_EQ(review->RetakeButton()->Frame().top(), cancel.top());
    // 88 points above their place on the 568-point storyboard layout (516), and lifted only once.
    EXPECT_EQ(cancel.top(), 428);
    // Lifted to 428, the button must still end inside the 480-point screen.
    EXPECT_LE(cancel.bottom(), 480);
    testsupport::SaveScreenshot(&harness.Window(), QStringLiteral("photo-review-480"));
}

}  // namespace

#include "PhotoReviewTest.moc"
