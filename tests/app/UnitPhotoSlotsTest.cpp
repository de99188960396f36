#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include "app/CommonTexts.h"
#include "app/LocationHelper.h"
#include "app/PhotoFiles.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "platform/device/Documents.h"
#include "platform/ui/Storyboard.h"
#include "support/AppHarness.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedPositionSource.h"
#include "support/Vocabulary.h"

namespace {

using app::UnitPhotoSlots;
using namespace testsupport;

// A screen with six photo buttons over six paths, as the entry form and the repair screen have.
class SlotScreen : public ui::ViewController {
    Q_OBJECT
public:
    void ViewDidLoad() override {
        // The save callback only counts calls. The getter uses QStringList::value, which gives an
        // empty string for an index outside 0..5, and an empty path is how a slot reads as holding
        // no photo.
        slots = new UnitPhotoSlots(
            this, [this] { ++saves; }, [this](int slot) { return paths.value(slot); },
            [this](int slot, const QString& path) { paths[slot] = path; });
        for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) {
            // Buttons sit side by side as 44-point squares at x = 10 + 50 * slot, so slot 4 is at
            // x 210.
            slots->SetButton(slot, new ui::Button(QRectF(10 + 50 * slot, 120, 44, 44), RootView()));
        }
    }
    UnitPhotoSlots* slots = nullptr;
    // One empty string per slot, so a test can check that every untouched slot stays empty.
    QStringList paths = QStringList(app::PhotoFiles::kSlotCount, QString());
    int saves = 0;
};

// Stands in for the photo review: remembers what it was opened on.
class ReviewStandIn : public ui::ViewController, public app::PhotoReviewScreen {
    Q_OBJECT
public:
    // Only records what the review was opened on, for AStoredPhotographOpensTheReview to compare
    // against the path the slot stored.
    void SetReviewedPhoto(int slot, const QString& path) override {
        reviewedSlot = slot;
        reviewedPath = path;
    }
    int reviewedSlot = -1;
    QString reviewedPath;
};

class UnitPhotoSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Storyboard::Main().Register<ReviewStandIn>(app::StoryboardIds::ShowImage());
        harness.Show();
        screen = new SlotScreen;
        harness.Navigation()->PushViewController(screen, false);
        PumpEvents();
    }
    void TearDown() override { ui::Storyboard::Main().Unregister(app::StoryboardIds::ShowImage()); }
    // With an address already known, a slot tap goes straight to the camera; without it the
    // no-location question comes first, as WithoutALocation shows.
    static void KnowLocation() { app::LocationHelper::Instance().CurrentLocation().Address = QStringLiteral("North Street 1"); }
    // Tap, wait for the photo capture view, take, then pump until the slot's path is filled;
    // returns that stored path.
    QString TakeInto(int slot) {
        Tap(screen->slots->Button(slot));
        EXPECT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
        TapTake();
        PumpUntil([&] { return !screen->paths[slot].isEmpty(); }, QStringLiteral("the slot's photograph stored"));
        return screen->paths[slot];
    }

    AppHarness harness;
    ScriptedCamera camera;
    ScriptedPositionSource::Scope scriptedLocation;
    SlotScreen* screen = nullptr;
};

