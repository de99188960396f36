#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

// Asks the dispatcher for a change of an order, in the technician's words.
class ChangeItemViewController : public ui::ViewController, public app::OrderScreen {
    Q_OBJECT
public:
    explicit ChangeItemViewController(QObject* parent = nullptr);

    // The order to change; only its id is read.
    void SetItem(std::shared_ptr<service::ItemRecord> order) override { item_ = std::move(order); }
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }

    bool BackToList();
    void BackToItem();

    // The outlets, for tests; null while the view is released.
    ui::Button* btCancel() const { return btCancel_; }
    ui::Button* btRefuse() const { return btRefuse_; }
    ui::Button* btTip() const { return btTip_; }
    ui::TextView* text() const { return text_; }

    void ViewDidLoad() override;

private:
    void OnSend();
    app::Intention ChangeRequest() const;
    void ShowSending();

    std::shared_ptr<service::ItemRecord> item_;
    QPointer<ui::Button> btCancel_;
    QPointer<ui::Button> btRefuse_;
    QPointer<ui::Button> btTip_;
    QPointer<ui::TextView> text_;
};

}  // namespace orders
