#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QWheelEvent>

#include <QAbstractButton>
#include <QCalendarWidget>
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
#include "support/Pump.h"

namespace {

using State = ui::Button::State;

QImage Solid(const QColor& color) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QColor PaintedAt(QWidget* widget, const QPoint& point) { return widget->grab().toImage().pixelColor(point); }

// A shown screen-sized view for controls that are tapped.
struct Screen {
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

    EXPECT_EQ(button.Title(State::Highlighted), QStringLiteral("Save"));
    EXPECT_EQ(button.Title(State::Disabled), QStringLiteral("Saving"));
    EXPECT_EQ(button.TitleColor(State::Disabled), QColor(Qt::black));
    EXPECT_EQ(button.BackgroundImage(State::Disabled), Solid(Qt::red));
    EXPECT_EQ(button.Image(State::Highlighted), Solid(Qt::blue));
    EXPECT_EQ(button.CurrentTitle(), QStringLiteral("Save"));
    EXPECT_EQ(PaintedAt(button.Control(), QPoint(2, 2)), QColor(Qt::red));

    QTest::mousePress(button.Control(), Qt::LeftButton);
    EXPECT_EQ(button.CurrentState(), State::Highlighted);
    EXPECT_EQ(PaintedAt(button.Control(), QPoint(2, 2)), QColor(Qt::green));
    QTest::mouseRelease(button.Control(), Qt::LeftButton);

    button.SetEnabled(false);
    EXPECT_EQ(button.CurrentTitle(), QStringLiteral("Saving"));
    // Disabled has a title of its own, so the Normal background shows unfaded.
    EXPECT_EQ(PaintedAt(button.Control(), QPoint(2, 2)), QColor(Qt::red));

    // Default title colours by type.
    EXPECT_EQ(ui::Button(ui::Button::Type::System).TitleColor(State::Normal), ui::Style::TintColor());
    EXPECT_EQ(ui::Button().TitleColor(State::Highlighted), QColor(Qt::white));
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
    button->AddTouchUpInside([&] { delete button.data(); });
    button->AddTouchUpInside([&] { ++later; });
    QTest::mouseClick(button->Control(), Qt::LeftButton);
    EXPECT_TRUE(button.isNull());
    EXPECT_EQ(later, 0);
}

TEST(Switch, HandlerHearsOnlyTheUsersChanges) {
    Screen screen;
    auto* toggle = new ui::Switch(QRectF(20, 30, 200, 100), &screen.root);
    EXPECT_EQ(toggle->Frame(), QRectF(20, 30, 51, 31));
    QList<bool> heard;
    toggle->SetValueChangedHandler([&] { heard.append(toggle->IsOn()); });

    toggle->SetOn(true);
    toggle->SetOn(false, true);
    toggle->SetOn(true);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(toggle->IsOn());

    QTest::mouseClick(toggle->Control(), Qt::LeftButton);
    QTest::mouseClick(toggle->Control(), Qt::LeftButton);
    EXPECT_EQ(heard, QList<bool>({false, true}));
    EXPECT_TRUE(toggle->IsOn());
}

// Columns of titles; records what the user chose.
struct ColumnsModel : ui::PickerViewModel {
    QList<QStringList> columns;
    QList<std::pair<int, int>> chosen;  // (row, component)

    int NumberOfComponents(ui::PickerView*) override { return int(columns.size()); }
    int RowsInComponent(ui::PickerView*, int component) override { return int(columns.at(component).size()); }
    QString TitleForRow(ui::PickerView*, int row, int component) override { return columns.at(component).at(row); }
    void Selected(ui::PickerView*, int row, int component) override { chosen.append({row, component}); }
};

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
    EXPECT_EQ(picker->SelectedRowInComponent(2), -1);

    ClickRow(picker, 2, 1);
    ClickRow(picker, 1, 0);
    EXPECT_EQ(model->chosen, (QList<std::pair<int, int>>{{2, 1}, {1, 0}}));
    EXPECT_EQ(picker->SelectedRowInComponent(1), 2);

