/*
 * Tests the platform's UI controls (button, switch, picker, toolbar, date picker, label, scroll
 * view) by driving their underlying Qt widgets with QTest mouse and key events and by checking the
 * pixels they paint. The helpers read a fresh `grab()` of a widget: `PaintedAt` samples one pixel,
 * `InkColumns` finds the horizontal extent of anything drawn, and `ShowsColor` asks whether a near
 * colour appears anywhere. `Screen` supplies a shown 320x568 root view for controls that must
 * receive taps. The picker models record every row the user chooses, so comparing their `chosen`
 * lists separates user choices from selections and reloads made in code.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QWheelEvent>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "support/Pump.h"

namespace {

using State = ui::Button::State;

// Two `Solid` images of the same colour compare equal, which lets the button tests check state
// fallbacks with `EXPECT_EQ` on images.
QImage Solid(const QColor& color) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// `grab()` renders the widget on the spot, so the colour reflects its current state without
// pumping events first.
QColor PaintedAt(QWidget* widget, const QPoint& point) { return widget->grab().toImage().pixelColor(point); }

// The first and last columns where the widget paints anything but the colour of its top-left corner.
std::pair<int, int> InkColumns(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    // Both stay -1 when every pixel matches the corner colour, so a blank widget yields (-1, -1).
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == background) continue;
            if (first < 0) first = x;
            last = x;
            // One differing pixel is enough to mark the column, so the scan moves on to the next
            // column.
            break;
        }
    }
    return {first, last};
}

// Whether the widget paints a pixel close to `color` (text strokes, say).
bool ShowsColor(QWidget* widget, const QColor& color) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Manhattan distance over red, green and blue, with alpha ignored; for example (250,
            // 5, 5) is 15 away from pure red, well under the cutoff of 60 that allows for
            // anti-aliasing.
            const int distance = std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                                 std::abs(pixel.blue() - color.blue());
            if (distance < 60) return true;
        }
    }
    return false;
}

// A shown screen-sized view for controls that are tapped.
struct Screen {
    // The 320x568 size is what later positions are derived from, e.g. an accessory bar over a
    // 216-high input view sits at y = 568 - 216 - 44 = 308.
    ui::View root{QRectF(0, 0, 320, 568)};
    Screen() { root.show(); }
};

TEST(Button, StatesFallBackToNormalAndPaintTheirOwnLook) {
    ui::Button button(QRectF(0, 0, 120, 44));
    button.SetTitle(QStringLiteral("Save"), State::Normal);
    button.SetTitle(QStringLiteral("Saving"), State::Disabled);
    button.SetTitleColor(Qt::black, State::Normal);
    button.SetBackgroundImage(Solid(Qt::red), State::Normal);
    button.SetBackgroundImage(Solid(Qt::green), State::Highlighted);
    button.SetImage(Solid(Qt::blue), State::Normal);

    // States without their own value fall back to Normal: Highlighted has no title and shows
    // "Save", while Disabled has its own, "Saving".
    EXPECT_EQ(button.Title(State::Highlighted), QStringLiteral("Save"));
    EXPECT_EQ(button.Title(State::Disabled), QStringLiteral("Saving"));
    EXPECT_EQ(button.TitleColor(State::Disabled), QColor(Qt::black));
    EXPECT_EQ(button.BackgroundImage(State::Disabled), Solid(Qt::red));
    EXPECT_EQ(button.Image(State::Highlighted), Solid(Qt::blue));
    EXPECT_EQ(button.CurrentTitle(), QStringLiteral("Save"));
    // Pixel (2, 2) lies inside the background, so it shows which state's background picture is
    // drawn.
    EXPECT_EQ(PaintedAt(button.Control(), QPoint(2, 2)), QColor(Qt::red));

    // While pressed the button is Highlighted and repaints with that state's green background.
    QTest::mousePress(button.Control(), Qt::LeftButton);
    EXPECT_EQ(button.CurrentState(), State::Highlighted);
    EXPECT_EQ(PaintedAt(button.Control(), QPoint(2, 2)), QColor(Qt::green));
    QTest::mouseRelease(button.Control(), Qt::LeftButton);

    button.SetEnabled(false);
    EXPECT_EQ(button.CurrentTitle(), QStringLiteral("Saving"));

    ui::Button system(ui::Button::Type::System, QRectF(0, 0, 120, 44));
    system.SetBackgroundImage(Solid(Qt::red), State::Normal);
    system.SetEnabled(false);
    // A disabled System button must not show its Normal red background unchanged.
    EXPECT_NE(PaintedAt(system.Control(), QPoint(2, 2)), QColor(Qt::red));

    // Default title colours by type.
    EXPECT_EQ(ui::Button(ui::Button::Type::System).TitleColor(State::Normal), ui::Style::TintColor());
    // A default-constructed button's Highlighted title colour is white when none was set.
    EXPECT_EQ(ui::Button().TitleColor(State::Highlighted), QColor(Qt::white));
}

TEST(Button, ADisabledCustomButtonShowsItsPicturesGreyWithATitleThatReadsUnlessItHasItsOwn) {
    // A colour counts as grey when its three channels are equal.
    const auto isGrey = [](const QColor& color) { return color.red() == color.green() && color.green() == color.blue(); };
    enum class Shown { Grey, OwnPicture, AsEnabled };
    struct Case {
        const char* what;
        bool withBackground;    // a Normal background at all
        QImage ownBackground;   // of the disabled state
        QColor ownTitleColor;   // of the disabled state
        Shown background;
        QColor title;
    } cases[] = {
        {"no disabled look of its own", true, {}, {}, Shown::Grey, ui::Style::DisabledTitleColor()},
        {"its own disabled title colour", true, {}, Qt::black, Shown::Grey, Qt::black},
        {"its own disabled picture (a busy look)", true, Solid(Qt::yellow), {}, Shown::OwnPicture, Qt::white},
        {"no pictures at all", false, {}, {}, Shown::AsEnabled, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Button button(QRectF(0, 0, 120, 44));
        button.SetTitle(QStringLiteral("Complete"), State::Normal);
        // White on the red picture; on nothing, in a colour of its own.
        button.SetTitleColor(c.withBackground ? Qt::white : Qt::blue, State::Normal);
        if (c.withBackground) button.SetBackgroundImage(Solid(Qt::red), State::Normal);
        if (!c.ownBackground.isNull()) button.SetBackgroundImage(c.ownBackground, State::Disabled);
        if (c.ownTitleColor.isValid()) button.SetTitleColor(c.ownTitleColor, State::Disabled);
        const QColor enabled = PaintedAt(button.Control(), QPoint(2, 2));
        button.SetEnabled(false);
        const QColor shown = PaintedAt(button.Control(), QPoint(2, 2));
        switch (c.background) {
            case Shown::Grey:
                EXPECT_TRUE(isGrey(shown)) << shown.name().toStdString();
                // `qGray` of pure red is (255*11)/32 = 87, so the disabled grey must be lighter
                // than red's own grey value.
                EXPECT_GT(shown.red(), qGray(QColor(Qt::red).rgb())) << "lighter";
                break;
            case Shown::OwnPicture: EXPECT_EQ(shown, QColor(Qt::yellow)); break;
            case Shown::AsEnabled: EXPECT_EQ(shown, enabled); break;
        }
        // The title must appear in the expected colour: the Style's disabled colour, the button's
        // own disabled colour, or the Normal colour when the disabled look comes from its own
        // picture or there are no pictures.
        EXPECT_TRUE(ShowsColor(button.Control(), c.title)) << c.title.name().toStdString();
    }
}

TEST(Button, AFittedTitleIsDrawnSmallerBeforeItIsCut) {
    Screen screen;
    auto* button = new ui::Button(QRectF(0, 0, 80, 50), &screen.root);
    button->SetFontSize(14);
    const QString title = QStringLiteral("\u2713 Complete");
    button->SetTitle(title, State::Normal);
    const QChar cut(0x2026);
    // At 14 points the title does not fit the 80-wide button, so it is shown cut, ending in the
    // cut character.
    EXPECT_TRUE(button->ShownTitle().endsWith(cut)) << button->ShownTitle().toStdString();

    button->SetAdjustsFontSizeToFitWidth(true);
    button->SetContentEdgeInsets(QMarginsF(4, 0, 4, 0));
    EXPECT_EQ(button->ShownTitle(), title);
    // With fitting on, the font shrinks until the whole title fits inside the 4-pixel insets, so
    // ink lies between column 4 and column 80 - 4 - 1 = 75.
    const auto [first, last] = InkColumns(button->Control());
    EXPECT_GE(first, 4);
    EXPECT_LE(last, 75);

    // Not below its floor: cut there.
    button->SetMinimumFontSize(14);
    EXPECT_TRUE(button->ShownTitle().endsWith(cut));
    button->SetMinimumFontSize(ui::Style::kMinimumFontSize);
    button->SetTitle(QStringLiteral("A title far too long for any bar button"), State::Normal);
    // Even at the Style's smallest size a long enough title still cannot fit, and it is cut.
    EXPECT_TRUE(button->ShownTitle().endsWith(cut));
}

TEST(Button, TouchUpInsideRunsOncePerClickInsideAndNeverWhenDisabled) {
    Screen screen;
    auto* button = new ui::Button(ui::Button::Type::System, QRectF(10, 10, 100, 44), &screen.root);
    button->SetTitle(QStringLiteral("Send"), State::Normal);
    int taps = 0;
    button->AddTouchUpInside([&] { ++taps; });
    QAbstractButton* control = button->Control();

    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(taps, 2);

    // Pressed, then dragged off before release: no tap.
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(taps, 2);

    button->SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    // Clicks on a disabled button do not reach the handler; re-enabling restores them.
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(taps, 2);

    button->SetEnabled(true);
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_EQ(taps, 3);
}

TEST(Button, HandlerMayReleaseTheButton) {
    Screen screen;
    QPointer<ui::Button> button = new ui::Button(QRectF(0, 0, 100, 44), &screen.root);
    int later = 0;
    // The first handler deletes the button mid-dispatch; the second must then not run, and the
    // `QPointer` must read null.
    button->AddTouchUpInside([&] { delete button.data(); });
    button->AddTouchUpInside([&] { ++later; });
    QTest::mouseClick(button->Control(), Qt::LeftButton);
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(later, 0);
}

TEST(Button, ContentSitsWhereItIsAlignedInEveryState) {
    using Alignment = ui::Button::Alignment;
    Screen screen;
    auto* button = new ui::Button(QRectF(0, 0, 200, 44), &screen.root);
    button->SetTitle(QStringLiteral("021 6543 2100"), State::Normal);
    button->SetTitleColor(Qt::black, State::Normal);
    button->SetBackgroundImage(Solid(Qt::white), State::Normal);
    button->SetImage(Solid(Qt::blue), State::Normal);
    button->SetImage(Solid(Qt::green), State::Highlighted);
    QAbstractButton* control = button->Control();

    EXPECT_EQ(button->ContentHorizontalAlignment(), Alignment::Center);
    const auto [centredFirst, centredLast] = InkColumns(control);
    // In the 200-wide button (last column 199), centred content leaves equal gaps on both sides
    // within 2 pixels.
    EXPECT_NEAR(centredFirst, 199 - centredLast, 2);

    // Left: the image at the left edge, the title after it uncut; a press shows the pressed image there.
    button->SetContentHorizontalAlignment(Alignment::Left);
    const auto [leftFirst, leftLast] = InkColumns(control);
    EXPECT_EQ(leftFirst, 0);
    // The ink keeps its centred width within a pixel when left-aligned, so the title is not cut by
    // the move.
    EXPECT_NEAR(leftLast - leftFirst, centredLast - centredFirst, 1);
    // (1, 22) is at the vertical middle of the 44-high button, inside the image at the left edge.
    EXPECT_EQ(PaintedAt(control, QPoint(1, 22)), QColor(Qt::blue));
    QTest::mousePress(control, Qt::LeftButton);
    EXPECT_EQ(PaintedAt(control, QPoint(1, 22)), QColor(Qt::green));
    QTest::mouseRelease(control, Qt::LeftButton);
    button->SetEnabled(false);  // no look of its own: the Normal look stays at the left, dimmed
    EXPECT_EQ(InkColumns(control).first, 0);
    const QColor dimmed = PaintedAt(control, QPoint(1, 22));
    // The pixel is no longer pure blue (0, 0, 255): red equals blue and both are below full, so
    // the Normal image is shown dimmed.
    EXPECT_TRUE(dimmed.red() == dimmed.blue() && dimmed.red() < 255) << dimmed.name().toStdString();
    button->SetEnabled(true);

    button->SetContentHorizontalAlignment(Alignment::Right);
    const auto [rightFirst, rightLast] = InkColumns(control);
    // Right-aligned content ends within 3 pixels of the last column, 199.
    EXPECT_GE(rightLast, 196);
    EXPECT_NEAR(rightLast - rightFirst, centredLast - centredFirst, 1);
    EXPECT_EQ(PaintedAt(control, QPoint(rightFirst + 1, 22)), QColor(Qt::blue));
}

TEST(Switch, HandlerHearsOnlyTheUsersChanges) {
    Screen screen;
    auto* toggle = new ui::Switch(QRectF(20, 30, 200, 100), &screen.root);
    // Whatever frame is asked for, the switch keeps the origin and takes a fixed 51x31 size.
    EXPECT_EQ(toggle->Frame(), QRectF(20, 30, 51, 31));
    QList<bool> heard;
    toggle->SetValueChangedHandler([&] { heard.append(toggle->IsOn()); });

    toggle->SetOn(true);
    toggle->SetOn(false, true);
    toggle->SetOn(true);
    // Changes made in code, animated or not, never reach the handler.
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(toggle->IsOn());

    QTest::mouseClick(toggle->Control(), Qt::LeftButton);
    QTest::mouseClick(toggle->Control(), Qt::LeftButton);
    // Two clicks turn it off and then on, and the handler reads the value after each change.
    EXPECT_EQ(heard, QList<bool>({false, true}));
    EXPECT_TRUE(toggle->IsOn());
}

// Columns of titles; records what the user chose.
struct ColumnsModel : ui::PickerViewModel {
    QList<QStringList> columns;
    QList<std::pair<int, int>> chosen;  // (row, component)

    int NumberOfComponents(ui::PickerView*) override { return int(columns.size()); }
    // `at()` requires the component to exist, so the picker must only ask for components below
    // `NumberOfComponents`.
    int RowsInComponent(ui::PickerView*, int component) override { return int(columns.at(component).size()); }
    QString TitleForRow(ui::PickerView*, int row, int component) override { return columns.at(component).at(row); }
    void Selected(ui::PickerView*, int row, int component) override { chosen.append({row, component}); }
};

// Clicks the centre of the row's rectangle in the list's viewport; the assertions stop this helper
// and mark the test as failed when the component or row is missing.
void ClickRow(ui::PickerView* picker, int row, int component) {
    QListWidget* list = picker->ComponentList(component);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList Shown(ui::PickerView* picker, int component) {
    QStringList titles;
    QListWidget* list = picker->ComponentList(component);
    // Yields an empty list when the component has no list.
    for (int row = 0; list && row < list->count(); ++row) titles.append(list->item(row)->text());
    return titles;
}

TEST(PickerView, UserChoiceReachesModelButCodeAndReloadsDoNot) {
    Screen screen;
    auto model = std::make_shared<ColumnsModel>();
    model->columns = {{"Split", "Window", "Central"}, {"1", "2", "3", "4"}};
    auto* picker = new ui::PickerView(QRectF(0, 300, 320, 216), &screen.root);
    picker->SetModel(model);
    testsupport::PumpEvents();
    EXPECT_EQ(picker->NumberOfComponents(), 2);
    EXPECT_EQ(picker->SelectedRowInComponent(0), 0);
    // Component 2 does not exist, so it reports -1 rather than a row.
    EXPECT_EQ(picker->SelectedRowInComponent(2), -1);

    ClickRow(picker, 2, 1);
    ClickRow(picker, 1, 0);
    // Entries are (row, component) in the order the user clicked.
    EXPECT_EQ(model->chosen, (QList<std::pair<int, int>>{{2, 1}, {1, 0}}));
    EXPECT_EQ(picker->SelectedRowInComponent(1), 2);

    // Selections made in code are not reported to the model, and a row past the end (9 of 3) is
    // ignored.
    picker->SelectRow(2, 0, true);
    picker->SelectRow(9, 0, false);  // out of range: ignored
    EXPECT_EQ(picker->SelectedRowInComponent(0), 2);

    // Reloading one component shows its new rows, keeps what fits of the choice, leaves the other alone.
    model->columns[1] = {"A", "B"};
    model->columns[0] = {"changed but not reloaded"};
    // The old choice, row 2, does not fit the two new rows, so it moves to the last row, 1;
    // component 0 keeps its old rows because only component 1 was reloaded.
    picker->ReloadComponent(1);
    EXPECT_EQ(Shown(picker, 1), QStringList({"A", "B"}));
    EXPECT_EQ(picker->SelectedRowInComponent(1), 1);
    EXPECT_EQ(Shown(picker, 0), QStringList({"Split", "Window", "Central"}));
    EXPECT_EQ(picker->SelectedRowInComponent(0), 2);

    model->columns[1].clear();
    picker->ReloadComponent(1);
    // An emptied component has no selection, and the model has still heard only the two user
    // clicks.
    EXPECT_EQ(picker->SelectedRowInComponent(1), -1);
    EXPECT_EQ(model->chosen.size(), 2);

    ClickRow(picker, 0, 0);
    // A user click after the reloads still reaches the model.
    EXPECT_EQ(model->chosen.last(), std::make_pair(0, 0));
}

// Component 1 shows its rows as word-wrapping labels in taller rows; component 0 keeps titles.
struct LabelRowsModel : ColumnsModel {
    // Taller than the default 32-pixel title rows checked below.
    static constexpr double kLabelRowHeight = 44;

    ui::View* ViewForRow(ui::PickerView*, int row, int component) override {
        // Component 0 gets no view, so it keeps plain titles; a height of 0 leaves it at the
        // default row height.
        if (component != 1) return nullptr;
        auto* label = new ui::Label;
        // Zero lines lets the label wrap onto as many lines as it needs, as the Label test shows.
        label->SetLines(0);
        label->SetFontSize(15);
        label->SetText(columns.at(component).at(row));
        return label;
    }
    double RowHeightForComponent(ui::PickerView*, int component) override {
        return component == 1 ? kLabelRowHeight : 0;
    }
};

ui::Label* RowLabel(ui::PickerView* picker, int row, int component) {
    QListWidget* list = picker->ComponentList(component);
    // Null when the row has no widget or its widget is not a Label.
    return qobject_cast<ui::Label*>(list->itemWidget(list->item(row)));
}

TEST(PickerView, RowsMayBeTheModelsViewsAtTheModelsHeight) {
    Screen screen;
    auto model = std::make_shared<LabelRowsModel>();
    const QString longName = QStringLiteral("Compressor starts and stops");
    model->columns = {{"Split", "Window"}, {"Noise", longName, "Leak"}};
    auto* picker = new ui::PickerView(QRectF(0, 300, 320, 216), &screen.root);
    picker->SetModel(model);
    testsupport::PumpEvents();

    QListWidget* titles = picker->ComponentList(0);
    EXPECT_EQ(Shown(picker, 0), QStringList({"Split", "Window"}));
    EXPECT_EQ(titles->itemWidget(titles->item(0)), nullptr);
    // Title rows keep the default height of 32.
    EXPECT_EQ(titles->visualItemRect(titles->item(0)).height(), 32);

    // The label fills its row, alone (no title under it), and the long name wraps within the row.
    QListWidget* views = picker->ComponentList(1);
    QPointer<ui::Label> label = RowLabel(picker, 1, 1);
    ASSERT_NE(label, nullptr);
    const QRect row = views->visualItemRect(views->item(1));
    EXPECT_EQ(row.height(), LabelRowsModel::kLabelRowHeight);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->geometry(), row);
    EXPECT_EQ(label->Text(), longName);
    // Rows shown by views carry no item text, so no title is drawn under the label.
    EXPECT_EQ(Shown(picker, 1), QStringList({"", "", ""}));
    const QSizeF needed = ui::Label::MeasureText(longName, label->Font(), label->width());
    // The long name needs more than one line, yet still fits within the 44-pixel row.
    EXPECT_GT(needed.height(), QFontMetricsF(label->Font()).lineSpacing());
    EXPECT_LE(needed.height(), row.height());

    // A tap on the label chooses its row; code and reloads still tell the model nothing.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(model->chosen, (QList<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(picker->SelectedRowInComponent(1), 1);
    picker->SelectRow(2, 1);
    model->columns[1] = {"Gas", "Drain"};
    picker->ReloadComponent(1);
    testsupport::PumpEvents();
    // Reloading releases the old rows' views once events are pumped, so the `QPointer` to the old
    // label reads null.
    EXPECT_TRUE(label.isNull());  // the old rows' views are released
    EXPECT_EQ(RowLabel(picker, 1, 1)->Text(), QStringLiteral("Drain"));
    // Row 2 of three no longer fits the two new rows, so the choice moves to row 1, and the model
    // still heard only the one tap.
    EXPECT_EQ(picker->SelectedRowInComponent(1), 1);
    EXPECT_EQ(model->chosen.size(), 1);
}

TEST(Toolbar, ShowsItemsLeftToRightAndTapsReachEnabledOnes) {
    Screen screen;
    auto* bar = new ui::Toolbar(QRectF(0, 524, 320, 44), &screen.root);
    QStringList tapped;
    QPointer<ui::BarButtonItem> cancel = new ui::BarButtonItem(
        QStringLiteral("Cancel"), ui::BarButtonItem::Style::Plain, [&] { tapped << "cancel"; });
    auto* scan = new ui::BarButtonItem(Solid(Qt::blue), ui::BarButtonItem::Style::Plain, [&] { tapped << "scan"; });
    auto* space = ui::BarButtonItem::FlexibleSpace();
    auto* save = new ui::BarButtonItem(QStringLiteral("Save"), ui::BarButtonItem::Style::Done, [&] { tapped << "save"; });
    save->SetTintColor(Qt::red);
    bar->SetItems({cancel, scan, space, save});
    EXPECT_EQ(bar->Items(), QList<ui::BarButtonItem*>({cancel, scan, space, save}));
    // The bar adopts its items as children.
    EXPECT_EQ(save->parent(), bar);
    // A flexible space takes room but gets no button.
    EXPECT_EQ(bar->ButtonFor(space), nullptr);
    QAbstractButton* cancelButton = bar->ButtonFor(cancel);
    QAbstractButton* scanButton = bar->ButtonFor(scan);
    QAbstractButton* saveButton = bar->ButtonFor(save);
    ASSERT_TRUE(cancelButton && scanButton && saveButton);

    // Looks as in the navigation bar: titles in the tint (an item's own or the system's), Done in bold.
    EXPECT_EQ(cancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(ShowsColor(cancelButton, ui::Style::TintColor()));
    EXPECT_FALSE(cancelButton->font().bold());
    EXPECT_TRUE(ShowsColor(saveButton, Qt::red));
    EXPECT_TRUE(saveButton->font().bold());
    EXPECT_TRUE(ShowsColor(scanButton, Qt::blue));
    // Left to right; the flexible space takes the rest, so the last item ends at the right margin.
    EXPECT_LT(cancelButton->geometry().right(), scanButton->geometry().left());
    EXPECT_LE(cancelButton->geometry().left(), 8);
    // The flexible space pushes Save to the right margin: 320 - 8 = 312.
    EXPECT_NEAR(saveButton->geometry().right(), 320 - 8, 1);
    EXPECT_EQ(saveButton->height(), 44);

    for (QAbstractButton* button : {cancelButton, scanButton, saveButton}) QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tapped, QStringList({"cancel", "scan", "save"}));

    save->SetEnabled(false);
    QTest::mouseClick(saveButton, Qt::LeftButton);
    // Disabling an item stops its button's clicks from reaching the handler.
    EXPECT_EQ(tapped.size(), 3);
    save->SetEnabled(true);
    save->SetTitle(QStringLiteral("Save all"));
    EXPECT_EQ(saveButton->text(), QStringLiteral("Save all"));
    // A retitled item is laid out again and still ends at the right margin.
    EXPECT_NEAR(saveButton->geometry().right(), 320 - 8, 1);

    // An item deleted elsewhere leaves the bar.
    delete cancel.data();
    EXPECT_EQ(bar->Items(), QList<ui::BarButtonItem*>({scan, space, save}));
    // Deleting an item elsewhere drops it from `Items`, hides its button, and moves the rest left.
    EXPECT_FALSE(cancelButton->isVisible());
    EXPECT_LE(scanButton->geometry().left(), 8);

    // A tap may replace the items (and with them the tapped button).
    save->SetTitle(QStringLiteral("Save"));
    auto* replace = new ui::BarButtonItem(QStringLiteral("Close"), ui::BarButtonItem::Style::Plain, [&] {
        bar->SetItems({ui::BarButtonItem::FlexibleSpace()});
    });
    bar->SetItems({replace});
    // The handler replaces the bar's items, and with them the button being clicked; pumping
    // afterwards lets the work of that tap finish before the items are checked.
    QTest::mouseClick(bar->ButtonFor(replace), Qt::LeftButton);
    testsupport::PumpEvents();
    EXPECT_EQ(bar->Items().size(), 1);
    EXPECT_TRUE(bar->Items().first()->IsFlexibleSpace());
}

TEST(Toolbar, DoneOverAPickerInputViewEndsEditingWithTheChosenRow) {
    Screen screen;
    // The window must be active for the text field to become first responder on click.
    QApplication::setActiveWindow(&screen.root);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.root));
    auto* field = new ui::TextField(QRectF(20, 20, 280, 30), &screen.root);
    auto model = std::make_shared<ColumnsModel>();
    model->columns = {{"Split", "Window", "Central"}};
    auto* picker = new ui::PickerView;
    picker->SetModel(model);
    field->SetInputView(picker);
    auto* bar = new ui::Toolbar(QRectF(0, 0, 320, 44));
    auto* done = new ui::BarButtonItem(QStringLiteral("Done"), ui::BarButtonItem::Style::Done, [&] {
        // Reads the picker's current row at the moment Done is tapped and puts that row's title in
        // the field.
        field->SetText(model->columns.at(0).at(picker->SelectedRowInComponent(0)));
        field->ResignFirstResponder();
    });
    bar->SetItems({ui::BarButtonItem::FlexibleSpace(), done});
    field->SetInputAccessoryView(bar);
    testsupport::PumpEvents();

    QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(field->IsFirstResponder());
    EXPECT_TRUE(bar->isVisible());
    // While editing, the bar sits above the 216-high input view at the bottom of the 568-high
    // screen: y = 568 - 216 - 44 = 308.
    EXPECT_EQ(bar->Frame(), QRectF(0, 568 - 216 - 44, 320, 44));
    QAbstractButton* doneButton = bar->ButtonFor(done);
    // The flexible space before Done pushes it past x = 200.
    EXPECT_GT(doneButton->geometry().left(), 200);

    ClickRow(picker, 2, 0);
    EXPECT_TRUE(field->IsFirstResponder());  // choosing keeps the field editing
    QTest::mouseClick(doneButton, Qt::LeftButton);
    EXPECT_EQ(field->Text(), QStringLiteral("Central"));
    EXPECT_FALSE(field->IsFirstResponder());
    EXPECT_FALSE(bar->isVisible());
    // Resigning hides both the accessory bar and the input view.
    EXPECT_FALSE(picker->isVisible());
}

TEST(DatePicker, ValueStaysWithinLimits) {
    ui::DatePicker picker;
    const QDateTime minimum(QDate(2024, 3, 10), QTime(8, 0));
    const QDateTime maximum(QDate(2024, 3, 20), QTime(18, 0));
    picker.SetDate(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    picker.SetMinimumDate(minimum);
    EXPECT_EQ(picker.Date(), minimum);  // a new limit moves the value
    picker.SetMaximumDate(maximum);

    // Cases: a day before the minimum, the minimum's day at an earlier hour (the time of day
    // counts too), a day past the maximum, and one inside the range, which is kept as set.
    const struct {
        QDateTime set;
        QDateTime expected;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(12, 0)), minimum},
        {QDateTime(QDate(2024, 3, 10), QTime(7, 0)), minimum},
        {QDateTime(QDate(2024, 4, 1), QTime(12, 0)), maximum},
        {QDateTime(QDate(2024, 3, 15), QTime(12, 0)), QDateTime(QDate(2024, 3, 15), QTime(12, 0))},
    };
    for (const auto& c : cases) {
        picker.SetDate(c.set);
        EXPECT_EQ(picker.Date(), c.expected) << c.set.toString(Qt::ISODate).toStdString();
        // The calendar's selected day follows the clamped value, not the one that was asked for.
        EXPECT_EQ(picker.Calendar()->selectedDate(), c.expected.date());
    }
    EXPECT_EQ(picker.Calendar()->minimumDate(), minimum.date());
    EXPECT_EQ(picker.Calendar()->maximumDate(), maximum.date());

    // A null date removes the lower limit, and a plain date is taken at the start of that day.
    picker.SetMinimumDate(QDateTime());
    picker.SetDate(QDate(2020, 1, 1));
    EXPECT_EQ(picker.Date(), QDate(2020, 1, 1).startOfDay());
}

TEST(DatePicker, HandlerHearsOnlyDaysTheUserPicks) {
    Screen screen;
    auto* picker = new ui::DatePicker(QRectF(0, 300, 320, 216), &screen.root);
    int changes = 0;
    picker->SetValueChangedHandler([&] { ++changes; });
    picker->SetMaximumDate(QDateTime(QDate(2024, 3, 20), QTime(18, 0)));
    picker->SetDate(QDateTime(QDate(2024, 3, 19), QTime(9, 30)));
    // Setting limits or the date in code does not call the handler.
    EXPECT_EQ(changes, 0);

    // Found by the object name Qt gives the calendar's day grid; a Right key press moves the
    // selection one day on.
    auto* days = picker->Calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->Date(), QDateTime(QDate(2024, 3, 20), QTime(9, 30)));  // the time of day is kept
    QTest::keyClick(days, Qt::Key_Right);  // past the maximum: nothing changes
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->Date().date(), QDate(2024, 3, 20));
}

TEST(Label, MeasuringGrowsWithTextAndLines) {
    const QFont font = ui::Style::Font(17);
    const QString shortText = QStringLiteral("Unit");
    const QString longText = QStringLiteral("The outdoor unit of the split air conditioner makes a loud noise");
    const QSizeF one = ui::Label::MeasureText(shortText, font, 200);
    const QSizeF wrapped = ui::Label::MeasureText(longText, font, 200);
    const QSizeF two = ui::Label::MeasureText(longText, font, 200, 2);

    EXPECT_GT(one.width(), 0);
    // The long text wraps to at least three lines at 200 wide; the minus one allows for rounding.
    EXPECT_GE(wrapped.height(), 3 * one.height() - 1);
    EXPECT_LE(wrapped.width(), 200);
    EXPECT_GT(two.height(), one.height());
    EXPECT_LT(two.height(), wrapped.height());
    // No width: one line as wide as the text; a line break still starts a line.
    EXPECT_GT(ui::Label::MeasureText(longText, font, 0).width(), 200);
    // With no width the text stays on one line, however long.
    EXPECT_EQ(ui::Label::MeasureText(longText, font, 0).height(), one.height());
    // With no width an explicit line break still gives two lines, the same height as two wrapped
    // lines.
    EXPECT_EQ(ui::Label::MeasureText(QStringLiteral("Unit\nRoom"), font, 0).height(), two.height());
    // Chinese text wraps without spaces.
    EXPECT_GT(ui::Label::MeasureText(QStringLiteral("北京市朝阳区建国路八十八号现代城大厦"), font, 120).height(), one.height());
    EXPECT_EQ(ui::Label::MeasureText(QString(), font, 200), QSizeF(0, 0));

    ui::Label label(QRectF(0, 0, 200, 20));
    label.SetText(longText);
    // A label defaults to one line, so it measures one line high and cuts the rest.
    EXPECT_EQ(label.SizeThatFits(QSizeF(200, 0)).height(), one.height());  // one line, cut
    label.SetLines(0);
    EXPECT_EQ(label.SizeThatFits(QSizeF(200, 0)), wrapped);
    // Labels let mouse events pass through to whatever lies beneath them.
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ScrollView, SubviewsScrollWithinTheContent) {
    ui::ScrollView scroll(QRectF(0, 0, 320, 200));
    QPointer<ui::Label> child = new ui::Label(QRectF(0, 500, 100, 20));
    scroll.AddSubview(child);
    // Subviews are placed in the content view, which is what moves when scrolling.
    EXPECT_EQ(child->parentWidget(), scroll.ContentView());
    EXPECT_EQ(scroll.Subviews(), QList<ui::View*>({child.data()}));

    scroll.SetContentSize(QSizeF(320, 600));
    scroll.SetContentOffset(QPointF(0, 300));
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 300));
    // The content view is moved by the negative of the offset.
    EXPECT_EQ(scroll.ContentView()->pos(), QPoint(0, -300));
    scroll.SetContentOffset(QPointF(0, 1000));
    // The offset is clamped to content minus visible height: 600 - 200 = 400.
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 400));
    scroll.SetContentSize(QSizeF(320, 250));  // shrinking the content pulls the offset back
    // Shrinking the content to 250 lowers the largest offset to 250 - 200 = 50, so the offset is
    // pulled back to it.
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 50));

    // The wheel scrolls only while scrolling is enabled; code can always move the content.
    scroll.SetContentSize(QSizeF(320, 600));
    scroll.SetContentOffset(QPointF(0, 0));
    scroll.show();
    // A turn of the wheel as it reaches the scrolling area (sent events do not travel up to it).
    const auto wheel = [&scroll] {
        QWidget* viewport = scroll.findChild<QAbstractScrollArea*>()->viewport();
        QWheelEvent event(QPointF(160, 100), viewport->mapToGlobal(QPointF(160, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    scroll.SetScrollEnabled(false);
    wheel();
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 0));
    scroll.SetScrollEnabled(true);
    wheel();
    EXPECT_GT(scroll.ContentOffset().y(), 0);

    scroll.RemoveAllSubviews();
    EXPECT_TRUE(scroll.Subviews().isEmpty());
    testsupport::PumpEvents();
    // Removed subviews are deleted once events are pumped, so the `QPointer` reads null.
    EXPECT_TRUE(child.isNull());
}

}  // namespace
