// The feedback form, the about screen and the bar-code page, driven as a technician would against the
// local test service: what is sent, what each row offers, the QR code, and replies that arrive after the
// form was left.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QPointer>
#include <QTest>
#include <QStringList>

#include "AccountTestHelpers.h"
#include "MainStoryboard.h"
#include "Scenario.h"
#include "account/AboutViewController.h"
#include "account/AccountTexts.h"
#include "account/AdviceViewController.h"
#include "account/AppBarcodeViewController.h"
#include "platform/media/QrCode.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/ui/TableView.h"
#include "support/Attachments.h"
#include "support/DesktopOpener.h"
#include "support/Vocabulary.h"

namespace {

using account::AboutTableSource;
using account::AboutViewController;
using account::AdviceViewController;
using account::AppBarcodeViewController;
using app::CommonTexts;
using app::StoryboardIds;
using AboutTexts = account::AccountTexts::About;
using AdviceTexts = account::AccountTexts::Advice;
using HandOff = app::AppTexts::HandOff;
using accounttest::SignIn;
using namespace testsupport;

// Converts to 8-bit grayscale so the pixel buffer matches ZXing's Lum format, and passes
// bytesPerLine as the row stride because QImage rows can be padded past the width. An empty string
// comes back when no code is found, so a comparison with the expected text fails instead of
// crashing.
QString Decode(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())));
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// ---- The about rows, without a window ----

TEST(AboutRows, OnlyLongSubtitlesActAndOnlyOnTheirOwnRows) {
    // Checks which about rows react to a tap, per row and per subtitle: the hotline, training,
    // manual, website and complaint rows, in that order, with the training and manual rows sharing
    // one subtitle.
    const QString dash = AboutTexts::ShortSubtitle();
    const QString number = QStringLiteral("4008001234");
    // Builds the five rows in display order, each with a title, a subtitle and an empty third
    // field, so that row indices 0 to 4 match the expected actions.
    const auto rows = [&](const QString& first, const QString& middle, const QString& web, const QString& last) {
        return QList<app::TableItem>{{AboutTexts::HotlineTitle(), first, {}},
                                     {AboutTexts::TrainingTitle(), middle, {}},
                                     {AboutTexts::ManualTitle(), middle, {}},
                                     {AboutTexts::WebsiteTitle(), web, {}},
                                     {AboutTexts::ComplaintsTitle(), last, {}}};
    };
    using A = AboutTableSource::Action;
    struct Case {
        QList<app::TableItem> rows;
        A expected[5];
        const char* what;
    };
    // The third case finds the length limit: "12345" (5 characters) on row 0 gives None, while
    // "123456" (6) on row 4 gives Telephone. The website row's "http:" also gives None.
    const Case cases[] = {
        {rows(dash, dash, QStringLiteral("https://help.example/"), dash), {A::None, A::None, A::None, A::OpenAddress, A::None},
         "the short subtitle does nothing"},
        {rows(number, number, QStringLiteral("https://help.example/"), number),
         {A::Telephone, A::None, A::None, A::OpenAddress, A::Telephone}, "rows 1 and 2 never act"},
        {rows(QStringLiteral("12345"), dash, QStringLiteral("http:"), QStringLiteral("123456")),
         {A::None, A::None, A::None, A::None, A::Telephone}, "under 6 characters does nothing"},
    };
    // Each row of each case is checked on its own, and the message names the case and the row so a
    // failure shows which one differed.
    for (const Case& c : cases) {
        for (int row = 0; row < 5; ++row) EXPECT_EQ(AboutTableSource::ActionFor(c.rows, row), c.expected[row]) << c.what << " row " << row;
    }
    // Row 7 lies past the five rows and must give None rather than reading outside the list.
    EXPECT_EQ(AboutTableSource::ActionFor(rows(number, dash, dash, number), 7), A::None);
}

// Round trip through the QR drawer: the image must fit the requested 240 pixels but keep at least
// half of them (120), and ZXing must read the exact address back, query string included. Empty
// text must give a null image.
TEST(AppBarcode, TheCodeReadsBackAsTheAddress) {
    const QString address = QStringLiteral("https://downloads.workorders.example/client?id=42&lang=zh");
    const QImage image = media::QrCode::Draw(address, 240);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 240);
    EXPECT_GE(image.width(), 120);
    EXPECT_EQ(Decode(image), address);
    EXPECT_TRUE(media::QrCode::Draw(QString(), 240).isNull());
}

// ---- The screens ----

