#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "app/TableItem.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace attendance {

class SignTableViewController;

// The attendance menu's table and the check-in and check-out flow: the location confirmation, the
// request with a copy of the location, and its answer. It receives the location helper's resolved
// addresses while its screen exists.
class MySignDataSource : public ui::TableViewSource, public std::enable_shared_from_this<MySignDataSource> {
public:
    explicit MySignDataSource(SignTableViewController* owner);

    // Becomes the location helper's receiver (after construction: it hands out a weak reference).
    void ListenForLocations();

    SignTableViewController* Owner() const { return owner_; }
    // The last confirmation shown, while it exists.
    ui::AlertView* ConfirmAlert() const { return confirmAlert_; }

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    void ConfirmSign(int row);
    void OnSignChoice(int row, int index);

    QPointer<SignTableViewController> owner_;
    QPointer<ui::AlertView> confirmAlert_;
};

// The attendance menu: check in, check out and the report. Opened by the main menu with today's two
// flags; a successful check-in or check-out marks the main menu's flag and returns to it.
class SignTableViewController : public ui::ViewController, public app::SignStateScreen {
    Q_OBJECT
public:
    enum RowIndex { CheckInRow = 0, CheckOutRow = 1, ReportRow = 2 };

    explicit SignTableViewController(QObject* parent = nullptr);

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;

    void SetSignState(bool checkedOut, bool checkedIn) override;
    // Back to the screen below this one, when it takes the sign flag, with the flag set.
    void ReturnToMenu(bool isCheckIn);
    // The row's request succeeded: the row reads done, and the menu returns with the flag set.
    void OnSigned(int row);

    QString CellId() const { return cellId_; }
    // The rows with the state last known of each: done or not done today.
    const QList<app::TableItem>& Rows() const { return rows_; }
    void SetRowState(int row, const QString& subtitle);

    // The request a check-in or check-out row sends.
    static app::Intention IntentionOf(int row);
    // True while the row's request runs, sent from this menu or from one left before.
    bool IsSending(int row) const;
    // What the row shows: the in-progress text while it is being sent, else its known state.
    QString ShownState(int row) const;

    ui::TableView* MyTable() const { return myTable_; }

private:
    // A check-in or check-out answered, sent from this menu or from one left before: as the sending menu.
    bool TakeAnswer(const app::Intention& intention, const app::Answer& answer);

    QString cellId_;
    QList<app::TableItem> rows_;
    QPointer<ui::TableView> myTable_;
    // Kept across view reloads, so that a request under way still finds its row.
    std::shared_ptr<MySignDataSource> source_;
};

}  // namespace attendance
