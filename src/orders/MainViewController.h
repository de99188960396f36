#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "app/ScreenRoles.h"
#include "app/TableItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

class MainViewController;

// The main menu's table: its two rows, the first one taller with bands above and below, and what a tap
// on them opens.
class MainFormViewSource : public ui::TableViewSource {
public:
    explicit MainFormViewSource(MainViewController* owner, int baseRowHeight = 60);

    MainViewController* Owner() const { return owner_; }
    int BaseRowHeight() const { return baseRowHeight_; }

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double GetHeightForRow(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    void Decorate(ui::TableViewCell* cell, int row) const;

    QPointer<MainViewController> owner_;
    int baseRowHeight_;
};

// The root screen: who is signed in and today's date, the attendance and work-order rows with live
// subtitles from the work summary, and the version check. Whenever it is shown while nobody is signed
// in it pushes the sign-in screen.
class MainViewController : public ui::ViewController, public app::SignFlagScreen {
    Q_OBJECT
public:
    explicit MainViewController(QObject* parent = nullptr);

    void ViewDidLoad() override;
    void ViewDidAppear(bool animated) override;
    void DidReceiveMemoryWarning() override;

    // Pushes the sign-in screen when nobody is signed in, and offers the return button once a URL was
    // handed in.
    void ShowSignInIfNeeded();
    // Marks today's check-in (true) or check-out (false) in the kept summary, when there is one.
    void SetSignFlag(bool checkedIn) override;

    // The last work summary, absent until the first reply; the attendance screen marks its flags.
    std::optional<service::WorkSummary>& Summary() { return summary_; }
    const QList<app::TableItem>& Rows() const { return rows_; }
    QString CellId() const { return cellId_; }

    // The controls, for tests.
    ui::TableView* Table() const { return table_; }
    ui::Label* UserLabel() const { return userLabel_; }
    ui::Label* StoreLabel() const { return storeLabel_; }
    ui::Label* DateLabel() const { return dateLabel_; }
    ui::BarButtonItem* ReturnButton() const { return returnButton_; }

    // The attendance row's subtitle for a summary.
    static QString AttendanceText(const service::WorkSummary& summary);
    // The work-orders row's subtitle: new orders and list-2 orders; list 4 is not shown here.
    static QString OrdersText(const service::WorkSummary& summary);

private:
    void BuildMenu();
    void BuildTable();
    void LoadCounters();
    void ShowDate();
    void OnVersionChecked(bool ok, const QString& message, bool newerAvailable, bool updateRequired,
                          const QString& downloadUrl);
    void OnSummaryLoaded(const service::WorkSummary& summary);
    void OnReturnButton();
    void OpenProfile();

    QString cellId_;
    QList<app::TableItem> rows_;
    QPointer<ui::TableView> table_;
    std::shared_ptr<MainFormViewSource> source_;
    std::optional<service::WorkSummary> summary_;
    QPointer<ui::BarButtonItem> returnButton_;
    QPointer<ui::Label> userLabel_;
    QPointer<ui::Label> storeLabel_;
    QPointer<ui::Label> dateLabel_;
};

}  // namespace orders