class FeedbackAboutTest : public ::testing::Test {
protected:
    // Each scheme's handler records the address and returns true, so the app treats it as opened
    // and no URL reaches the desktop. The screens under test then report into opened_.
    void SetUp() override {
        harness_.Show();
        new testservice::Scenario(&Service());
        for (const char* scheme : {"tel", "sms", "https"}) {
            device::Application::Instance().SetUrlHandler(QString::fromLatin1(scheme), [this](const QString& url) {
                opened_.append(url);
                return true;
            });
        }
    }

    // Dismisses any alert still showing, then removes the handlers so that the next test starts
    // without them.
    void TearDown() override {
        while (testsupport::VisibleAlert()) TapAlertButton(0);
        for (const char* scheme : {"tel", "sms", "https"}) {
            device::Application::Instance().SetUrlHandler(QString::fromLatin1(scheme), nullptr);
        }
    }

    testservice::TestService& Service() { return harness_.Service(); }

    // Pushes the storyboard screen on the current top. qobject_cast gives null when the identifier
    // yields another type, and the failure names the identifier. The event pump lets the screen
    // load before the test uses it.
    template <typename Screen>
    Screen* Push(const QString& identifier) {
        auto* screen = qobject_cast<Screen*>(app::PushFromStoryboard(harness_.Top(), identifier));
        EXPECT_TRUE(screen) << identifier.toStdString();
        testsupport::PumpEvents();
        return screen;
    }

    testsupport::AppHarness harness_;
    QStringList opened_;
};

// The override sets the telephone and web address only while this test runs. The complaint row's
// setting is left blank, so it shows the short subtitle.
TEST_F(FeedbackAboutTest, AboutRowsOfferTheConfiguredNumberAndAddress) {
    const testsupport::ConfigOverride settings{{QStringLiteral("about-telephone"), QStringLiteral("400-800-1234")},
                                               {QStringLiteral("about-web-address"), QStringLiteral("https://workorders.example/")}};
    auto* about = Push<AboutViewController>(StoryboardIds::About());
    ASSERT_TRUE(about);
    ui::TableView* table = about->MyTable();
    ASSERT_EQ(testsupport::RowDetailText(table, 0), QStringLiteral("400-800-1234"));
    EXPECT_EQ(testsupport::RowDetailText(table, 4), AboutTexts::ShortSubtitle()) << "a blank setting";
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-about"));

    // The last row shows the short subtitle: nothing; nor do the middle rows.
    for (int row : {1, 2, 4}) {
        TapRow(table, row);
        EXPECT_FALSE(testsupport::VisibleAlert()) << "row " << row;
    }

    // Row 0 offers Cancel, Call and Message. Call and Message each add one address, with the tel:
    // and sms: prefixes, and Cancel adds none, so exactly two addresses are expected.
    TapRow(table, 0);
    ASSERT_TRUE(WaitForAlert());
    ui::AlertView* alert = testsupport::VisibleAlert();
    EXPECT_EQ(alert->Title(), AboutTexts::TelephoneTitle());
    EXPECT_EQ(alert->Message(), QString());
    EXPECT_EQ(alert->ButtonTitle(0), CommonTexts::Cancel());
    EXPECT_EQ(alert->ButtonTitle(1), app::AppTexts::Phone::CallOption());
    EXPECT_EQ(alert->ButtonTitle(2), app::AppTexts::Phone::MessageOption());
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-about-telephone"));
    TapAlertButton(1);
    TapRow(table, 0);
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(2);
    TapRow(table, 0);
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
    EXPECT_EQ(opened_, QStringList({QStringLiteral("tel:400-800-1234"), QStringLiteral("sms:400-800-1234")}));

    // The website row asks for confirmation first. Only the Confirm button (index 1) passes the
    // configured address to the handler.
    TapRow(table, 3);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(testsupport::VisibleAlert()->Title(), AboutTexts::OpenAddressTitle());
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(1), CommonTexts::Confirm());
    TapAlertButton(1);
    EXPECT_EQ(opened_.last(), QStringLiteral("https://workorders.example/"));
}

