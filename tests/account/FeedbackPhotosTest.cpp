// The feedback form's two photographs, taken with the scripted camera or chosen from the pictures: what
// each slot holds, what is sent, and a pause that ends after the form has gone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "AccountTestHelpers.h"
#include "Scenario.h"
#include "account/AccountTexts.h"
#include "account/AdviceViewController.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "platform/media/MediaTexts.h"
#include "support/Attachments.h"
#include "support/ScriptedCamera.h"
#include "support/Vocabulary.h"

namespace {

using account::AdviceViewController;
using app::CommonTexts;
using AdviceTexts = account::AccountTexts::Advice;
using accounttest::SignIn;
using testsupport::AlertText;
using testsupport::Tap;
using testsupport::Type;
using testsupport::PumpUntil;
using testsupport::TapAlertButton;
using testsupport::WaitForAlert;

// Indexes of the buttons on the source sheet, passed to TapActionSheetButton: the camera is the
// first button and the picture library the second.
constexpr int kCameraButton = 0;
constexpr int kLibraryButton = 1;

// Each test starts signed in, with the advice form pushed above whatever the harness had on top
// and its events already pumped.
class FeedbackPhotosTest : public ::testing::Test {
protected:
    // The harness is shown before the scenario is put on its service, and the sign-in comes before
    // the push. The ASSERT fails when the pushed screen is not an AdviceViewController, so no test
    // runs with a null form_.
    void SetUp() override {
        harness_.Show();
        new testservice::Scenario(&Service());
        SignIn();
        form_ = qobject_cast<AdviceViewController*>(
            app::PushFromStoryboard(harness_.Top(), app::StoryboardIds::Advice()));
        ASSERT_TRUE(form_);
        testsupport::PumpEvents();
    }

    // Taps the first button of each alert still showing, so the next test never starts under a
    // leftover alert.
    void TearDown() override {
        while (testsupport::VisibleAlert()) TapAlertButton(0);
    }

    testservice::TestService& Service() { return harness_.Service(); }

    // Chooses the source for `slot` on the sheet.
    void ChooseSource(int slot, int button) {
        // Tapping a slot's photo button raises the source sheet, and the wait makes sure the sheet
        // is up before its button is tapped.
        Tap(form_->PhotoButton(slot));
        ASSERT_TRUE(testsupport::WaitForActionSheet());
        testsupport::TapActionSheetButton(button);
    }

    // Takes a photograph with the camera into `slot`; the slot's attachment once it is stored.
    QByteArray TakeWithCamera(int slot) {
        // EXPECT rather than ASSERT here, because gtest's ASSERT macros only compile in functions
        // returning void. A failure still lets the caller go on, and the caller gets an empty
        // array.
        ChooseSource(slot, kCameraButton);
        EXPECT_TRUE(testsupport::WaitForCaptureView(media::CaptureView::Kind::Photo));
        testsupport::TapTake();
        // The slot is read only after the capture view has gone and events have been pumped once
        // more, so the stored photograph has reached the form.
        EXPECT_TRUE(PumpUntil([&] { return testsupport::VisibleCaptureView() == nullptr; }, QStringLiteral("the camera closed")));
        testsupport::PumpEvents();
        const auto& photo = form_->FeedbackPhotos().value(slot);
        // An empty slot gives an empty array, which the callers' size and isEmpty checks catch.
        return photo ? photo->Data : QByteArray();
    }

