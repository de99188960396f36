/*
 * Tests ui::TextField and ui::TextView through the Qt editors inside them (a QLineEdit and a
 * QPlainTextEdit), typing and tapping with QTest on a shown, active 320x480 screen view. Recorder
 * delegates log each hook call, and each proposed edit in "location+length:replacement" form.
 * Their allow flags let a test refuse edits, beginning or ending. AddField and AddTextView place
 * the input on the screen, hand it its recorder and pump events before the test types. Each test
 * then compares the logged sequences with the resulting text, the first-responder state and the Qt
 * focus widget.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/ui/PickerView.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/Pump.h"
#include "support/Screenshot.h"

namespace {

// "location+length:replacement", readable in failure messages; a deletion must come as empty text,
// never as an absent one (delegates refuse absent replacements).
QString EditText(ui::TextRange range, const QString& text) {
    // For example, range {2,1} with empty text gives "2+1:", while a null QString gives
    // "2+1:<absent>", so a delegate handed an absent replacement fails the comparison visibly.
    return QStringLiteral("%1+%2:%3")
        .arg(range.location)
        .arg(range.length)
        .arg(text.isNull() ? QStringLiteral("<absent>") : text);
}

// Writes every hook call of a field to a log; its answers are set by the test.
class FieldRecorder : public ui::TextFieldDelegate {
public:
    // Hook names in call order, e.g. "shouldBegin", "started", "shouldEnd", "ended"; several tests
    // compare the whole list.
    QStringList events;
    // One entry per ShouldChangeCharacters call, whether the edit was then allowed or not.
    QStringList edits;
    // Answer to every edit request; tests set it to false after tapping to check that refused
    // edits leave the text and the change count alone.
    bool allowChanges = true;
    bool allowBegin = true;
    bool allowEnd = true;

    bool ShouldBeginEditing(ui::TextField*) override {
        events << "shouldBegin";
        return allowBegin;
    }
    void EditingStarted(ui::TextField*) override { events << "started"; }
    bool ShouldChangeCharacters(ui::TextField*, ui::TextRange range, const QString& text) override {
        edits << EditText(range, text);
        return allowChanges;
    }
    // Always accepts, but the tests expect Return to add no edit request and no text.
    bool ShouldReturn(ui::TextField*) override {
        events << "return";
        return true;
    }
    bool ShouldEndEditing(ui::TextField*) override {
        events << "shouldEnd";
        return allowEnd;
    }
    void EditingEnded(ui::TextField*) override { events << "ended"; }
};

// The text view's counterpart of FieldRecorder; "changed" is logged once per applied edit, and
// tests count it against the accepted requests.
class ViewRecorder : public ui::TextViewDelegate {
public:
    QStringList events;
    QStringList edits;
    bool allowChanges = true;

    void EditingStarted(ui::TextView*) override { events << "started"; }
    bool ShouldChangeText(ui::TextView*, ui::TextRange range, const QString& text) override {
        edits << EditText(range, text);
        return allowChanges;
    }
    void Changed(ui::TextView*) override { events << "changed"; }
    void EditingEnded(ui::TextView*) override { events << "ended"; }
};

// The paste entry of an input's context menu (the line edit names its entries only by their text).
QAction* PasteAction(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        // Mnemonic ampersands are stripped first, so "&Paste" matches; when no entry matches the
        // result is nullptr.
        if (action->objectName() == QLatin1String("edit-paste") || action->text().remove(QLatin1Char('&')).startsWith("Paste"))
            return action;
    }
    return nullptr;
}

// A shown, active screen-sized view to put inputs on, typed into as a user would.
class TextInputTest : public ::testing::Test {
protected:
    // Tests that type need the screen active before they send keys, so a failed activation stops
    // the test here.
    void SetUp() override {
        screen_ = std::make_unique<ui::View>(QRectF(0, 0, 320, 480));
        screen_->show();
        QApplication::setActiveWindow(screen_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen_.get()));
    }

    // The field owns the recorder after the move; the raw pointer handed back stays valid as long
    // as the field lives. The y parameter lets two fields be stacked, at 20 and 60.
    ui::TextField* AddField(FieldRecorder** recorder, double y = 20) {
        auto* field = new ui::TextField(QRectF(20, y, 280, 30), screen_.get());
        auto owned = std::make_unique<FieldRecorder>();
        *recorder = owned.get();
        field->SetDelegate(std::move(owned));
        testsupport::PumpEvents();
        return field;
    }
    ui::TextView* AddTextView(ViewRecorder** recorder) {
        auto* view = new ui::TextView(QRectF(20, 100, 280, 120), screen_.get());
        auto owned = std::make_unique<ViewRecorder>();
        *recorder = owned.get();
        view->SetDelegate(std::move(owned));
        testsupport::PumpEvents();
        return view;
    }
    // findChild returns the first matching descendant, here the editor the field wraps.
    static QLineEdit* EditorOf(ui::TextField* field) { return field->findChild<QLineEdit*>(); }
    static QPlainTextEdit* EditorOf(ui::TextView* view) { return view->findChild<QPlainTextEdit*>(); }
    // Clicks at (5,5) in the widget's own coordinates, inside any of the inputs used here.
    static void Tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Goes to whatever has the focus, so the input must already have been tapped.
    static void Paste() { QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste); }

    // Parent of every input the tests add, so they are destroyed with it after each test.
    std::unique_ptr<ui::View> screen_;
};

TEST_F(TextInputTest, FieldAsksForTypedDeletedAndPastedTextWithItsRange) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    int changed = 0;
    field->AddEditingChanged([&] { ++changed; });
    QLineEdit* editor = EditorOf(field);

    Tap(editor);
    ASSERT_TRUE(field->IsFirstResponder());
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    Paste();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);  // select all, then type over it
    QTest::keyClicks(editor, QStringLiteral("z"));

    // Traced: "abc" typed gives three inserts; Backspace at the end removes c (2+1); Home then
    // Delete removes a (0+1), leaving "b"; the paste goes in at 0 giving "XYb"; select-all then
    // "z" replaces all 3 characters. Each of the 7 accepted edits fires the editing-changed
    // callback once.
    EXPECT_EQ(recorder->edits, QStringList({"0+0:a", "1+0:b", "2+0:c", "2+1:", "0+1:", "0+0:XY", "0+3:z"}));
    EXPECT_EQ(field->Text(), QStringLiteral("z"));
    EXPECT_EQ(changed, 7);
}

TEST_F(TextInputTest, FieldAsksForEditsMadeThroughTheContextMenuAndUndo) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    QLineEdit* editor = EditorOf(field);
    Tap(editor);
    QTest::keyClicks(editor, QStringLiteral("aaa"));
    // Left puts the cursor at 2, between the second and third a.
    QTest::keyClick(editor, Qt::Key_Left);
    recorder->edits.clear();

    QApplication::clipboard()->setText(QStringLiteral("a\nb"));
    std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
    QAction* paste = PasteAction(menu.get());
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // The newline reaches the delegate as it is: "aa" + "a\nb" + "a" makes the expected text.
    EXPECT_EQ(recorder->edits, QStringList({"2+0:a\nb"}));
    EXPECT_EQ(field->Text(), QStringLiteral("aaa\nba"));

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // Undo is also put to the delegate, as a deletion of the 3 pasted characters at 2.
    EXPECT_EQ(recorder->edits.last(), QStringLiteral("2+3:"));
    EXPECT_EQ(field->Text(), QStringLiteral("aaa"));
}

// Every case runs on a fresh field holding "abc" with the cursor at the end; each edit path must
// ask exactly once and, refused, change neither the text nor the change count.
TEST_F(TextInputTest, RefusedFieldEditsDoNotHappenWhicheverWayTheyCome) {
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> edit;
    };
    const Case cases[] = {
        {"typed", [](QLineEdit* e) { QTest::keyClicks(e, QStringLiteral("x")); }},
        {"backspace", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); }},
        {"word backspace", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace, Qt::ControlModifier); }},
        {"paste keys", [](QLineEdit*) { Paste(); }},
        {"cut keys",
         [](QLineEdit* e) {
             e->selectAll();
             QTest::keySequence(e, QKeySequence::Cut);
         }},
        {"context paste",
         [](QLineEdit* e) {
             std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
             PasteAction(menu.get())->trigger();
         }},
    };
    // Set once for both paste cases.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const Case& c : cases) {
        FieldRecorder* recorder;
        ui::TextField* field = AddField(&recorder);
        // SetText asks the delegate nothing (see the next test), so the edit log starts empty and
        // a size of 1 counts only the case's own edit.
        field->SetText(QStringLiteral("abc"));
        int changed = 0;
        field->AddEditingChanged([&] { ++changed; });
        QLineEdit* editor = EditorOf(field);
        Tap(editor);
        // Cursor to the end without selecting, so both backspace cases have a character to delete.
        editor->end(false);
        recorder->allowChanges = false;

        c.edit(editor);
        EXPECT_EQ(recorder->edits.size(), 1) << c.name;
        EXPECT_EQ(field->Text(), QStringLiteral("abc")) << c.name;
        EXPECT_EQ(changed, 0) << c.name;
        // Each case gets a field of its own; deleting the old one leaves a single field on the
        // screen.
        delete field;
    }
}

TEST_F(TextInputTest, SetTextAsksNothingAndReturnInsertsNothing) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    int changed = 0;
    field->AddEditingChanged([&] { ++changed; });
    // Text set from code is neither asked for nor reported as an editing change.
    field->SetText(QStringLiteral("from code"));
    EXPECT_TRUE(recorder->edits.isEmpty());
    EXPECT_EQ(changed, 0);

    QLineEdit* editor = EditorOf(field);
    Tap(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return and keypad Enter each reach ShouldReturn once and insert nothing; the field keeps
    // editing.
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(recorder->events, QStringList({"shouldBegin", "started", "return", "return"}));
    EXPECT_TRUE(recorder->edits.isEmpty());
    EXPECT_EQ(field->Text(), QStringLiteral("from code"));
    EXPECT_TRUE(field->IsFirstResponder());
    // Set while editing, the cursor follows the text; set while not, the start of the text shows.
    field->SetText(QStringLiteral("typed on"));
    // "typed on" has 8 characters, so the cursor sits at its end.
    EXPECT_EQ(editor->cursorPosition(), 8);
    field->ResignFirstResponder();
    field->SetText(QStringLiteral("a text longer than the field is wide, set from code"));
    // After editing ends, the cursor goes to 0 so the start of a long text shows.
    EXPECT_EQ(editor->cursorPosition(), 0);
}

TEST_F(TextInputTest, FocusMovesBetweenFieldsOnlyWhenTheEditedOneMayEnd) {
    FieldRecorder* first;
    FieldRecorder* second;
    ui::TextField* a = AddField(&first, 20);
    ui::TextField* b = AddField(&second, 60);
    int began = 0;
    int ended = 0;
    a->AddEditingDidBegin([&] { ++began; });
    a->AddEditingDidEnd([&] { ++ended; });

    Tap(EditorOf(a));
    EXPECT_TRUE(a->IsFirstResponder());
    // A button, even one that would take the focus, leaves the keyboard in the field.
    auto* button = new QPushButton(QStringLiteral("Go"), screen_.get());
    button->setGeometry(20, 400, 100, 40);
    button->show();
    int taps = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });
    Tap(button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(a->IsFirstResponder());
    EXPECT_EQ(QApplication::focusWidget(), EditorOf(a));

    // From here a's delegate refuses to end, so no other field can take over.
    first->allowEnd = false;
    Tap(EditorOf(b));
    EXPECT_FALSE(b->BecomeFirstResponder()) << "the keys stayed in the other field";
    EXPECT_TRUE(a->IsFirstResponder());
    EXPECT_FALSE(b->IsFirstResponder());
    // b's delegate is asked whether to begin, but b never starts because a would not end.
    EXPECT_EQ(second->events, QStringList({"shouldBegin"}));
    EXPECT_FALSE(a->ResignFirstResponder());
    // The keys still land in a's editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
    EXPECT_EQ(a->Text(), QStringLiteral("k"));

    first->allowEnd = true;
    Tap(EditorOf(b));
    EXPECT_FALSE(a->IsFirstResponder());
    EXPECT_TRUE(b->IsFirstResponder());
    // Four "shouldEnd" entries: the tap on b, b's BecomeFirstResponder, a's ResignFirstResponder,
    // and the second tap on b, which ends a.
    EXPECT_EQ(first->events,
              QStringList({"shouldBegin", "started", "shouldEnd", "shouldEnd", "shouldEnd", "shouldEnd", "ended"}));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);

    // A field whose delegate refuses to begin stays out of editing, from code or tapped.
    first->allowBegin = false;
    // Refused from code: b keeps editing.
    EXPECT_FALSE(a->BecomeFirstResponder());
    EXPECT_TRUE(b->IsFirstResponder());
    // Tapped instead, b does stop editing, a refuses to begin, and no widget has the focus
    // afterwards.
    Tap(EditorOf(a));
    EXPECT_FALSE(a->IsFirstResponder());
    EXPECT_FALSE(b->IsFirstResponder());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(TextInputTest, SecureEntryHidesTheTextAndKeepsItFromTheClipboard) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    field->SetSecureTextEntry(true);
    field->SetKeyboardType(ui::TextField::KeyboardType::AsciiCapable);
    QLineEdit* editor = EditorOf(field);
    Tap(editor);
    QTest::keyClicks(editor, QStringLiteral("s3cret"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Copy with the whole secret selected must leave the clipboard as it was.
    QTest::keySequence(editor, QKeySequence::Copy);

    EXPECT_EQ(field->Text(), QStringLiteral("s3cret"));
    EXPECT_FALSE(editor->displayText().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(editor->inputMethodHints().testFlag(Qt::ImhHiddenText));
    // AsciiCapable shows up as the Latin-only input method hint.
    EXPECT_TRUE(editor->inputMethodHints().testFlag(Qt::ImhLatinOnly));

    // Turning secure entry off shows the same text in plain.
    field->SetSecureTextEntry(false);
    EXPECT_EQ(editor->displayText(), QStringLiteral("s3cret"));
}

TEST_F(TextInputTest, KeyboardTypeIsOnlyAHint) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    field->SetKeyboardType(ui::TextField::KeyboardType::NumberPad);
    QLineEdit* editor = EditorOf(field);
    // NumberPad only sets the digits-only hint; the typed letter below is still accepted.
    EXPECT_TRUE(editor->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    Tap(editor);
    QTest::keyClicks(editor, QStringLiteral("1a"));
    EXPECT_EQ(field->Text(), QStringLiteral("1a"));
}

TEST_F(TextInputTest, SideViewsFollowTheirModes) {
    struct Case {
        ui::TextField::ViewMode mode;
        bool shownIdle;
        bool shownEditing;
    };
    using Mode = ui::TextField::ViewMode;
    // Each mode with whether the side views show while idle and while editing.
    const Case cases[] = {{Mode::Never, false, false},
                          {Mode::WhileEditing, false, true},
                          {Mode::UnlessEditing, true, false},
                          {Mode::Always, true, true}};
    for (const Case& c : cases) {
        FieldRecorder* recorder;
        ui::TextField* field = AddField(&recorder);
        // Sizes chosen so the layout checks below can be worked out: 22 wide on the left, 65 wide
        // on the right.
        auto* left = new ui::View(QRectF(0, 0, 22, 20));
        auto* right = new ui::View(QRectF(0, 0, 65, 24));
        field->SetLeftView(left);
        field->SetRightView(right);
        field->SetLeftViewMode(c.mode);
        field->SetRightViewMode(c.mode);
        // Printed with failures, since the loop runs all four modes.
        const int mode = static_cast<int>(c.mode);

        EXPECT_EQ(left->isVisible(), c.shownIdle) << mode;
        EXPECT_EQ(right->isVisible(), c.shownIdle) << mode;
        // The text makes room for the views that are shown.
        EXPECT_EQ(EditorOf(field)->geometry().left(), c.shownIdle ? 22 : 0) << mode;
        // QRect::right() is inclusive, hence the + 1; with the right view shown the text ends at
        // 280 - 65 = 215.
        EXPECT_EQ(EditorOf(field)->geometry().right() + 1, c.shownIdle ? 280 - 65 : 280) << mode;
        if (c.shownIdle) {
            // Side views are centred vertically in the 30-high field: (30 - 20) / 2 = 5 and (30 -
            // 24) / 2 = 3; the right view starts at 280 - 65 = 215.
            EXPECT_EQ(left->Frame(), QRectF(0, 5, 22, 20));
            EXPECT_EQ(right->Frame(), QRectF(215, 3, 65, 24));
        }

        // The visibility checks that follow only mean something if editing did begin and end.
        ASSERT_TRUE(field->BecomeFirstResponder());
        EXPECT_EQ(left->isVisible(), c.shownEditing) << mode;
        EXPECT_EQ(right->isVisible(), c.shownEditing) << mode;
        ASSERT_TRUE(field->ResignFirstResponder());
        EXPECT_EQ(left->isVisible(), c.shownIdle) << mode;
        delete field;
    }
}

TEST_F(TextInputTest, TappingASideViewKeepsTheKeyboardInTheField) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    auto* button = new QLineEdit();  // any widget that would take the focus on a tap
    auto* right = new ui::View(QRectF(0, 0, 60, 24));
    // Parented to the side view, so the tap lands inside the field's right view.
    button->setParent(right);
    button->setGeometry(0, 0, 60, 24);
    field->SetRightView(right);
    field->SetRightViewMode(ui::TextField::ViewMode::Always);
    Tap(EditorOf(field));
    // The tap must not take the focus from the field's editor.
    Tap(button);
    EXPECT_TRUE(field->IsFirstResponder());
    EXPECT_EQ(QApplication::focusWidget(), EditorOf(field));
}

TEST_F(TextInputTest, AFittedFieldShowsLongTextSmallerDownToItsFloorButNotWhileEdited) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    // 150 wide, so the longer texts below do not fit at 14.
    field->SetFrame(QRectF(20, 20, 150, 30));
    field->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->SetFontSize(14);
    field->SetAdjustsFontSizeToFitWidth(true);
    struct Case {
        const char* text;
        double minimum;
        // A value of 0 checks a range instead of one size.
        int shown;  // 0: smaller than 14, at least the minimum
    } cases[] = {
        {"KF35GA0800001", ui::Style::kMinimumFontSize, 14},
        {"CC140W2024000000072A01", ui::Style::kMinimumFontSize, 0},
        {"CC140W2024000000072A01CC140W2024000000072A01", ui::Style::kMinimumFontSize, 9},
        {"CC140W2024000000072A01", 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->SetMinimumFontSize(c.minimum);
        field->SetText(QString::fromLatin1(c.text));
        // Fitting is read only after pending events run.
        testsupport::PumpEvents();
        const int shown = field->ShownFont().pixelSize();
        if (c.shown > 0) {
            EXPECT_EQ(shown, c.shown);
        } else {
            // Fitted text is smaller than the field's own 14 but not below the case's minimum, and
            // all of it shows.
            EXPECT_LT(shown, 14);
            EXPECT_GE(shown, c.minimum);
            EXPECT_TRUE(testsupport::ShowsWholeText(field));
        }
    }

    // Typing shows the text at the field's own size; leaving the field fits it again.
    field->SetMinimumFontSize(ui::Style::kMinimumFontSize);
    // 20 characters; "01" typed at the end makes it the 22-character text that was shrunk above.
    field->SetText(QStringLiteral("CC140W2024000000072A"));
    Tap(EditorOf(field));
    QTest::keyClick(EditorOf(field), Qt::Key_End);
    QTest::keyClicks(EditorOf(field), QStringLiteral("01"));
    // While editing, the text stays at the field's own size even though it no longer fits.
    EXPECT_EQ(field->ShownFont().pixelSize(), 14);
    ASSERT_TRUE(field->ResignFirstResponder());
    EXPECT_EQ(field->Text(), QStringLiteral("CC140W2024000000072A01"));
    EXPECT_TRUE(testsupport::ShowsWholeText(field));
    field->SetAdjustsFontSizeToFitWidth(false);
    // Turning fitting off brings back the field's own size.
    EXPECT_EQ(field->ShownFont().pixelSize(), 14);
}

TEST_F(TextInputTest, InputViewTakesThePlaceOfTheKeyboardWhileEditing) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    QPointer<ui::View> picker = new ui::View(QRectF(0, 0, 320, 216));
    QPointer<ui::View> bar = new ui::View(QRectF(0, 0, 320, 30));
    field->SetInputView(picker);
    field->SetInputAccessoryView(bar);
    // The input view stays hidden until editing begins.
    EXPECT_FALSE(picker->isVisible());

    Tap(EditorOf(field));
    EXPECT_TRUE(picker->isVisible());
    // Laid out at the bottom of the 480-high screen: 480 - 216 = 264, with the accessory bar above
    // it at 264 - 30 = 234.
    EXPECT_EQ(picker->Frame(), QRectF(0, 480 - 216, 320, 216));
    EXPECT_EQ(bar->Frame(), QRectF(0, 480 - 216 - 30, 320, 30));
    Tap(picker);  // choosing in the picker keeps the field editing
    EXPECT_TRUE(field->IsFirstResponder());

    ASSERT_TRUE(field->ResignFirstResponder());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(bar->isVisible());
    delete field;
    // The pointers are checked only after pending events run, so deletion after the field is gone
    // also counts.
    testsupport::PumpEvents();
    EXPECT_TRUE(picker.isNull());
    EXPECT_TRUE(bar.isNull());
}

// A chooser that moves on to its next stage when a row is chosen, as two-step pickers do.
class StagedChooser : public ui::PickerViewModel {
public:
    std::function<void()> onChosen;
    int NumberOfComponents(ui::PickerView*) override { return 1; }
    int RowsInComponent(ui::PickerView*, int) override { return 3; }
    QString TitleForRow(ui::PickerView*, int row, int) override { return QString::number(row); }
    void Selected(ui::PickerView*, int, int) override {
        if (onChosen) onChosen();
    }
};

TEST_F(TextInputTest, InputViewReplacedFromItsOwnRowTakesItsPlace) {
    FieldRecorder* recorder;
    ui::TextField* field = AddField(&recorder);
    auto chooser = std::make_shared<StagedChooser>();
    QPointer<ui::PickerView> first = new ui::PickerView;
    first->SetModel(chooser);
    field->SetInputView(first);
    QPointer<ui::PickerView> next = new ui::PickerView;
    next->SetModel(std::make_shared<StagedChooser>());
    // Replaces the field's input view from inside the picker's own selection callback.
    chooser->onChosen = [&] { field->SetInputView(next); };

    Tap(EditorOf(field));
    QListWidget* rows = first->ComponentList(0);
    // List rows take mouse input through the viewport, so the click goes to row 1's centre there.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    testsupport::PumpEvents();
    // The first picker, replaced from inside its own callback, is gone once events are pumped, and
    // the next one shows while the field keeps editing.
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(next.isNull());
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(field->IsFirstResponder());
}

TEST_F(TextInputTest, HiddenInputsEndEditingAndTakeTheKeysAlong) {
    // A button that takes Tab focus is where Qt would send the keys otherwise.
    auto* button = new QPushButton(QStringLiteral("Go"), screen_.get());
    button->setGeometry(20, 400, 100, 40);
    button->show();
    auto* page = new ui::View(QRectF(0, 0, 320, 300), screen_.get());
    FieldRecorder* fieldRecorder;
    ViewRecorder* viewRecorder;
    auto* field = new ui::TextField(QRectF(20, 20, 280, 30), page);
    // The raw pointer is taken inside the expression that hands ownership to the field.
    field->SetDelegate(std::unique_ptr<FieldRecorder>(fieldRecorder = new FieldRecorder));
    auto* textView = new ui::TextView(QRectF(20, 100, 280, 120), page);
    textView->SetDelegate(std::unique_ptr<ViewRecorder>(viewRecorder = new ViewRecorder));
    QPointer<ui::View> picker = new ui::View(QRectF(0, 0, 320, 216));
    field->SetInputView(picker);
    page->show();
    testsupport::PumpEvents();

    // Covered by another screen: editing ends without asking, and the picker goes with it.
    Tap(EditorOf(field));
    ASSERT_TRUE(picker->isVisible());
    // Hiding the page that holds the field ends editing without asking its delegate.
    page->hide();
    EXPECT_FALSE(field->IsFirstResponder());
    EXPECT_TRUE(fieldRecorder->events.endsWith("ended")) << fieldRecorder->events.join(',').toStdString();
    EXPECT_FALSE(fieldRecorder->events.contains("shouldEnd"));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    // Keys sent to the window must not reach the field once editing has ended this way.
    for (const char key : {'x', 'y', 'z'}) QTest::keyClick(screen_->windowHandle(), key);
    EXPECT_EQ(field->Text(), QStringLiteral(""));

    page->show();
    Tap(EditorOf(textView));
    ASSERT_TRUE(textView->IsFirstResponder());
    // Hiding the text view itself ends its editing as well.
    textView->SetHidden(true);
    EXPECT_FALSE(textView->IsFirstResponder());
    EXPECT_EQ(viewRecorder->events.last(), QStringLiteral("ended"));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(TextInputTest, TextViewAsksForReturnTypingBackspaceAndPasteAsOneEach) {
    ViewRecorder* recorder;
    ui::TextView* view = AddTextView(&recorder);
    QPlainTextEdit* editor = EditorOf(view);
    Tap(editor);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    Paste();
    std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
    PasteAction(menu.get())->trigger();

    // Traced: "ab" at 0 and 1; Return at 2; Backspace removes the newline (2+1) and then b (1+1);
    // the first paste goes in at 1, and the 7 pasted characters move the cursor to 8 for the menu
    // paste.
    EXPECT_EQ(recorder->edits, QStringList({"0+0:a", "1+0:b", "2+0:\n", "2+1:", "1+1:", "1+0:one\ntwo",
                                            "8+0:one\ntwo"}));
    EXPECT_EQ(view->Text(), QStringLiteral("aone\ntwoone\ntwo"));
    // One "changed" per applied edit, 7 in all.
    EXPECT_EQ(recorder->events.count(QStringLiteral("changed")), 7);
}

TEST_F(TextInputTest, RefusedTextViewEditsDoNotHappen) {
    ViewRecorder* recorder;
    ui::TextView* view = AddTextView(&recorder);
    // Text set from code asks the delegate nothing.
    view->SetText(QStringLiteral("line"));
    EXPECT_TRUE(recorder->edits.isEmpty());
    QPlainTextEdit* editor = EditorOf(view);
    Tap(editor);
    // Cursor after the 4 characters of "line".
    editor->moveCursor(QTextCursor::End);
    recorder->allowChanges = false;

    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("p\nq"));
    Paste();
    editor->selectAll();
    QTest::keySequence(editor, QKeySequence::Cut);

    // Each refused edit leaves the cursor at 4: Return, "x" and the paste insert at 4, Backspace
    // asks to remove the character at 3, and cut after select-all asks to remove all 4.
    EXPECT_EQ(recorder->edits, QStringList({"4+0:\n", "4+0:x", "3+1:", "4+0:p\nq", "0+4:"}));
    EXPECT_EQ(view->Text(), QStringLiteral("line"));
    EXPECT_FALSE(recorder->events.contains(QStringLiteral("changed")));
}

TEST_F(TextInputTest, TextViewThatIsNotEditableDoesNotBeginEditing) {
    ViewRecorder* recorder;
    ui::TextView* view = AddTextView(&recorder);
    view->SetText(QStringLiteral("read me"));
    view->SetEditable(false);
    // With editing off, the tap and the typing neither begin editing nor change the text.
    Tap(EditorOf(view));
    QTest::keyClicks(EditorOf(view), QStringLiteral("x"));
    EXPECT_FALSE(view->IsFirstResponder());
    EXPECT_FALSE(view->BecomeFirstResponder());
    EXPECT_EQ(view->Text(), QStringLiteral("read me"));
    // Nothing reaches the delegate, not even "started".
    EXPECT_TRUE(recorder->events.isEmpty());
}

}  // namespace
