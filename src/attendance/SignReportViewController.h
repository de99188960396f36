#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/TableItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace attendance {

class SignReportViewController;

// The report's table: one section per day, one row per entry.
class MyDutyReportDataSource : public ui::TableViewSource {
public:
    explicit MyDutyReportDataSource(SignReportViewController* owner);

    SignReportViewController* Owner() const { return owner_; }

    int NumberOfSections(ui::TableView* tableView) override;
    QString TitleForHeader(ui::TableView* tableView, int section) override;
    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<SignReportViewController> owner_;
};

// The attendance entries of the last 60 days, one section per day from a chosen start day onward.
class SignReportViewController : public ui::ViewController {
    Q_OBJECT
public:
    // The report's days in order of first appearance, and each day's rows in entry order.
    struct Sections {
        QStringList SectionKeys;
        QHash<QString, QList<app::TableItem>> Groups;
    };

    explicit SignReportViewController(QObject* parent = nullptr);

    void ViewDidLoad() override;

    // The day text of `date` in local time.
    static QString FormatDate(const QDateTime& date);
    // The entries from local day `startDay` onward: an entry without a time is left out; each day is
    // the entry's own local day.
    static Sections BuildSections(const QList<service::AttendanceEntry>& entries, const QDate& startDay);
    // Rebuilds the sections from the kept entries and the chosen day, then reloads the table.
    void BuildReport();

    const QStringList& SectionKeys() const { return sections_.SectionKeys; }
    QList<app::TableItem> Group(const QString& day) const { return sections_.Groups.value(day); }
    QString CellId() const { return cellId_; }
    const QDateTime& SelectedDate() const { return selectedDate_; }

    // The controls, for tests.
    ui::Button* SearchButton() const { return btSearch_; }
    ui::Button* DateButton() const { return btText_; }
    ui::Label* DateLabel() const { return lbDate_; }
    ui::DatePicker* Picker() const { return myPicker_; }
    ui::TableView* MyTable() const { return myTable_; }

private:
    void OnEntriesLoaded(bool ok, const QString& message, const std::optional<QList<service::AttendanceEntry>>& entries);
    void OnDateButtonTapped();
    void OnSearchTapped();
    void MoveTable(double y);

    QString cellId_;
    QDateTime selectedDate_;
    std::optional<QList<service::AttendanceEntry>> entries_;
    Sections sections_;
    bool searched_ = false;
    std::shared_ptr<MyDutyReportDataSource> source_;
    QPointer<ui::Button> btSearch_;
    QPointer<ui::Button> btText_;
    QPointer<ui::Label> lbDate_;
    QPointer<ui::DatePicker> myPicker_;
    QPointer<ui::TableView> myTable_;
};

}  // namespace attendance