    testsupport::AppHarness harness_;
    // Holds the pictures the tests queue with AddJpeg and AddFile; AddJpeg returns the path the
    // file chooser is then given.
    testsupport::ScriptedCamera camera_;
    // A QPointer, so form_ turns null once the form is destroyed; the last test waits for exactly
    // that.
    QPointer<AdviceViewController> form_;
};

// The 1200 x 1600 picture is stored at 600 x 800. The library test also expects 600 x 800, from a
// 640 x 480 picture, so the stored size does not follow the source.
TEST_F(FeedbackPhotosTest, OnlyTheSecondSlotFilledSendsAnEmptyItemThenSlotOne) {
    camera_.AddJpeg(QSize(1200, 1600));
    const QByteArray stored = TakeWithCamera(1);
    // More than a few bytes, so an empty or near-empty result fails here rather than in the image
    // decode below.
    ASSERT_GT(stored.size(), 10);
    const QImage redrawn = QImage::fromData(stored);
    EXPECT_EQ(redrawn.size(), QSize(600, 800)) << "redrawn at 600 x 800";
    EXPECT_FALSE(form_->FeedbackPhotos()[0].has_value());
    // A filled slot shows its photograph as the button's background; the slot left empty keeps a
    // null background.
    EXPECT_FALSE(form_->PhotoButton(1)->BackgroundImage(ui::Button::State::Normal).isNull());
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-advice-photo"));

    // Tapping the tip hides it; the memory-warning test checks that it is still hidden after the
    // view reloads.
    Tap(form_->TipButton());
    Type(form_->Text(), QStringLiteral("Slot two only"));
    Tap(form_->SendButton());
    ASSERT_TRUE(WaitForAlert());
    // The alert text is the title, a newline, then the message.
    EXPECT_EQ(AlertText(), CommonTexts::NoticeTitle() + QStringLiteral("\n") + AdviceTexts::ThankYou());
    const auto requests = Service().RequestsFor(QStringLiteral("SubmitFeedback"));
    ASSERT_EQ(requests.size(), 1);
    const auto items = testsupport::RequestAttachments(requests[0], QStringLiteral("images"));
    // Two items although only one slot is filled: the empty first slot is sent as a nil item, so
    // each item's position matches its slot.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].nil);
    EXPECT_FALSE(items[1].nil);
    EXPECT_EQ(items[1].slotIndex, 1);
    EXPECT_EQ(items[1].data, stored);
}

// Three differently coloured pictures are queued, so each one taken can be told apart. The second
// one taken in slot 0 replaces the first, and slot 1 gets the third.
TEST_F(FeedbackPhotosTest, TakingASlotTwiceKeepsTheSecondAndAFailedSendKeepsBoth) {
    camera_.AddJpeg(QSize(800, 600), Qt::red);
    camera_.AddJpeg(QSize(800, 600), Qt::darkGreen);
    camera_.AddJpeg(QSize(800, 600), Qt::blue);
    const QByteArray first = TakeWithCamera(0);
    const QByteArray second = TakeWithCamera(0);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(form_->FeedbackPhotos()[0]->Data, second);
    EXPECT_EQ(form_->FeedbackPhotos()[0]->SlotIndex, 0);
    const QByteArray other = TakeWithCamera(1);

    // The next SubmitFeedback gets a failed reply carrying this message, which the alert must
    // contain.
    Service().Reply(QStringLiteral("SubmitFeedback"),
                    testsupport::FailedReply(QStringLiteral("SubmitFeedback"), QStringLiteral("Try again later.")));
    Tap(form_->TipButton());
    Type(form_->Text(), QStringLiteral("Twice"));
    Tap(form_->SendButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_TRUE(AlertText().contains(QStringLiteral("Try again later."))) << AlertText().toStdString();
    TapAlertButton(0);
    // value(0) is the first recorded request; both photographs were sent even though the send
    // failed.
    const auto items =
        testsupport::RequestAttachments(Service().RequestsFor(QStringLiteral("SubmitFeedback")).value(0), QStringLiteral("images"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].data, second);
    EXPECT_EQ(items[1].data, other);
    // The form keeps everything for another try.
    EXPECT_EQ(form_->Text()->Text(), QStringLiteral("Twice"));
    EXPECT_EQ(form_->FeedbackPhotos()[0]->Data, second);
    EXPECT_EQ(form_->FeedbackPhotos()[1]->Data, other);
    EXPECT_TRUE(form_->SendButton()->IsEnabled());
}

// A library picture is redrawn into the slot while the file itself stays as it was. A file with a
// jpg extension but no image content is refused with an alert and leaves its slot and button
// empty.
TEST_F(FeedbackPhotosTest, APictureFromTheLibraryIsStoredAndANonImageAddsNothing) {
    const QString picture = camera_.AddJpeg(QSize(640, 480));
    const QString notAPicture = camera_.AddFile("not a picture at all", QStringLiteral("jpg"));

    ChooseSource(0, kLibraryButton);
    ASSERT_TRUE(testsupport::WaitForFileChooser());
    testsupport::ChooseFile(picture);
    // On a failure, the text of any alert that came up instead is printed.
    ASSERT_TRUE(PumpUntil([&] { return form_->FeedbackPhotos()[0].has_value(); }, QStringLiteral("the picture")))
        << AlertText().toStdString();
    EXPECT_EQ(QImage::fromData(form_->FeedbackPhotos()[0]->Data).size(), QSize(600, 800));
    QFile original(picture);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The file is read again from disk, so this checks that the redraw was never written back over
    // it.
    EXPECT_EQ(QImage::fromData(original.readAll()).size(), QSize(640, 480)) << "the technician's picture is untouched";

    ChooseSource(1, kLibraryButton);
    ASSERT_TRUE(testsupport::WaitForFileChooser());
    testsupport::ChooseFile(notAPicture);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(testsupport::VisibleAlert()->Message(), media::MediaTexts::NotAnImageMessage());
    TapAlertButton(0);
    EXPECT_FALSE(form_->FeedbackPhotos()[1].has_value());
    // The button's background stays null, so a refused file shows no thumbnail either.
    EXPECT_TRUE(form_->PhotoButton(1)->BackgroundImage(ui::Button::State::Normal).isNull());

    // A cancelled choice leaves the slot as it was.
    ChooseSource(0, kLibraryButton);
    ASSERT_TRUE(testsupport::WaitForFileChooser());
    testsupport::CancelFileChooser();
    testsupport::PumpEvents();
    EXPECT_TRUE(form_->FeedbackPhotos()[0].has_value());
    EXPECT_FALSE(testsupport::VisibleAlert());
}

TEST_F(FeedbackPhotosTest, ThePictureChooserOpensOnThePicturesFolderOverTheWindow) {
    // The desktop names its pictures folder in the user's folder list; where that folder is missing,
    // the chooser starts at home.
    QTemporaryDir pictures;
    // The user-dirs.dirs file under XDG_CONFIG_HOME, whose XDG_PICTURES_DIR line names the
    // pictures folder; its directory is created first in case it is missing.
    const QString userDirs = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("user-dirs.dirs"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userDirs).path()));
    const struct {
        const char* what;
        QString configured;
        QString expected;
    } cases[] = {
        {"a pictures folder", pictures.path(), pictures.path()},
        {"a pictures folder that is missing", pictures.filePath(QStringLiteral("gone")), QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(userDirs);
        // Truncating means each case replaces the previous case's line rather than adding to it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("XDG_PICTURES_DIR=\"" + c.configured.toUtf8() + "\"\n");
        file.close();

        ChooseSource(0, kLibraryButton);
        ASSERT_TRUE(testsupport::WaitForFileChooser());
        QFileDialog* chooser = testsupport::VisibleFileChooser();
        // Canonical paths are compared, so a symlinked temporary or home path still matches.
        EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(c.expected).canonicalPath());
        // The chooser's frame must equal the window's frame exactly.
        EXPECT_EQ(QRectF(chooser->frameGeometry()), QRectF(harness_.Window().frameGeometry())) << "sized to the window and over it";
        testsupport::SaveScreenshot(chooser, QStringLiteral("account-advice-picture-chooser"));
        testsupport::CancelFileChooser();
    }
    // The written configuration is removed, so no later test sees this pictures folder.
    QFile::remove(userDirs);
}

