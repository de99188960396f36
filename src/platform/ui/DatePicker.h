#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <functional>

#include "platform/ui/View.h"

class QCalendarWidget;

namespace ui {

// Picks a date on a month calendar. The value is a date and time: choosing a day keeps the time of day
// of the current value. The value stays within the minimum and maximum dates; the handler hears only
// of changes the user makes.
class DatePicker : public View {
    Q_OBJECT
public:
    // The phone's picker size, used when the frame gives none.
    static constexpr double kDefaultWidth = 320;
    static constexpr double kDefaultHeight = 216;

    // Only dates are picked here.
    enum class Mode { Date };

    explicit DatePicker(const QRectF& frame = QRectF(), View* superview = nullptr);

    Mode PickerMode() const { return Mode::Date; }
    void SetMode(Mode /*mode*/) {}

    QDateTime Date() const { return date_; }
    // An invalid value is ignored; others are brought within the minimum and maximum.
    void SetDate(const QDateTime& date, bool animated = false);
    // The day at midnight.
    void SetDate(const QDate& date, bool animated = false);

    // Invalid: no limit. Setting a limit brings the current value within it.
    QDateTime MinimumDate() const { return minimum_; }
    void SetMinimumDate(const QDateTime& date);
    QDateTime MaximumDate() const { return maximum_; }
    void SetMaximumDate(const QDateTime& date);

    QLocale Locale() const { return locale_; }
    // Month and day names and the first day of the week.
    void SetLocale(const QLocale& locale);

    void SetValueChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // The Qt calendar inside, for a test that picks a day as a technician would.
    QCalendarWidget* Calendar() const { return calendar_; }

protected:
    void LayoutContent() override;

private:
    QDateTime Clamped(const QDateTime& date) const;
    void ShowValue();
    void ApplyLimits();
    void UserPicked();

    QCalendarWidget* calendar_;
    QDateTime date_;
    QDateTime minimum_;
    QDateTime maximum_;
    QDate calendarMinimum_;
    QDate calendarMaximum_;
    QLocale locale_;
    bool updating_ = false;
    std::function<void()> changed_;
};

}  // namespace ui
