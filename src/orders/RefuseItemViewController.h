#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

// Refuses an order for one of four reasons; the fourth is typed by the technician.
class RefuseItemViewController : public ui::ViewController, public app::OrderScreen {
    Q_OBJECT
public:
    explicit RefuseItemViewController(QObject* parent = nullptr);

    // The order to refuse; only its id is read.
    void SetItem(std::shared_ptr<service::ItemRecord> order) override { item_ = std::move(order); }
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }

    int ReasonIndex() const { return reasonIndex_; }
    QString ReasonText() const { return reasonText_; }

    bool BackToList();
    void BackToItem();
    // Moves the two buttons below the typed reason (shown) or up to the reason buttons (hidden).
    void LayoutForReason(bool typed);

    // The outlets, for tests; null while the view is released.
    ui::Button* btCancel() const { return btCancel_; }
    ui::Button* btRefuse() const { return btRefuse_; }
    ui::TextView* myText() const { return myText_; }
    ui::Button* reason(int index) const { return reasons_.value(index); }
    ui::ImageView* ReasonMark(int index) const { return marks_.value(index); }

    void ViewDidLoad() override;
    void ViewDidLayoutSubviews() override;
    void DidReceiveMemoryWarning() override;

private:
    void WireReasonButton(ui::Button* button, ui::ImageView* mark, int index);
    void OnReason(int index);
    void OnRefuse();
    app::Intention Refusal() const;
    void ShowSending();

    std::shared_ptr<service::ItemRecord> item_;
    QString reasonText_ = QStringLiteral("");
    int reasonIndex_ = -1;
    QList<QPointer<ui::Button>> reasons_;
    QList<QPointer<ui::ImageView>> marks_;
    QPointer<ui::Button> btCancel_;
    QPointer<ui::Button> btRefuse_;
    QPointer<ui::TextView> myText_;
};

}  // namespace orders