// Handlers that return false stand for a desktop that refuses the address. Each refusal must end
// in a "cannot open" alert that names the address and has a single Dismiss button.
TEST_F(FeedbackAboutTest, AnAboutAddressNothingOpensIsSaidWithTheAddress) {
    const testsupport::ConfigOverride settings{{QStringLiteral("about-telephone"), QStringLiteral("400-800-1234")},
                                               {QStringLiteral("about-web-address"), QStringLiteral("https://workorders.example/")}};
    // This desktop takes no web page and no call.
    for (const char* scheme : {"tel", "https"}) {
        // Only tel and https are replaced here. The sms handler from SetUp stays, but this test
        // never uses it.
        device::Application::Instance().SetUrlHandler(QString::fromLatin1(scheme), [this](const QString& url) {
            opened_.append(url);
            return false;
        });
    }
    auto* about = Push<AboutViewController>(StoryboardIds::About());
    ASSERT_TRUE(about);
    const struct {
        int row;
        QString address;
    } cases[] = {{3, QStringLiteral("https://workorders.example/")}, {0, QStringLiteral("tel:400-800-1234")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        TapRow(about->MyTable(), c.row);
        ASSERT_TRUE(WaitForAlert());
        TapAlertButton(1);
        ASSERT_TRUE(testsupport::VisibleAlert()) << "the tap ended in silence";
        EXPECT_EQ(testsupport::AlertText(),
                  testsupport::AlertTextOf(HandOff::CannotOpenTitle(), HandOff::CannotOpenMessage(c.address)));
        EXPECT_EQ(testsupport::AlertButtonTitles(), QStringList({CommonTexts::Dismiss()}));
        if (c.row == 3) testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-about-address-not-opened"));
        TapAlertButton(0);
        EXPECT_FALSE(testsupport::VisibleAlert());
    }
    // The refused addresses are still recorded, which shows that each one was offered to the
    // handler exactly once.
    EXPECT_EQ(opened_, QStringList({QStringLiteral("https://workorders.example/"), QStringLiteral("tel:400-800-1234")}));
}

// The about rows handed to the desktop's own opener rather than an in-process handler.
class AboutDesktopOpenerTest : public FeedbackAboutTest {
protected:
    // Removes the in-process handlers after the base SetUp, so addresses go to the desktop opener
    // that DesktopOpener stands in for.
    void SetUp() override {
        FeedbackAboutTest::SetUp();
        for (const char* scheme : {"tel", "sms", "https"}) {
            device::Application::Instance().SetUrlHandler(QString::fromLatin1(scheme), nullptr);
        }
    }

    // Taps the row and the option that hands its address over (the call for the telephone row).
    static void OpenRow(AboutViewController* about, int row) {
        TapRow(about->MyTable(), row);
        ASSERT_TRUE(WaitForAlert());
        TapAlertButton(1);
    }

    // A member, so the settings hold for the whole fixture, including the screen pushed in each
    // test.
    testsupport::ConfigOverride settings_{
        {QStringLiteral("about-telephone"), QStringLiteral("400-800-1234")},
        {QStringLiteral("about-web-address"), QStringLiteral("https://workorders.example/")}};
};

// A non-zero exit status from the opener must give exactly one "cannot open" alert. Status 0 must
// give none. Either way the about screen stays on top.
TEST_F(AboutDesktopOpenerTest, AnOpenerThatFailsIsSaidOnceAndOneThatSucceedsNot) {
    auto* about = Push<AboutViewController>(StoryboardIds::About());
    ASSERT_TRUE(about);
    const struct {
        int status;
        int row;
        QString address;
    } cases[] = {
        {3, 3, QStringLiteral("https://workorders.example/")},
        {3, 0, QStringLiteral("tel:400-800-1234")},
        {0, 3, QStringLiteral("https://workorders.example/")},
        {0, 0, QStringLiteral("tel:400-800-1234")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exit " + std::to_string(c.status) + " for " + c.address.toStdString());
        // A new opener for each case, with its exit status, ended when the case's scope ends.
        // WaitUntilEnded(1) waits for its one run, and Opened() must hold only this case's
        // address.
        testsupport::DesktopOpener opener(QStringLiteral("exit %1").arg(c.status));
        OpenRow(about, c.row);
        ASSERT_TRUE(opener.WaitUntilEnded(1));
        EXPECT_EQ(opener.Opened(), QStringList({c.address}));
        if (c.status != 0) {
            // The count of visible alerts, rather than mere presence, catches a failure reported
            // twice.
            ASSERT_EQ(ui::AlertView::Visible().size(), 1) << "the failed opener ended in silence";
            EXPECT_EQ(testsupport::AlertText(),
                      testsupport::AlertTextOf(HandOff::CannotOpenTitle(), HandOff::CannotOpenMessage(c.address)));
            EXPECT_EQ(testsupport::AlertButtonTitles(), QStringList({CommonTexts::Dismiss()}));
            TapAlertButton(0);
            testsupport::PumpEvents();
        }
        EXPECT_FALSE(testsupport::VisibleAlert()) << testsupport::AlertText().toStdString();
        EXPECT_EQ(harness_.Top(), about);
    }
}

// The opener's second argument (500) makes it end only after the back tap has popped the about
// screen. Its failure must still be shown, and dismissing that alert must not move the navigation.
TEST_F(AboutDesktopOpenerTest, AnOpenerThatFailsAfterTheScreenIsGoneIsStillSaid) {
    QPointer<AboutViewController> about = Push<AboutViewController>(StoryboardIds::About());
    ASSERT_TRUE(about);
    ui::ViewController* below = harness_.Navigation()->ViewControllers().first();
    testsupport::DesktopOpener opener(QStringLiteral("exit 3"), 500);
    OpenRow(about, 3);
    testsupport::TapBarButton(harness_.Navigation(), testsupport::BarButton::Back);
    testsupport::PumpUntil([&] { return harness_.Top() == below; }, QStringLiteral("back below the about screen"));
    ASSERT_TRUE(opener.WaitUntilEnded(1));
    ASSERT_TRUE(testsupport::VisibleAlert()) << "the failed opener ended in silence";
    EXPECT_EQ(testsupport::AlertText(), testsupport::AlertTextOf(HandOff::CannotOpenTitle(),
                                                                 HandOff::CannotOpenMessage("https://workorders.example/")));
    TapAlertButton(0);
    EXPECT_EQ(harness_.Top(), below);
}

// Both the QR image, read back by Decode, and the label must carry the configured download
// address.
TEST_F(FeedbackAboutTest, TheBarcodePageShowsTheConfiguredDownloadAddress) {
    const testsupport::ConfigOverride address(QStringLiteral("client-download-url"), QStringLiteral("https://get.example/wo"));
    auto* page = Push<AppBarcodeViewController>(StoryboardIds::AppBarcode());
    ASSERT_TRUE(page);
    EXPECT_EQ(Decode(page->CodeView()->Image()), QStringLiteral("https://get.example/wo"));
    EXPECT_EQ(page->AddressLabel()->Text(), QStringLiteral("https://get.example/wo"));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-app-barcode"));
}

// A plain screen stands in for the profile below the form, so the test can see that the form pops
// back one screen.
TEST_F(FeedbackAboutTest, FeedbackIsSentAsTypedWithEmptySlotsAndTheFormCloses) {
    SignIn();
    harness_.Navigation()->PushViewController(new ui::ViewController, false);  // the profile
    ui::ViewController* profile = harness_.Top();
    auto* form = Push<AdviceViewController>(StoryboardIds::Advice());
    ASSERT_TRUE(form);

    // Spaces only are refused before anything is sent.
    Tap(form->TipButton());
    EXPECT_TRUE(form->TipButton()->IsHidden());
    EXPECT_TRUE(form->Text()->IsFirstResponder());
    // Whitespace-only text is refused with a notice, and no SubmitFeedback request reaches the
    // service.
    Type(form->Text(), QStringLiteral("   "));
    Tap(form->SendButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::NoticeTitle(), AdviceTexts::EnterFeedback()));
    EXPECT_EQ(testsupport::VisibleAlert()->ButtonTitle(0), CommonTexts::Dismiss());
    TapAlertButton(0);
    EXPECT_TRUE(Sent(Service(), QStringLiteral("SubmitFeedback")).isEmpty());

    // Leading and trailing spaces are kept. While the request runs, the send button is disabled
    // and shows the sending title.
    ReplaceText(form->Text(), QStringLiteral("   The list is slow "));
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-advice"));
    Tap(form->SendButton());
    EXPECT_FALSE(form->SendButton()->IsEnabled());
    EXPECT_EQ(form->SendButton()->CurrentTitle(), AdviceTexts::SendingTitle());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::NoticeTitle(), AdviceTexts::ThankYou()));
    const auto requests = Sent(Service(), QStringLiteral("SubmitFeedback"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Arg(QStringLiteral("feedbackText")), QStringLiteral("   The list is slow ")) << "as typed";
    // Both image slots are sent, as nil elements, even though no photo was chosen.
    const auto items = testsupport::RequestAttachments(requests[0].Raw(), QStringLiteral("images"));
    ASSERT_EQ(items.size(), 2) << "both slots, empty";
    EXPECT_TRUE(items[0].nil && items[1].nil);
    EXPECT_TRUE(PumpUntil([&] { return harness_.Top() == profile; }, QStringLiteral("back one screen")));
}