    picker->SelectRow(2, 0, true);
    picker->SelectRow(9, 0, false);  // out of range: ignored
    EXPECT_EQ(picker->SelectedRowInComponent(0), 2);

    // Reloading one component shows its new rows, keeps what fits of the choice, leaves the other alone.
    model->columns[1] = {"A", "B"};
    model->columns[0] = {"changed but not reloaded"};
    picker->ReloadComponent(1);
    EXPECT_EQ(Shown(picker, 1), QStringList({"A", "B"}));
    EXPECT_EQ(picker->SelectedRowInComponent(1), 1);
    EXPECT_EQ(Shown(picker, 0), QStringList({"Split", "Window", "Central"}));
    EXPECT_EQ(picker->SelectedRowInComponent(0), 2);

    model->columns[1].clear();
    picker->ReloadComponent(1);
    EXPECT_EQ(picker->SelectedRowInComponent(1), -1);
    EXPECT_EQ(model->chosen.size(), 2);

    ClickRow(picker, 0, 0);
    EXPECT_EQ(model->chosen.last(), std::make_pair(0, 0));
}

TEST(DatePicker, ValueStaysWithinLimits) {
    ui::DatePicker picker;
    const QDateTime minimum(QDate(2024, 3, 10), QTime(8, 0));
    const QDateTime maximum(QDate(2024, 3, 20), QTime(18, 0));
    picker.SetDate(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    picker.SetMinimumDate(minimum);
    EXPECT_EQ(picker.Date(), minimum);  // a new limit moves the value
    picker.SetMaximumDate(maximum);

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
        EXPECT_EQ(picker.Calendar()->selectedDate(), c.expected.date());
    }
    EXPECT_EQ(picker.Calendar()->minimumDate(), minimum.date());
    EXPECT_EQ(picker.Calendar()->maximumDate(), maximum.date());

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
    EXPECT_EQ(changes, 0);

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
    EXPECT_GE(wrapped.height(), 3 * one.height() - 1);
    EXPECT_LE(wrapped.width(), 200);
    EXPECT_GT(two.height(), one.height());
    EXPECT_LT(two.height(), wrapped.height());
    // No width: one line as wide as the text; a line break still starts a line.
    EXPECT_GT(ui::Label::MeasureText(longText, font, 0).width(), 200);
    EXPECT_EQ(ui::Label::MeasureText(longText, font, 0).height(), one.height());
    EXPECT_EQ(ui::Label::MeasureText(QStringLiteral("Unit\nRoom"), font, 0).height(), two.height());
    // Chinese text wraps without spaces.
    EXPECT_GT(ui::Label::MeasureText(QStringLiteral("北京市朝阳区建国路八十八号现代城大厦"), font, 120).height(), one.height());
    EXPECT_EQ(ui::Label::MeasureText(QString(), font, 200), QSizeF(0, 0));

    ui::Label label(QRectF(0, 0, 200, 20));
    label.SetText(longText);
    EXPECT_EQ(label.SizeThatFits(QSizeF(200, 0)).height(), one.height());  // one line, cut
    label.SetLines(0);
    EXPECT_EQ(label.SizeThatFits(QSizeF(200, 0)), wrapped);
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ScrollView, SubviewsScrollWithinTheContent) {
    ui::ScrollView scroll(QRectF(0, 0, 320, 200));
    QPointer<ui::Label> child = new ui::Label(QRectF(0, 500, 100, 20));
    scroll.AddSubview(child);
    EXPECT_EQ(child->parentWidget(), scroll.ContentView());
    EXPECT_EQ(scroll.Subviews(), QList<ui::View*>({child.data()}));

    scroll.SetContentSize(QSizeF(320, 600));
    scroll.SetContentOffset(QPointF(0, 300));
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 300));
    EXPECT_EQ(scroll.ContentView()->pos(), QPoint(0, -300));
    scroll.SetContentOffset(QPointF(0, 1000));
    EXPECT_EQ(scroll.ContentOffset(), QPointF(0, 400));
    scroll.SetContentSize(QSizeF(320, 250));  // shrinking the content pulls the offset back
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
    EXPECT_TRUE(child.isNull());
}

}  // namespace
