#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

// What the two order lists share: the summary above the table, loading the list of their mode on every
// appearance, dropping an order an action succeeded on (whichever screen sent it), and opening the order
// detail. Replies and
// refreshes may come while the view is released under another screen: the data is kept up to date,
// the views are touched only while loaded.
class OrderListViewController : public ui::ViewController,
                                public app::ListModeScreen,
                                public app::ListRefreshScreen {
    Q_OBJECT
public:
    // The two summary lines: the total, and the counts by order type.
    struct Summary {
        QString Total;
        QString Detail;
    };
    // Every row counts in the total; the types A, B and exchange (and repair, when `countRepair`) also
    // count in the detail, listed B, A, exchange, repair.
    static Summary SummaryOf(const QList<service::ItemRecord>& rows, bool countRepair);
    // The date as section titles and card times show it; the empty text when absent.
    static QString FormatDate(const QDateTime& date);

    void SetListMode(int mode) override { listMode_ = mode; }
    int ListMode() const { return listMode_; }

    // Sets the title and fetches the list of `mode`.
    void LoadItems(int mode);
    // The list operations' callback: on success the reply's rows replace the loaded ones, on failure they
    // stay and the message is shown. `stamp`: when the load started (RunningRequests::Stamp); an order an
    // action that drops it succeeded on since is left out, as the service had not seen it yet.
    void OnItemsLoaded(bool ok, const QString& message, const std::optional<QList<service::ItemRecord>>& orders,
                       quint64 stamp = 0);
    // Drops every row of that order, then shows the summary and the rows again.
    void RefreshList(const QString& orderId) override;

    // The loaded rows in reply order; absent only in a grouped list after a memory warning.
    const std::optional<QList<service::ItemRecord>>& ItemList() const { return itemList_; }

    // The outlets, for tests; null while the view is released.
    ui::Label* lbSum() const { return lbSum_; }
    ui::Label* lbDetail() const { return lbDetail_; }
    ui::TableView* TableView() const { return tableView_; }

    // Pushes the order detail for the order.
    void OpenItem(const QString& orderId);

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidLayoutSubviews() override;
    void DidReceiveMemoryWarning() override;

protected:
    explicit OrderListViewController(QObject* parent = nullptr);

    virtual QString TitleFor(int mode) const = 0;
    virtual bool CountsRepair() const = 0;
    // True when a success of `intention` drops its order from this list, as the screen that sent it
    // would have refreshed this list.
    virtual bool DropsAfter(const app::Intention& intention) const = 0;
    // The table's source, made at view load.
    virtual std::shared_ptr<ui::TableViewSource> MakeSource() = 0;
    // The rows changed (the grouped list regroups them here).
    virtual void ItemsChanged() {}
    // The view is about to be released by a memory warning.
    virtual void ReleasingView() {}

    void SetItemList(std::optional<QList<service::ItemRecord>> rows) { itemList_ = std::move(rows); }
    void ReloadTable();

private:
    void ShowSummary(const std::optional<QList<service::ItemRecord>>& rows);
    // True when an action that drops the order from this list succeeded after `stamp`.
    bool DroppedSince(const QString& orderId, quint64 stamp) const;
    // An action's answer, whichever screen sent it: a success that drops its order drops it here.
    bool TakeAnswer(const app::Intention& intention, const app::Answer& answer);

    int listMode_ = 0;
    std::optional<QList<service::ItemRecord>> itemList_ = QList<service::ItemRecord>();
    std::shared_ptr<ui::TableViewSource> source_;
    QPointer<ui::Label> lbSum_;
    QPointer<ui::Label> lbDetail_;
    QPointer<ui::TableView> tableView_;
};

}  // namespace orders