// A reply carrying the failure marker shows the service's own message under the notice title. The
// form stays open with the typed text and an enabled send button, so the technician can retry.
TEST_F(FeedbackAboutTest, AFailedSendKeepsTheText) {
    SignIn();
    Service().Reply(QStringLiteral("SubmitFeedback"),
                    testsupport::FailedReply(QStringLiteral("SubmitFeedback"), QStringLiteral("Feedback is closed today.")));
    auto* form = Push<AdviceViewController>(StoryboardIds::Advice());
    ASSERT_TRUE(form);
    Tap(form->TipButton());
    Type(form->Text(), QStringLiteral("Photos upload twice"));
    Tap(form->SendButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_TRUE(AlertText().startsWith(CommonTexts::NoticeTitle() + QStringLiteral("\n")));
    EXPECT_TRUE(AlertText().contains(QStringLiteral("Feedback is closed today."))) << AlertText().toStdString();
    TapAlertButton(0);
    EXPECT_EQ(harness_.Top(), form);
    EXPECT_EQ(form->Text()->Text(), QStringLiteral("Photos upload twice"));
    EXPECT_TRUE(form->SendButton()->IsEnabled());
}

// The technician leaves the form while it sends and opens the about screen: the outcome is still told,
// and the about screen stays on top.
TEST_F(FeedbackAboutTest, AReplyAfterTheFormWasLeftIsToldAndNeverPopsTheScreenOnTop) {
    // The 600 delay keeps the reply back until the form has been cancelled and the about screen
    // pushed.
    SignIn();
    const QString closed = QStringLiteral("Feedback is closed today.");
    const struct {
        const char* why;
        QByteArray reply;
        QString message;
    } cases[] = {
        {"sent", testsupport::TextReply(QStringLiteral("SubmitFeedback"), QStringLiteral("Thanks.")), AdviceTexts::ThankYou()},
        {"refused", testsupport::FailedReply(QStringLiteral("SubmitFeedback"), closed), closed},
    };
    ui::ViewController* below = harness_.Top();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // ClearScript drops the previous case's reply, and the sent count taken before pushing the
        // form lets the test check that exactly one more request went out.
        Service().ClearScript(QStringLiteral("SubmitFeedback"));
        Service().Reply(QStringLiteral("SubmitFeedback"), c.reply, 600);
        const qsizetype sent = Sent(Service(), QStringLiteral("SubmitFeedback")).size();
        QPointer<AdviceViewController> form = Push<AdviceViewController>(StoryboardIds::Advice());
        ASSERT_TRUE(form);
        Tap(form->TipButton());
        Type(form->Text(), QStringLiteral("Late"));
        Tap(form->SendButton());
        Tap(form->CancelButton());
        // The QPointer turns null once the form object is deleted, which proves the reply arrives
        // with no form left.
        ASSERT_TRUE(PumpUntil([&] { return form.isNull(); }, QStringLiteral("the form released")));
        auto* about = Push<AboutViewController>(StoryboardIds::About());
        EXPECT_FALSE(testsupport::VisibleAlert()) << "the reply came before the form was left";
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertText(), AlertTextOf(CommonTexts::NoticeTitle(), c.message));
        TapAlertButton(0);
        testsupport::PumpEvents();
        // Dismissing the late notice must not pop the about screen, which is now on top.
        // PopToViewController then resets the stack for the next case.
        EXPECT_EQ(harness_.Top(), about);
        EXPECT_EQ(Sent(Service(), QStringLiteral("SubmitFeedback")).size(), sent + 1);
        harness_.Navigation()->PopToViewController(below, false);
    }
}