TEST_F(UnitPhotoSlotsTest, ATakenPhotographIsStampedStoredAndShownOnItsButton) {
    KnowLocation();
    camera.AddJpeg(QSize(1200, 1600));
    // A 1200×1600 capture is stored as a JPEG at 600×800, half of each side.
    const QString path = TakeInto(4);
    EXPECT_EQ(screen->saves, 1);
    EXPECT_TRUE(app::PhotoFiles::IsStoredPhoto(path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(600, 800));
    EXPECT_FALSE(screen->slots->Button(4)->BackgroundImage(ui::Button::State::Normal).isNull());
    // Only slot 4 was written; the other five paths stay empty.
    for (int slot : {0, 1, 2, 3, 5}) EXPECT_TRUE(screen->paths[slot].isEmpty());
}

TEST_F(UnitPhotoSlotsTest, AStoredPhotographOpensTheReviewAndAMissingOneTheCamera) {
    KnowLocation();
    camera.AddJpeg(QSize(600, 800));
    camera.AddJpeg(QSize(600, 800));
    const QString path = TakeInto(2);

    Tap(screen->slots->Button(2));
    auto* review = qobject_cast<ReviewStandIn*>(harness.Top());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->reviewedSlot, 2);
    EXPECT_EQ(review->reviewedPath, path);
    harness.Navigation()->PopViewController(false);
    PumpEvents();

    // A file removed since: the camera opens again.
    QFile::remove(path);
    // paths[2] still names the deleted file, yet the camera opens instead of the review.
    Tap(screen->slots->Button(2));
    EXPECT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapCancel();
    PumpEvents();
    EXPECT_EQ(harness.Top(), screen);
}

TEST_F(UnitPhotoSlotsTest, WithoutALocationTheTechnicianIsAskedAndTheCameraOpensAfterThePause) {
    camera.AddJpeg(QSize(600, 800));
    Tap(screen->slots->Button(1));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), UnitPhotoSlots::NoLocationMessage());
    TapAlertButton(0);  // declined: no pause starts, nothing is on its way
    EXPECT_EQ(VisibleCaptureView(), nullptr);

    Tap(screen->slots->Button(1));
    ASSERT_TRUE(WaitForAlert());
    // Button 1 accepts; the camera opens only after a pause, so the test waits for it.
    TapAlertButton(1);
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapTake();
    PumpUntil([&] { return !screen->paths[1].isEmpty(); }, QStringLiteral("slot 1 stored"));
}

TEST_F(UnitPhotoSlotsTest, AScreenGoneDuringThePauseOpensNoCamera) {
    camera.AddJpeg(QSize(600, 800));
    Tap(screen->slots->Button(0));
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(1);
    harness.Navigation()->PopViewController(false);
    PumpEvents();
    // Waits 700 ms with the screen already popped, so a camera on a delayed start would have had
    // time to appear.
    QTest::qWait(700);
    PumpEvents();
    EXPECT_EQ(VisibleCaptureView(), nullptr);
}

TEST_F(UnitPhotoSlotsTest, FailuresAreSaidAndChangeNothing) {
    KnowLocation();
    // A capture that gives no picture.
    camera.AddFile(QByteArray("not a picture"));
    Tap(screen->slots->Button(3));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapTake();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::FailureTitle());
    TapAlertButton(0);
    EXPECT_TRUE(screen->paths[3].isEmpty());

    // A handed-back file that does not decode, and slots out of range.
    const QString junk = app::PhotoFiles::DirectoryName() + QStringLiteral("/junk.jpg");
    QDir().mkpath(device::Documents::Path(app::PhotoFiles::DirectoryName()));
    QFile file(device::Documents::Path(junk));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("junk");
    file.close();
    // A stored file that does not decode raises an alert and leaves the slot empty.
    screen->slots->SetPhoto(5, file.fileName());
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    EXPECT_TRUE(screen->paths[5].isEmpty());
    // The four bytes of "junk" are still there, so the failed decode did not delete or rewrite the
    // file.
    EXPECT_EQ(file.size(), 4);
    file.remove();

    // Slots 6, -1 and 7 lie outside 0..5: no alert is shown and no path is touched.
    screen->slots->SetPhoto(6, file.fileName());
    screen->slots->SetPhoto(-1, file.fileName());
    screen->slots->OnPhotoTapped(7);
    PumpEvents();
    EXPECT_EQ(VisibleAlert(), nullptr);
    EXPECT_EQ(screen->slots->Button(6), nullptr);

    // No camera.
    ConfigOverride none(QStringLiteral("camera-source"), QStringLiteral("none"));
    // With the camera source set to none, the tap ends in the failure alert instead of a capture
    // view.
    Tap(screen->slots->Button(0));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::FailureTitle());
    TapAlertButton(0);
}

}  // namespace

#include "UnitPhotoSlotsTest.moc"
