/*
 * Tests the bar-code field helper through a one-field screen whose scan button calls ScanCode. It
 * covers which characters a code may hold, and how typing, pasting and ending an edit are refused.
 * It also covers how a scan from the scripted camera fills the field, asks first over a long code,
 * and leaves the text alone on a cancel, on a missing camera or on a failing camera. ScanCode
 * turns the button off while it scans, and each test waits for the button to come back before it
 * checks the field. Alerts are answered by button index, and refused-character notices are
 * answered through DismissNotAllowed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/BarCodeInput.h"
#include "app/CommonTexts.h"
#include "platform/media/BarcodeScanner.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "support/AppHarness.h"
#include "support/ScriptedCamera.h"
#include "support/Vocabulary.h"

namespace {

using app::BarCodeInput;
using namespace testsupport;

// A screen with one bar-code field and its scan button, as the entry form and the repair screen have.
class CodeScreen : public ui::ViewController {
    Q_OBJECT
public:
    // Wire attaches the character rule to the field. Each tap passes the screen, scanner, button
    // and field to ScanCode, with the question to ask over an existing code.
    void ViewDidLoad() override {
        field = new ui::TextField(QRectF(20, 100, 200, 30), RootView());
        BarCodeInput::Wire(field);
        button = new ui::Button(ui::Button::Type::System, QRectF(230, 100, 70, 30), RootView());
        button->SetTitle(QStringLiteral("Scan"), ui::Button::State::Normal);
        scanner = new media::BarcodeScanner(this);
        button->AddTouchUpInside([this] {
            BarCodeInput::ScanCode(this, scanner, button, field, BarCodeInput::RescanQuestion());
        });
    }
    ui::TextField* field = nullptr;
    ui::Button* button = nullptr;
    media::BarcodeScanner* scanner = nullptr;
};

class BarCodeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = new CodeScreen;
        harness.Show(screen);
        // Events are pumped so that the screen has loaded its field and button before each test
        // uses them.
        PumpEvents();
    }
    // Answers a notice about a refused character, when one shows; true when it did.
    bool DismissNotAllowed() {
        PumpEvents();
        if (!VisibleAlert()) return false;
        // Any alert up at this point must be the refused-character notice.
        EXPECT_EQ(VisibleAlert()->Message(), BarCodeInput::NotAllowedMessage());
        TapAlertButton(0);
        return true;
    }
    AppHarness harness;
    ScriptedCamera camera;
    CodeScreen* screen = nullptr;
};

TEST(BarCodeRule, AllowedCharacters) {
    EXPECT_TRUE(BarCodeInput::IsAllowedCode(QStringLiteral("AZaz09")));
    // The empty text counts as allowed. A hyphen, a space, an accented letter and a full-width
    // digit do not.
    EXPECT_TRUE(BarCodeInput::IsAllowedCode(QString()));
    for (const QString& text : {QStringLiteral("AB-1"), QStringLiteral("AB 1"), QStringLiteral("Ä1"), QStringLiteral("１")}) {
        EXPECT_FALSE(BarCodeInput::IsAllowedCode(text)) << qPrintable(text);
    }
}

TEST_F(BarCodeInputTest, TypingAndPastingFollowTheRule) {
    struct Case {
        const char* what;
        QString paste;
        QString expected;
        bool notice;
    } cases[] = {
        {"allowed characters", QStringLiteral("KF35"), QStringLiteral("KF35"), false},
        {"a character outside the set", QStringLiteral("K-3"), QString(), true},
        {"spaces only, refused without a word", QStringLiteral("   "), QString(), false},
        {"surrounding spaces go in as pasted", QStringLiteral(" KF35 "), QStringLiteral(" KF35 "), false},
    };
    for (const Case& c : cases) {
        // The field is cleared before every paste, so each case starts from an empty field.
        ClearText(screen->field);
        Paste(screen->field, c.paste);
        EXPECT_EQ(DismissNotAllowed(), c.notice) << c.what;
        // A null expected stands for an empty field: a refused paste leaves nothing behind.
        EXPECT_EQ(screen->field->Text(), c.expected.isNull() ? QString("") : c.expected) << c.what;
    }
    // Typed key by key, a refused key leaves the rest.
    ClearText(screen->field);
    Type(screen->field, QStringLiteral("AB"));
    Type(screen->field, QStringLiteral("#"));
    EXPECT_TRUE(DismissNotAllowed());
    EXPECT_EQ(screen->field->Text(), QStringLiteral("AB"));
}

TEST_F(BarCodeInputTest, EditingEndsOnlyWhenTheWholeTextIsAllowed) {
    // Surrounding spaces get in on paste but block the end of editing: resigning shows the notice
    // and the field keeps focus. Trimmed to "KF35", it resigns with no notice.
    Paste(screen->field, QStringLiteral(" KF35 "));
    ASSERT_TRUE(screen->field->IsFirstResponder());
    screen->field->ResignFirstResponder();
    EXPECT_TRUE(DismissNotAllowed());
    EXPECT_TRUE(screen->field->IsFirstResponder());

    ReplaceText(screen->field, QStringLiteral("KF35"));
    EXPECT_TRUE(screen->field->ResignFirstResponder());
    EXPECT_FALSE(DismissNotAllowed());
}

TEST_F(BarCodeInputTest, AScanFillsTheFieldAsDecodedAndACancelLeavesIt) {
    camera.AddCode128(QStringLiteral("MS30GA1000201"));
    screen->field->SetText(QStringLiteral("12345678"));  // 8 characters: no code yet, scans at once
    std::optional<bool> enabledWhileScanning;
    // Records the button's state while the viewfinder is up. It must be disabled during the scan.
    camera.WhileShown([&](media::CaptureView*) { enabledWhileScanning = screen->button->IsEnabled(); });
    Tap(screen->button);
    PumpUntil([&] { return screen->field->Text() == QStringLiteral("MS30GA1000201"); }, QStringLiteral("the decoded code"));
    // Exactly one capture view was shown, and it was of the scan kind.
    EXPECT_EQ(camera.Shown(), QList<media::CaptureView::Kind>{media::CaptureView::Kind::Scan});
    EXPECT_EQ(enabledWhileScanning, false);
    PumpUntil([&] { return screen->button->IsEnabled(); }, QStringLiteral("the scan button enabled again"));

    // 9 characters or more, trimmed: asked first; cancel scans nothing.
    screen->field->SetText(QStringLiteral(" 123456789 "));
    Tap(screen->button);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), BarCodeInput::RescanQuestion());
    // Button 0 cancels. No viewfinder opens, and the button is usable again at once.
    TapAlertButton(0);
    EXPECT_EQ(VisibleCaptureView(), nullptr);
    EXPECT_TRUE(screen->button->IsEnabled());

    // Confirmed, then cancelled in the scanner (it sees no code): the field keeps its text.
    camera.AddJpeg(QSize(600, 800));
    Tap(screen->button);
    ASSERT_TRUE(WaitForAlert());
    // Button 1 goes ahead with the scan.
    TapAlertButton(1);
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    TapCancel();
    PumpUntil([&] { return screen->button->IsEnabled(); }, QStringLiteral("the scan button enabled again"));
    EXPECT_EQ(screen->field->Text(), QStringLiteral(" 123456789 "));
}

TEST_F(BarCodeInputTest, WithoutACameraTheScanEndsWithNothingAndTheButtonComesBack) {
    // The camera source is set to none while the override lives. The scan ends without touching
    // the field.
    ConfigOverride none(QStringLiteral("camera-source"), QStringLiteral("none"));
    screen->field->SetText(QStringLiteral("AB"));
    Tap(screen->button);
    PumpUntil([&] { return screen->button->IsEnabled(); }, QStringLiteral("the scan button enabled again"));
    EXPECT_EQ(screen->field->Text(), QStringLiteral("AB"));
}

TEST_F(BarCodeInputTest, WithoutACameraTheTechnicianIsToldAndTheFieldKeepsItsText) {
    ConfigOverride none(QStringLiteral("camera-source"), QStringLiteral("none"));
    screen->field->SetText(QStringLiteral("AB"));
    Tap(screen->button);
    ASSERT_TRUE(WaitForAlert());
    // The missing camera is reported in an alert, and answering it brings the button back.
    EXPECT_EQ(VisibleAlert()->Message(), media::MediaTexts::NoCameraMessage());
    TapAlertButton(0);
    EXPECT_TRUE(screen->button->IsEnabled());
    EXPECT_EQ(screen->field->Text(), QStringLiteral("AB"));
}

TEST_F(BarCodeInputTest, ACameraThatFailsDuringTheScanIsSaidAndTheFieldKeepsItsText) {
    camera.AddJpeg(QSize(600, 800));  // no code: the viewfinder stays open
    screen->field->SetText(QStringLiteral("AB"));
    Tap(screen->button);
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    // The camera is found as a child of the scanner, and its Failed signal is emitted with the
    // camera-gone message.
    auto* open = screen->scanner->findChild<media::Camera*>();
    ASSERT_NE(open, nullptr);
    Q_EMIT open->Failed(media::MediaTexts::CameraGoneMessage());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::FailureTitle());
    EXPECT_EQ(VisibleAlert()->Message(), media::MediaTexts::CameraGoneMessage());
    TapAlertButton(0);
    // Dismissing the failure alert also closes the viewfinder and brings the button back.
    EXPECT_EQ(VisibleCaptureView(), nullptr);
    EXPECT_TRUE(screen->button->IsEnabled());
    EXPECT_EQ(screen->field->Text(), QStringLiteral("AB"));
}

}  // namespace

#include "BarCodeInputTest.moc"