TEST_F(FeedbackPhotosTest, EachPauseContinuesWithItsOwnSlot) {
    const QString picture = camera_.AddJpeg(QSize(800, 600));
    // A second choice during the first pause: whichever source opens fills the slot it was chosen for. The
    // pauses run side by side on worker threads, so on a busy machine the second may end first.
    ChooseSource(0, kCameraButton);
    // Both choices are made before either source has opened.
    ChooseSource(1, kLibraryButton);
    ASSERT_TRUE(PumpUntil([] { return testsupport::VisibleCaptureView() || testsupport::VisibleFileChooser(); },
                          QStringLiteral("the camera or the file chooser")));
    // A visible capture view means slot 0's camera won; otherwise the file chooser for slot 1 is
    // showing.
    const int slot = testsupport::VisibleCaptureView() ? 0 : 1;
    QTest::qWait(600);  // the other pause ends while the first source is open, and gives up
    if (slot == 0) testsupport::TapTake();
    else testsupport::ChooseFile(picture);
    // Whichever source opened must fill its own slot, and the other slot must stay empty with no
    // alert left.
    ASSERT_TRUE(PumpUntil([&] { return form_->FeedbackPhotos()[slot].has_value(); }, QStringLiteral("the slot filled")));
    EXPECT_EQ(form_->FeedbackPhotos()[slot]->SlotIndex, slot);
    EXPECT_FALSE(form_->FeedbackPhotos()[1 - slot].has_value());
    EXPECT_FALSE(testsupport::VisibleAlert());
}

