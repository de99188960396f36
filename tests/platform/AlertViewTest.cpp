/*
 * Tests for ui::AlertView and ui::ActionSheet, driven through real Qt widgets under gtest. Each
 * test builds a Shell, which is a shown window rooted in a navigation controller. It creates
 * prompts with new, shows them, then acts on them with simulated mouse and key events or
 * testsupport helpers, checking button order, indexes, handler calls, geometry and visibility. The
 * tests never delete an answered prompt. Instead they expect it to release itself once events are
 * pumped. Alerts share one queue: only one is visible at a time and the rest wait. AskingScreen
 * declares Q_OBJECT inside this .cpp, which is why the generated .moc file is included at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"
#include "support/Pump.h"
#include "support/Screenshot.h"

namespace {

// Members are built in declaration order, so the window exists before the navigation controller is
// created and then rooted in the constructor body.
struct Shell {
    ui::Window window;
    ui::NavigationController* navigation = new ui::NavigationController(new ui::ViewController);

    Shell() {
        window.SetRootViewController(navigation);
        window.MakeKeyAndVisible();
        // This uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // constructor. Waiting for exposure makes later geometry checks and clicks land on a
        // mapped window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// A null cancel title means the alert has no cancel button.
struct Mapping {
    QString cancel;
    QStringList others;
    QStringList expectedTitles;  // in index order
};

// Every case is run once per button index, with a fresh alert each time. For example, {"Cancel",
// {"One", "Two"}} gives Cancel at 0, One at 1 and Two at 2, so tapping 2 must be heard as exactly
// [2].
TEST(AlertView, ButtonIndexesFollowThePhoneAndTheHandlerHearsTheTappedOneOnce) {
    Shell shell;
    const QList<Mapping> cases = {
        {"Cancel", {"One", "Two"}, {"Cancel", "One", "Two"}},
        {QString(), {"One", "Two"}, {"One", "Two"}},  // no cancel button: the others start at 0
        {"Cancel", {"One"}, {"Cancel", "One"}},
        {"OK", {}, {"OK"}},
    };
    for (const Mapping& mapping : cases) {
        for (int tapped = 0; tapped < mapping.expectedTitles.size(); ++tapped) {
            SCOPED_TRACE(QStringLiteral("%1 / tap %2").arg(mapping.expectedTitles.join(',')).arg(tapped).toStdString());
            auto* alert = new ui::AlertView("Title", "Message", mapping.cancel, mapping.others);
            ASSERT_EQ(alert->ButtonCount(), mapping.expectedTitles.size());
            for (int i = 0; i < alert->ButtonCount(); ++i) EXPECT_EQ(alert->ButtonTitle(i), mapping.expectedTitles[i]);
            // The check is on null, not empty: the second case passes QString(), so it expects -1.
            EXPECT_EQ(alert->CancelButtonIndex(), mapping.cancel.isNull() ? -1 : 0);
            QList<int> heard;
            alert->SetClickedHandler([&heard](int index) { heard.append(index); });
            // The QPointer clears itself when the alert is destroyed, which lets the test see
            // self-deletion without owning the alert.
            QPointer<ui::AlertView> watch = alert;
            alert->Show();
            ASSERT_EQ(testsupport::VisibleAlert(), alert);
            EXPECT_EQ(testsupport::AlertText(), "Title\nMessage");
            for (int i = 0; i < alert->ButtonCount(); ++i) EXPECT_EQ(alert->ButtonAt(i)->text(), mapping.expectedTitles[i]);

            QAbstractButton* button = alert->ButtonAt(tapped);
            // The tap alone, without the loop: a second tap before the alert is gone changes nothing.
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            // By this point the alert is already off screen but still alive. This programmatic
            // click reaches a hidden alert and must not add a second index.
            button->click();
            EXPECT_EQ(heard, QList<int>({tapped}));
            EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
            // Deletion happens only once events are pumped, so the pointer is checked after this
            // call and not before.
            testsupport::PumpEvents();
            EXPECT_TRUE(watch.isNull());  // it released itself
        }
    }
}

// The overlay spans the whole window, so a click at (10, 300) hits it rather than the screen's tap
// gesture. Once the alert is answered, the same click reaches the screen and the count goes from 0
// to 1.
TEST(AlertView, CoversTheWindowAndTakesTouchesBehindIt) {
    Shell shell;
    int behind = 0;
    auto* screen = shell.navigation->TopViewController()->RootView();
    screen->AddTapGesture([&behind] { ++behind; });
    auto* alert = new ui::AlertView("Stop", QString(), "OK");
    alert->Show();
    ASSERT_NE(alert->Overlay(), nullptr);
    EXPECT_EQ(alert->Overlay()->geometry(), shell.window.rect());
    // The panel is centred.
    const QRect button = QRect(alert->ButtonAt(0)->mapTo(&shell.window, QPoint(0, 0)), alert->ButtonAt(0)->size());
    EXPECT_NEAR(button.center().x(), 160, 1);

    QTest::mouseClick(shell.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 300));
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(alert->IsVisible());
    testsupport::TapAlertButton(0);
    QTest::mouseClick(shell.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 300));
    EXPECT_EQ(behind, 1);
}

// The technician types on while an alert comes up on its own.
TEST(AlertView, KeysDoNotReachTheInputBehindItAndTheKeyboardStays) {
    // The window must be active so that key clicks sent to its handle reach the focused field.
    Shell shell;
    QApplication::setActiveWindow(&shell.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.window));
    auto* field = new ui::TextField(QRectF(20, 100, 280, 30), shell.navigation->TopViewController()->RootView());
    field->show();
    // This delegate counts ShouldReturn calls through a pointer to a local variable. The comma
    // expression increments the counter and then returns true.
    struct CountReturns : ui::TextFieldDelegate {
        int* returns;
        explicit CountReturns(int* r) : returns(r) {}
        bool ShouldReturn(ui::TextField*) override { return ++*returns, true; }
    };
    int returns = 0;
    field->SetDelegate(std::make_unique<CountReturns>(&returns));
    const auto type = [&](const QString& keys) {
        // Each character goes to the window, not to the field, so whichever widget holds focus (or
        // the alert in front of it) decides where the key lands.
        for (const QChar key : keys) QTest::keyClick(shell.window.windowHandle(), key.toLatin1());
    };
    // Clicking inside the line edit makes the field the first responder before any typing starts.
    QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, 5));
    type(QStringLiteral("ab"));

    (new ui::AlertView(QStringLiteral("Location"), QStringLiteral("Location services are off."), "OK"))->Show();
    // These keys arrive while the alert is up, so "cd" must be swallowed, as the later check for
    // "ab" shows.
    type(QStringLiteral("cd"));
    // Return answers the alert, and only the alert.
    QTest::keyClick(shell.window.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    EXPECT_EQ(field->Text(), QStringLiteral("ab"));
    EXPECT_EQ(returns, 0);
    // Focus survives the alert, so "e" typed afterwards extends the text to "abe" without another
    // click.
    EXPECT_TRUE(field->IsFirstResponder());
    type(QStringLiteral("e"));
    EXPECT_EQ(field->Text(), QStringLiteral("abe"));
}

// The test records where button 1 sits before the message changes, then expects it to move down.
// This shows that SetMessage relays out a visible panel immediately, not just the stored text.
TEST(AlertView, MessageChangesWhileShown) {
    Shell shell;
    auto* alert = new ui::AlertView("Arrival", "Locating...", "Cancel", {"Confirm"});
    alert->Show();
    const int before = alert->ButtonAt(1)->mapTo(&shell.window, QPoint(0, 0)).y();
    const QString longer = "Arrived at 12 Long Street, a text long enough to take several lines in the alert panel.";
    alert->SetMessage(longer);
    EXPECT_EQ(alert->Message(), longer);
    EXPECT_EQ(testsupport::AlertText(), "Arrival\n" + longer);
    bool shown = false;
    // This scans every label in the overlay for one that both holds the new text and is visible.
    for (QLabel* label : alert->Overlay()->findChildren<QLabel*>()) shown = shown || (label->text() == longer && label->isVisible());
    EXPECT_TRUE(shown);
    // The panel grew around the longer text, staying centred.
    EXPECT_GT(alert->ButtonAt(1)->mapTo(&shell.window, QPoint(0, 0)).y(), before);
    testsupport::TapAlertButton(1);
}

// An address has no space to break at: the alert breaks it anywhere, as labels do, and shows it whole.
TEST(AlertView, ALongAddressIsBrokenAnywhereAndShownWhole) {
    Shell shell;
    const QString address = QStringLiteral(
        "wotestcompanion://r?u=T-0871&c=MS30GA1000101&o=KF35GW2019000000099C&i=CC140A2019000000099B");
    // The message already has one explicit line break before the address.
    const QString message = QStringLiteral("Nothing on this computer can open this address:\n") + address;
    auto* alert = new ui::AlertView(QStringLiteral("Cannot open"), message, QStringLiteral("Dismiss"));
    alert->Show();
    ASSERT_NE(alert->Overlay(), nullptr);
    QLabel* shown = nullptr;
    for (QLabel* label : alert->Overlay()->findChildren<QLabel*>()) {
        if (label->text() == message) shown = label;
    }
    ASSERT_TRUE(shown);
    testsupport::SaveScreenshot(&shell.window, QStringLiteral("alert-long-address"));
    // What the room given to the message shows: every character, the address over several lines.
    const QString lines = ui::Label::ShownText(message, shown->font(), shown->size(), 0);
    const auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Whitespace is stripped from both sides, so inserted breaks don't count; what remains must
    // match character for character, meaning nothing was cut or elided.
    EXPECT_EQ(letters(lines), letters(message)) << lines.toStdString();
    // At least two breaks are required: the explicit one, plus at least one inside the address.
    EXPECT_GE(lines.count(QLatin1Char('\n')), 2) << lines.toStdString();
    // The panel grew around it: the button stays below the text.
    EXPECT_LE(testsupport::AreaOf(shown).bottom(), testsupport::AreaOf(alert->ButtonAt(0)).top());
    testsupport::TapAlertButton(0);
}

// A screen that asks a question and remembers the answer in a place that outlives it.
class AskingScreen : public ui::ViewController {
    Q_OBJECT
public:
    // The answers list belongs to the test and outlives the screen.
    explicit AskingScreen(QList<int>* answers) : answers_(answers) {}
    void ViewDidAppear(bool) override {
        // The screen is passed as the fifth constructor argument, yet the test below expects the
        // alert to stay up after the screen is deleted.
        auto* alert = new ui::AlertView("Leave?", QString(), "No", {"Yes"}, this);
        QPointer<AskingScreen> self = this;
        QList<int>* answers = answers_;
        // The handler captures a QPointer and a copy of the list pointer, never this. It runs
        // after the screen is gone, when reading answers_ through this would touch a destroyed
        // object.
        alert->SetClickedHandler([self, answers](int index) {
            answers->append(index);
            answers->append(self.isNull() ? -1 : 1);  // the screen is gone by then
        });
        alert->Show();
    }

private:
    QList<int>* answers_;
};

// Pushing the screen triggers ViewDidAppear, which shows the alert. Popping it and pumping events
// destroys the screen while the alert is still up.
TEST(AlertView, OutlivesTheScreenThatShowedIt) {
    Shell shell;
    QList<int> answers;
    QPointer<AskingScreen> screen = new AskingScreen(&answers);
    shell.navigation->PushViewController(screen, false);
    ASSERT_TRUE(testsupport::WaitForAlert(1000));
    shell.navigation->PopViewController(false);
    testsupport::PumpEvents();
    ASSERT_TRUE(screen.isNull());

    ASSERT_NE(testsupport::VisibleAlert(), nullptr);
    // With a null message, the text is the title followed by an empty line.
    EXPECT_EQ(testsupport::AlertText(), "Leave?\n");
    testsupport::TapAlertButton(1);
    // "No" is the cancel button at 0, so tapping "Yes" records 1. The -1 follows because the
    // screen's QPointer is already null.
    EXPECT_EQ(answers, QList<int>({1, -1}));
}

TEST(AlertView, OverlappingAlertsComeOneAfterTheOtherAndGoWithTheirWindow) {
    {
        Shell shell;
        auto* first = new ui::AlertView("First", QString(), "OK");
        auto* second = new ui::AlertView("Second", QString(), "OK");
        auto* dropped = new ui::AlertView("Dropped", QString(), "OK");
        auto* third = new ui::AlertView("Third", QString(), "OK");
        QStringList answered;
        // The handlers capture answered by reference. That is valid only because every tap happens
        // inside this inner scope.
        first->SetClickedHandler([&](int) {
            answered << "First";
            // A follow-up shown while others wait goes behind them.
            auto* followUp = new ui::AlertView("Follow-up", QString(), "OK");
            followUp->SetClickedHandler([&](int) { answered << "Follow-up"; });
            followUp->Show();
        });
        second->SetClickedHandler([&](int) { answered << "Second"; });
        // All four alerts are shown at once, but only the first becomes visible; the others wait
        // in order.
        for (ui::AlertView* alert : {first, second, dropped, third}) alert->Show();
        EXPECT_EQ(ui::AlertView::Visible(), QList<ui::AlertView*>({first}));
        EXPECT_TRUE(second->IsWaiting() && !second->IsVisible());
        // One dimmed layer at a time.
        EXPECT_NE(first->Overlay(), nullptr);
        EXPECT_EQ(second->Overlay(), nullptr);
        delete dropped;  // a waiting alert its screen let go of never appears
        // Once first is answered, its handler queues Follow-up behind second and third, which were
        // already waiting. Dropped was deleted, so it is skipped.
        testsupport::TapAlertButton(0);
        EXPECT_EQ(testsupport::VisibleAlert(), second);
        testsupport::TapAlertButton(0);
        EXPECT_EQ(testsupport::VisibleAlert(), third);
        testsupport::TapAlertButton(0);
        ASSERT_NE(testsupport::VisibleAlert(), nullptr);
        EXPECT_EQ(testsupport::VisibleAlert()->Title(), "Follow-up");
        testsupport::TapAlertButton(0);
        // Third and Dropped never set a handler, so neither name appears in the list.
        EXPECT_EQ(answered, QStringList({"First", "Second", "Follow-up"}));
        // An alert still open when its window closes goes with the window.
        (new ui::AlertView("Open", QString(), "OK"))->Show();
    }
    // Leaving the scope destroyed the Shell while "Open" was showing. Pumping lets that alert go,
    // so nothing is left visible.
    testsupport::PumpEvents();
    EXPECT_EQ(testsupport::VisibleAlert(), nullptr);
    // Without any window the alert makes its own.
    int heard = -1;
    auto* alert = new ui::AlertView("Alone", QString(), "OK");
    alert->SetClickedHandler([&heard](int index) { heard = index; });
    alert->Show();
    ASSERT_EQ(testsupport::VisibleAlert(), alert);
    testsupport::TapAlertButton(0);
    EXPECT_EQ(heard, 0);
}

// The keys follow what the builder says a button means, never where it stands.
TEST(AlertView, EscapeAnswersTheDecliningButtonAndReturnTheOneGoingAhead) {
    Shell shell;
    QApplication::setActiveWindow(&shell.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.window));
    // declines is the index that Escape answers; goesAhead is the index that Return and Enter
    // answer.
    struct Keys {
        int declines;
        int goesAhead;
    };
    struct Case {
        bool sheet;  // an action sheet with `titles[0]` as its cancel button; an alert with it at index 0
        QStringList titles;
        std::optional<Keys> told;
        Qt::Key key;
        int expected;  // -1: the key leaves the prompt up
    };
    // An empty optional means SetKeyButtons is never called, so the prompt falls back on what it
    // knows by itself.
    const std::optional<Keys> untold;
    // A lone button answers either key without being told. Keys{0, 5} names a button that doesn't
    // exist, so Return does nothing. An untold sheet answers Escape with 2 because its cancel
    // button, placed last, sits at index 2.
    const Case cases[] = {
        {false, {"OK"}, untold, Qt::Key_Return, 0},
        {false, {"OK"}, untold, Qt::Key_Escape, 0},
        // Two buttons and nobody said which is which: neither key guesses from the position.
        {false, {"Cancel", "Delete"}, untold, Qt::Key_Escape, -1},
        {false, {"Cancel", "Delete"}, untold, Qt::Key_Return, -1},
        {false, {"Cancel", "Delete"}, Keys{0, 1}, Qt::Key_Escape, 0},
        {false, {"Cancel", "Delete"}, Keys{0, 1}, Qt::Key_Return, 1},
        {false, {"Cancel", "Delete"}, Keys{0, 1}, Qt::Key_Enter, 1},
        {false, {"Cancel", "Delete"}, Keys{0, 1}, Qt::Key_Space, -1},
        // The confirm text in the cancel position: Escape still takes the cancel text.
        {false, {"Confirm", "Cancel"}, Keys{1, 0}, Qt::Key_Escape, 1},
        {false, {"Confirm", "Cancel"}, Keys{1, 0}, Qt::Key_Return, 0},
        // Two actions compete and none declines.
        {false, {"With code", "Directly"}, Keys{-1, -1}, Qt::Key_Escape, -1},
        {false, {"With code", "Directly"}, Keys{-1, -1}, Qt::Key_Return, -1},
        {false, {"Cancel", "Delete"}, Keys{0, 5}, Qt::Key_Return, -1},  // no such button
        // A sheet's cancel button declines; its choices compete.
        {true, {"Cancel", "Camera", "Library"}, untold, Qt::Key_Escape, 2},
        {true, {"Cancel", "Camera", "Library"}, untold, Qt::Key_Return, -1},
        {true, {"Cancel", "Camera", "Library"}, Keys{2, 0}, Qt::Key_Return, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2, key %3")
                         .arg(c.sheet ? "sheet" : "alert", c.titles.join(','))
                         .arg(c.key)
                         .toStdString());
        // Both prompt kinds share AlertBase, so one handler, watch and visibility check serves
        // either.
        ui::AlertBase* prompt = nullptr;
        if (c.sheet) {
            auto* sheet = new ui::ActionSheet("Photo", c.titles[0], QString(), c.titles.mid(1));
            prompt = sheet;
            if (c.told) sheet->SetKeyButtons(c.told->declines, c.told->goesAhead);
            sheet->ShowInView(shell.navigation->TopViewController()->RootView());
        } else {
            auto* alert = new ui::AlertView("Delete the photo?", QString(), c.titles[0], c.titles.mid(1));
            prompt = alert;
            if (c.told) alert->SetKeyButtons(c.told->declines, c.told->goesAhead);
            alert->Show();
        }
        int heard = -1;
        // The handler is set after the prompt is shown, and it is still heard.
        prompt->SetClickedHandler([&heard](int index) { heard = index; });
        const QPointer<ui::AlertBase> watch = prompt;
        QTest::keyClick(shell.window.windowHandle(), c.key);
        EXPECT_EQ(heard, c.expected);
        // An answered prompt may already have deleted itself, so the null pointer counts as not
        // visible. An unanswered one must stay up.
        EXPECT_EQ(watch && watch->IsVisible(), c.expected < 0);
        // Any prompt left up is answered with button 0, so the next case starts with nothing
        // showing.
        if (testsupport::VisibleAlert()) testsupport::TapAlertButton(0);
        if (testsupport::VisibleActionSheet()) testsupport::TapActionSheetButton(0);
    }
}

// The expected order is destructive first, then the others, then cancel last. For example, cancel
// "Cancel", destructive "Camera" and others {"Library"} give Camera 0, Library 1 and Cancel 2,
// with a cancel index of 2 and a destructive index of 0.
TEST(ActionSheet, DestructiveFirstOthersThenCancelLast) {
    Shell shell;
    struct Case {
        QString cancel;
        QString destructive;
        QStringList others;
        QStringList expected;
        int cancelIndex;
        int destructiveIndex;
    };
    const QList<Case> cases = {
        {"Cancel", "Camera", {"Library"}, {"Camera", "Library", "Cancel"}, 2, 0},
        {"Cancel", QString(), {"A", "B"}, {"A", "B", "Cancel"}, 2, -1},
        {QString(), "Delete", {"A"}, {"Delete", "A"}, -1, 0},
    };
    ui::View* view = shell.navigation->TopViewController()->RootView();
    for (const Case& c : cases) {
        for (int tapped = 0; tapped < c.expected.size(); ++tapped) {
            SCOPED_TRACE(QStringLiteral("%1 / tap %2").arg(c.expected.join(',')).arg(tapped).toStdString());
            auto* sheet = new ui::ActionSheet("Photo", c.cancel, c.destructive, c.others);
            ASSERT_EQ(sheet->ButtonCount(), c.expected.size());
            for (int i = 0; i < sheet->ButtonCount(); ++i) EXPECT_EQ(sheet->ButtonTitle(i), c.expected[i]);
            EXPECT_EQ(sheet->CancelButtonIndex(), c.cancelIndex);
            EXPECT_EQ(sheet->DestructiveButtonIndex(), c.destructiveIndex);
            int heard = -1;
            int calls = 0;
            sheet->SetClickedHandler([&](int index) {
                heard = index;
                ++calls;
            });
            sheet->ShowInView(view);
            // The sheet is checked through the sheet helpers, because an action sheet does not
            // count as a visible alert.
            ASSERT_TRUE(testsupport::WaitForActionSheet(1000));
            EXPECT_EQ(testsupport::VisibleAlert(), nullptr);  // a sheet is not an alert
            EXPECT_EQ(testsupport::ActionSheetText(), "Photo\n");
            // The sheet rises from the bottom: its last button ends just above the window's bottom edge.
            QAbstractButton* last = sheet->ButtonAt(sheet->ButtonCount() - 1);
            // The bottom of the last button, mapped into window coordinates, must sit exactly 8
            // pixels above the window's bottom edge.
            EXPECT_EQ(last->mapTo(&shell.window, QPoint(0, last->height())).y(), shell.window.height() - 8);
            testsupport::TapActionSheetButton(tapped);
            EXPECT_EQ(heard, tapped);
            // A single tap must produce exactly one handler call carrying the tapped index.
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(testsupport::VisibleActionSheet(), nullptr);
        }
    }
}

}  // namespace

#include "AlertViewTest.moc"