// Photo button 1 opens a source sheet with Camera, Library and Cancel. Cancelling must leave both
// photo slots empty.
TEST_F(FeedbackAboutTest, ThePhotoButtonsOfferCameraAndLibrary) {
    auto* form = Push<AdviceViewController>(StoryboardIds::Advice());
    ASSERT_TRUE(form);
    Tap(form->PhotoButton(1));
    ASSERT_TRUE(testsupport::WaitForActionSheet());
    ui::ActionSheet* sheet = testsupport::VisibleActionSheet();
    EXPECT_EQ(sheet->Title(), AdviceTexts::SourceTitle());
    EXPECT_EQ(sheet->ButtonTitle(0), AdviceTexts::CameraButton());
    EXPECT_EQ(sheet->ButtonTitle(1), AdviceTexts::LibraryButton());
    EXPECT_EQ(sheet->ButtonTitle(2), CommonTexts::Cancel());
    testsupport::SaveScreenshot(&harness_.Window(), QStringLiteral("account-advice-photo-source"));
    testsupport::TapActionSheetButton(2);
    EXPECT_FALSE(testsupport::VisibleActionSheet());
    ASSERT_EQ(form->FeedbackPhotos().size(), 2);
    EXPECT_FALSE(form->FeedbackPhotos()[0] || form->FeedbackPhotos()[1]);
}

}  // namespace
