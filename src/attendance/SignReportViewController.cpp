/*
 * Shows attendance entries grouped by local day, from a start day chosen in a date picker.
 * ViewDidLoad lays out the controls, limits the picker to the last sixty days with ten days back
 * as the default, and asks the service for the entries. The reply and the Search button both feed
 * BuildReport, which works only once a start day and the entries are known, then replaces the
 * sections and reloads the table. MyDutyReportDataSource reads those sections through a QPointer
 * to the controller and shows nothing once it is gone.
 */
#include "attendance/SignReportViewController.h"

#include <QLocale>

#include "app/AppTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "attendance/AttendanceTexts.h"
#include "platform/device/Screen.h"
#include "service/ServiceManager.h"

namespace attendance {

namespace {

using Texts = AttendanceTexts::Report;
using app::CommonTexts;

// kDays is the span asked of the service; kEarliestBack is the same sixty days, so the picker's
// earliest day matches that span.
constexpr int kDays = 60;
constexpr qint64 kStartBack = 864000;      // ten days, in seconds
constexpr qint64 kEarliestBack = 5184000;  // sixty days
constexpr double kTableTop = 100;
// Our calendar picker needs 186 points under the top row, so the table gives way below it.
constexpr double kPickerTop = 96;
constexpr double kPickerHeight = 186;
// While the picker shows, the table moves down to 96 + 186 = 282.
constexpr double kTableTopUnderPicker = kPickerTop + kPickerHeight;

}  // namespace

// ---- MyDutyReportDataSource ----

MyDutyReportDataSource::MyDutyReportDataSource(SignReportViewController* owner) : owner_(owner) {}

int MyDutyReportDataSource::NumberOfSections(ui::TableView* /*tableView*/) {
    return owner_ ? int(owner_->SectionKeys().size()) : 0;
}

QString MyDutyReportDataSource::TitleForHeader(ui::TableView* /*tableView*/, int section) {
    return owner_ ? owner_->SectionKeys().value(section) : QString();
}

int MyDutyReportDataSource::RowsInSection(ui::TableView* /*tableView*/, int section) {
    return owner_ ? int(owner_->Group(owner_->SectionKeys().value(section)).size()) : 0;
}

ui::TableViewCell* MyDutyReportDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    // Only new cells get the wrapping, font and no-selection settings; reused ones keep them.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Value1, cellId);
        cell->TextLabel()->SetLines(0);
        cell->TextLabel()->SetFontSize(12);
        cell->SetSelectionStyle(ui::TableViewCell::Selection::None);
    }
    // An out-of-range row or a lost owner yields an empty item, so the cell shows blank texts.
    const app::TableItem item =
        owner_ ? owner_->Group(owner_->SectionKeys().value(indexPath.section)).value(indexPath.row) : app::TableItem();
    cell->TextLabel()->SetText(item.Title);
    cell->DetailTextLabel()->SetText(item.Subtitle);
    return cell;
}

// ---- SignReportViewController ----

SignReportViewController::SignReportViewController(QObject* parent)
    : ui::ViewController(parent), cellId_(Texts::CellId()) {
    SetTitle(Texts::Title());
}

void SignReportViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    ui::View* root = RootView();
    app::CommonFiles::AddBackgroundImage(root);

    // The label and both buttons share the row from y 68 to 96; the picker sits beneath it, hidden
    // at first.
    lbDate_ = new ui::Label(QRectF(10, 68, 60, 28), root);
    lbDate_->SetText(Texts::DateCaption());
    btText_ = new ui::Button(ui::Button::Type::Custom, QRectF(70, 68, 150, 28), root);
    btText_->SetTitleColor(Qt::black, ui::Button::State::Normal);
    btSearch_ = new ui::Button(ui::Button::Type::System, QRectF(230, 68, 80, 28), root);
    btSearch_->SetTitle(Texts::SearchTitle(), ui::Button::State::Normal);
    myPicker_ = new ui::DatePicker(QRectF(0, kPickerTop, 320, kPickerHeight), root);
    myTable_ = new ui::TableView(QRectF(0, kTableTop, 320, device::Screen::MainBounds().height() - kTableTop),
                                 ui::TableView::TableStyle::Plain, root);

    // One reading of now keeps the title, the picker's range and its default date in step.
    const QDateTime now = QDateTime::currentDateTime();
    btText_->SetTitle(FormatDate(now.addSecs(-kStartBack)), ui::Button::State::Normal);
    myPicker_->SetMaximumDate(now);
    myPicker_->SetMinimumDate(now.addSecs(-kEarliestBack));
    myPicker_->SetDate(now.addSecs(-kStartBack), false);
    myPicker_->SetLocale(QLocale(Texts::PickerLocale()));
    myPicker_->SetHidden(true);
    app::CommonFiles::AddGrayBorder(btText_);

    btText_->AddTouchUpInside(app::Guarded(this, [this] { OnDateButtonTapped(); }));
    btSearch_->AddTouchUpInside(app::Guarded(this, [this] { OnSearchTapped(); }));
    service::ServiceManager::Instance().GetAttendanceEntries(
        kDays, app::Guarded(this, [this](bool ok, const QString& message,
                                         const std::optional<QList<service::AttendanceEntry>>& entries) {
            OnEntriesLoaded(ok, message, entries);
        }));

    source_ = std::make_shared<MyDutyReportDataSource>(this);
    myTable_->SetSource(source_);
}

