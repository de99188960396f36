#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/TableItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "service/Records.h"

namespace orders {

class ItemsViewController;

// The order submenu's table: one row per order list with its count, each opening that list.
class MyCustomDataSource : public ui::TableViewSource {
public:
    explicit MyCustomDataSource(ItemsViewController* owner);

    ItemsViewController* Owner() const { return owner_; }

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<ItemsViewController> owner_;
};

// The order submenu: new orders and the two grouped lists with their counts from the work summary,
// fetched on every showing and on the refresh button.
class ItemsViewController : public ui::TableViewController {
    Q_OBJECT
public:
    explicit ItemsViewController(QObject* parent = nullptr);

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void DidReceiveMemoryWarning() override;

    // Fetches the counts again and says so once they are in.
    void RefreshCounters();

    const QList<app::TableItem>& Rows() const { return rows_; }
    QString CellId() const { return cellId_; }
    bool RefreshRequested() const { return refreshRequested_; }

private:
    void LoadCounters();
    void OnSummaryLoaded(const service::WorkSummary& summary);

    QString cellId_;
    QList<app::TableItem> rows_;
    bool refreshRequested_ = false;
};

}  // namespace orders
