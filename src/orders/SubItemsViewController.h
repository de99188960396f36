#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "orders/OrderListViewController.h"
#include "platform/ui/TableView.h"
#include "service/Records.h"

namespace orders {

class SubItemsViewController;

// The grouped list's table: a titled section per day, a subtitle row per order.
class SubItemViewDataSource : public ui::TableViewSource {
public:
    explicit SubItemViewDataSource(SubItemsViewController* owner) : owner_(owner) {}
    SubItemsViewController* Owner() const { return owner_; }

    int NumberOfSections(ui::TableView* tableView) override;
    QString TitleForHeader(ui::TableView* tableView, int section) override;
    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double GetHeightForRow(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<SubItemsViewController> owner_;
};

// The orders of list mode 2 or 4, grouped in sections by the day of the mode's date.
class SubItemsViewController : public OrderListViewController {
    Q_OBJECT
public:
    // Sections in order of first appearance, each with its rows in reply order.
    struct Grouping {
        QStringList SectionKeys;
        QHash<QString, QList<service::ItemRecord>> Groups;
    };
    // The rows grouped by the formatted date of `mode` (2: Mode2Date, 4: Mode4Date); an absent date, or
    // another mode, makes the empty title.
    static Grouping GroupItems(const QList<service::ItemRecord>& rows, int mode);
    // A row's text: its list title when name and phone are both blank, else name and phone.
    static QString RowTitle(const service::ItemRecord& row);
    // The row icon file for an order type.
    static QString IconFor(const QString& orderType);

    explicit SubItemsViewController(QObject* parent = nullptr);

    QString CellId() const { return cellId_; }
    const QStringList& SectionKeys() const { return grouping_.SectionKeys; }
    const QHash<QString, QList<service::ItemRecord>>& Groups() const { return grouping_.Groups; }
    // The row shown at that place; an empty record when there is none.
    service::ItemRecord RowAt(const ui::IndexPath& indexPath) const;

    void ViewDidLoad() override;

protected:
    QString TitleFor(int mode) const override;
    bool CountsRepair() const override { return true; }
    bool DropsAfter(const app::Intention& intention) const override;
    std::shared_ptr<ui::TableViewSource> MakeSource() override;
    void ItemsChanged() override;
    void ReleasingView() override;

private:
    QString cellId_;
    Grouping grouping_;
};

}  // namespace orders