QString SignReportViewController::FormatDate(const QDateTime& date) {
    return date.toLocalTime().toString(Texts::DatePattern());
}

void SignReportViewController::OnEntriesLoaded(bool ok, const QString& message,
                                               const std::optional<QList<service::AttendanceEntry>>& entries) {
    // A failed reply leaves the kept entries and the shown sections as they were.
    if (!ok) {
        app::ShowMessage(CommonTexts::AlertTitle(), message, CommonTexts::Ok());
        return;
    }
    // The start day is re-read from the picker, so it follows whatever the picker shows when the
    // reply arrives.
    if (myPicker_) selectedDate_ = myPicker_->Date();
    // A successful reply without entries is an empty report.
    entries_ = entries.value_or(QList<service::AttendanceEntry>());
    BuildReport();
}

// The picker takes the date row's place and the table moves down below it to 282.
void SignReportViewController::OnDateButtonTapped() {
    myPicker_->SetHidden(false);
    lbDate_->SetHidden(true);
    btText_->SetHidden(true);
    MoveTable(kTableTopUnderPicker);
}

// A Search before the entries arrive stops early in BuildReport with searched_ still set, so the
// notice comes once the reply builds the report.
void SignReportViewController::OnSearchTapped() {
    searched_ = true;
    myPicker_->SetHidden(true);
    lbDate_->SetHidden(false);
    btText_->SetHidden(false);
    selectedDate_ = myPicker_->Date();
    btText_->SetTitle(FormatDate(selectedDate_), ui::Button::State::Normal);
    MoveTable(kTableTop);
    BuildReport();
}

void SignReportViewController::MoveTable(double y) {
    QRectF frame = myTable_->Frame();
    frame.moveTop(y);
    myTable_->SetFrame(frame);
}

// Example: entries on local days D1, D2, D1 give keys D1, D2 and two rows under D1.
SignReportViewController::Sections SignReportViewController::BuildSections(
    const QList<service::AttendanceEntry>& entries, const QDate& startDay) {
    Sections sections;
    for (const service::AttendanceEntry& entry : entries) {
        if (!entry.EntryTime.isValid()) continue;
        const QDateTime local = entry.EntryTime.toLocalTime();
        // The start day is inclusive, compared on local dates.
        if (local.date() < startDay) continue;
        const QString day = local.toString(Texts::DatePattern());
        // A key is added only on its day's first entry, so days keep the service's order, not
        // sorted order.
        if (!sections.Groups.contains(day)) sections.SectionKeys << day;
        // EntryKind true means a check-in, false a check-out.
        const QString kind = entry.EntryKind ? Texts::CheckInKind() : Texts::CheckOutKind();
        sections.Groups[day] << app::TableItem{kind + app::AppTexts::PartEnd() + entry.Title,
                                               local.toString(Texts::TimePattern()), QImage()};
    }
    return sections;
}

void SignReportViewController::BuildReport() {
    // Nothing happens until the picker date and the entries both exist; the reply supplies the
    // entries.
    if (!selectedDate_.isValid() || !entries_) return;
    sections_ = BuildSections(*entries_, selectedDate_.toLocalTime().date());
    if (myTable_) myTable_->ReloadData();
    // The notice follows only a search, and the flag is cleared so a later rebuild does not repeat
    // it.
    if (searched_) {
        app::ShowMessage(CommonTexts::NoticeTitle(), Texts::SearchNotice(), CommonTexts::Ok());
        searched_ = false;
    }
}

}  // namespace attendance
