/*
 * Wraps a QCalendarWidget as a picker holding a full date and time, while the calendar shows only
 * the day. Changes made in code go through Clamped and ShowValue with updating_ raised, so the
 * calendar's selectionChanged does not report them. Days the user picks come back through
 * UserPicked, which keeps the time of day, clamps the value and calls the handler.
 */
#include "platform/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QScopedValueRollback>
#include <QToolButton>

#include "platform/ui/Style.h"

namespace ui {

namespace {
QRectF WithDefaultSize(const QRectF& frame) {
    // An empty frame keeps its origin and gets the default size: (10, 20, 0, 0) becomes (10, 20,
    // 320, 216).
    if (!frame.size().isEmpty()) return frame;
    return QRectF(frame.topLeft(), QSizeF(DatePicker::kDefaultWidth, DatePicker::kDefaultHeight));
}
}  // namespace

DatePicker::DatePicker(const QRectF& frame, View* superview)
    : View(WithDefaultSize(frame), superview), date_(QDateTime::currentDateTime()) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setStyleSheet(Style::CalendarSheet());
    calendar_->setFont(Style::Font(15));
    calendar_->setGridVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Reachable by Tab, but a tap does not take the keyboard from the text input the picker serves.
    for (QWidget* child : calendar_->findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::ClickFocus) child->setFocusPolicy(Qt::TabFocus);
    }
    // Chevrons in the tint colour instead of the style's arrow icons.
    const std::pair<const char*, QString> arrows[] = {{"qt_calendar_prevmonth", QStringLiteral("\u2039")},
                                                      {"qt_calendar_nextmonth", QStringLiteral("\u203A")}};
    for (const auto& [name, text] : arrows) {
        if (auto* arrow = calendar_->findChild<QToolButton*>(QLatin1String(name))) {
            arrow->setToolButtonStyle(Qt::ToolButtonTextOnly);
            arrow->setText(text);
        }
    }
    // The calendar's own range is kept before any limit narrows it, so clearing a limit restores
    // it.
    calendarMinimum_ = calendar_->minimumDate();
    calendarMaximum_ = calendar_->maximumDate();
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { UserPicked(); });
    SetLocale(locale_);
    ShowValue();
    LayoutContent();
}

void DatePicker::SetDate(const QDateTime& date, bool /*animated*/) {
    if (!date.isValid()) return;
    date_ = Clamped(date);
    ShowValue();
}

void DatePicker::SetDate(const QDate& date, bool animated) {
    if (date.isValid()) SetDate(date.startOfDay(), animated);
}

void DatePicker::SetMinimumDate(const QDateTime& date) {
    minimum_ = date;
    ApplyLimits();
}

void DatePicker::SetMaximumDate(const QDateTime& date) {
    maximum_ = date;
    ApplyLimits();
}

void DatePicker::SetLocale(const QLocale& locale) {
    locale_ = locale;
    calendar_->setLocale(locale);
    calendar_->setFirstDayOfWeek(locale.firstDayOfWeek());
}

void DatePicker::LayoutContent() { calendar_->setGeometry(rect()); }

QDateTime DatePicker::Clamped(const QDateTime& date) const {
    // The minimum is checked first, so when the minimum lies after the maximum the minimum wins.
    if (minimum_.isValid() && date < minimum_) return minimum_;
    if (maximum_.isValid() && date > maximum_) return maximum_;
    return date;
}

void DatePicker::ShowValue() {
    // The rollback restores the previous flag at scope end, so nesting inside ApplyLimits leaves
    // it raised until ApplyLimits returns.
    const QScopedValueRollback<bool> quiet(updating_, true);
    calendar_->setSelectedDate(date_.date());
}

void DatePicker::ApplyLimits() {
    const QScopedValueRollback<bool> quiet(updating_, true);
    calendar_->setDateRange(minimum_.isValid() ? minimum_.date() : calendarMinimum_,
                            maximum_.isValid() ? maximum_.date() : calendarMaximum_);
    // Example: a minimum of 10:00 on the value's day with the value at 9:00 moves the value to
    // 10:00, with no handler call.
    date_ = Clamped(date_);
    ShowValue();
}

void DatePicker::UserPicked() {
    if (updating_) return;
    const QDate day = calendar_->selectedDate();
    // Reselecting the shown day leaves the value and the handler alone.
    if (!day.isValid() || day == date_.date()) return;
    date_ = Clamped(QDateTime(day, date_.time()));
    // A day at a limit may move the time of day; the calendar shows the same day either way.
    if (changed_) changed_();
}

}  // namespace ui