// A memory warning while the form lies below another screen unloads its view. Coming back reloads
// it with the typed text, the hidden tip and the thumbnails rebuilt from the stored photograph.
TEST_F(FeedbackPhotosTest, AMemoryWarningBelowAnotherScreenKeepsTheTextAndPhotographs) {
    camera_.AddJpeg(QSize(800, 600));
    const QByteArray stored = TakeWithCamera(1);
    Tap(form_->TipButton());
    Type(form_->Text(), QStringLiteral("Kept"));
    // Pushed without animation, so the form is off screen before the warning arrives.
    harness_.Navigation()->PushViewController(new ui::ViewController, false);
    testsupport::PumpEvents();
    form_->DidReceiveMemoryWarning();
    // Without this check, the reload asserted below would prove nothing.
    ASSERT_FALSE(form_->IsViewLoaded());
    harness_.Navigation()->PopViewController(false);
    testsupport::PumpEvents();
    ASSERT_TRUE(form_->IsViewLoaded());
    EXPECT_EQ(form_->Text()->Text(), QStringLiteral("Kept"));
    EXPECT_TRUE(form_->TipButton()->IsHidden());
    EXPECT_FALSE(form_->PhotoButton(1)->BackgroundImage(ui::Button::State::Normal).isNull());
    EXPECT_TRUE(form_->PhotoButton(0)->BackgroundImage(ui::Button::State::Normal).isNull());
    EXPECT_EQ(form_->FeedbackPhotos()[1]->Data, stored);
}

// The camera is chosen, then the form is cancelled before the pause ends. Waiting 700 ms, longer
// than the 600 ms the side-by-side test allows a pause, lets the pause end after the form has
// gone.
TEST_F(FeedbackPhotosTest, APauseThatEndsAfterTheFormWasLeftOpensNoCamera) {
    camera_.AddJpeg(QSize(800, 600));
    ChooseSource(0, kCameraButton);
    Tap(form_->CancelButton());
    // Waits until form_ is null, so the pause ends with no form left to open the camera for.
    ASSERT_TRUE(PumpUntil([&] { return form_.isNull(); }, QStringLiteral("the form released")));
    QTest::qWait(700);
    testsupport::PumpEvents();
    EXPECT_FALSE(testsupport::VisibleCaptureView());
}

}  // namespace
