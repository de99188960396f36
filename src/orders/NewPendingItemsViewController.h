#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include "orders/OrderListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "service/Records.h"

namespace orders {

class NewPendingItemsViewController;

// A new order as a card: who, where and when, with buttons to call the customer, open the order, accept
// it and refuse it. Its views are made once; a reused card is filled again for another order.
class MyPendingCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MyPendingCell(const QString& reuseIdentifier);

    // Keeps the first owner it is given.
    void SetOwner(NewPendingItemsViewController* owner);
    void FillCell(const service::ItemRecord& item);
    const service::ItemRecord& Item() const { return item_; }
    // Accept and refuse are disabled while the order's accept or refusal runs or has just succeeded.
    void ShowAcceptState();

    void OnPhoneTapped();
    void OnOpenTapped();
    void OnAcceptTapped();
    void OnRefuseTapped();

    ui::ImageView* StatusIcon() const { return statusIcon_; }
    ui::Label* NameLabel() const { return nameLabel_; }
    ui::Button* PhoneButton() const { return phoneButton_; }
    ui::Label* AddressLabel() const { return addressLabel_; }
    ui::Button* OpenButton() const { return openButton_; }
    ui::Label* TimeLabel() const { return timeLabel_; }
    ui::Button* AcceptButton() const { return acceptButton_; }
    ui::Button* RefuseButton() const { return refuseButton_; }

private:
    void BuildCell();
    void WireButtons();

    ui::ImageView* statusIcon_ = nullptr;
    ui::Label* nameLabel_ = nullptr;
    ui::Button* phoneButton_ = nullptr;
    ui::Label* addressLabel_ = nullptr;
    ui::Button* openButton_ = nullptr;
    ui::Label* timeLabel_ = nullptr;
    ui::Button* acceptButton_ = nullptr;
    ui::Button* refuseButton_ = nullptr;
    service::ItemRecord item_;
    QPointer<NewPendingItemsViewController> owner_;
};

// The pending list's table: one card per loaded order.
class MyPedingItemViewDataSource : public ui::TableViewSource {
public:
    explicit MyPedingItemViewDataSource(NewPendingItemsViewController* owner) : owner_(owner) {}
    NewPendingItemsViewController* Owner() const { return owner_; }

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double GetHeightForRow(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<NewPendingItemsViewController> owner_;
};

// The flat list of new orders as cards. A card shows the decision on its order (accept or refusal) as
// running while it runs, sent from a card, the order's detail or its refusal screen, so that a card
// reused for another order shows that order's buttons as they are.
class NewPendingItemsViewController : public OrderListViewController {
    Q_OBJECT
public:
    explicit NewPendingItemsViewController(QObject* parent = nullptr);

    QString CellId() const { return cellId_; }

    // Accepts the order (after the card's confirmation): its cards are disabled until the reply, and on
    // success its row goes.
    void AcceptOrder(const QString& orderId);

    // Whether a tap on a row of this order type opens it.
    static bool OpensOnSelection(const QString& orderType);
    // The card's icon file for an order type.
    static QString IconFor(const QString& orderType);

    void ViewDidLoad() override;

protected:
    QString TitleFor(int mode) const override;
    bool CountsRepair() const override { return false; }
    bool DropsAfter(const app::Intention& intention) const override;
    std::shared_ptr<ui::TableViewSource> MakeSource() override;

private:
    void ShowAcceptStates();

    QString cellId_;
};

}  // namespace orders
