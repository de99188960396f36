#include "orders/ChangeItemViewController.h"

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "orders/ActionReturn.h"
#include "orders/OrderTexts.h"
#include "orders/ShadedButton.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"

namespace orders {

namespace {

using Texts = OrderTexts::Change;

}  // namespace

ChangeItemViewController::ChangeItemViewController(QObject* parent) : ui::ViewController(parent) {
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowSending(); });
    ReturnOnSuccess(this, &ChangeItemViewController::ChangeRequest, &ChangeItemViewController::BackToList);
}

void ChangeItemViewController::ViewDidLoad() {
    ui::View* root = RootView();
    SetTitle(Texts::Title());
    app::CommonFiles::AddBackgroundImage(root);
    const QRectF textFrame(20, 84, 280, 150);
    text_ = new ui::TextView(textFrame, root);
    text_->SetFontSize(15);
    // The hint lies over the empty text view until the technician starts typing.
    btTip_ = new ui::Button(ui::Button::Type::Custom, textFrame.adjusted(8, 8, -8, -8), root);
    btTip_->SetTitle(Texts::Tip(), ui::Button::State::Normal);
    btTip_->SetTitleColor(ui::Style::PlaceholderColor(), ui::Button::State::Normal);
    btTip_->SetTitleLines(0);
    btTip_->SetFontSize(15);
    btRefuse_ = MakeShadedButton(QRectF(20, 250, 130, 40), Texts::SendTitle(), root);
    btCancel_ = MakeShadedButton(QRectF(170, 250, 130, 40), app::CommonTexts::Cancel(), root);

    text_->SetDelegate(std::make_unique<app::CommonFiles::TextViewDele>());
    app::CommonFiles::AddGrayBorder(text_);
    btRefuse_->SetTitle(OrderTexts::SendingCaption(), ui::Button::State::Disabled);
    btRefuse_->AddTouchUpInside(app::Guarded(this, [this] { OnSend(); }));
    btCancel_->AddTouchUpInside(app::Guarded(this, [this] { BackToItem(); }));
    btTip_->AddTouchUpInside(app::Guarded(this, [this] {
        btTip_->SetHidden(true);
        text_->BecomeFirstResponder();
    }));
    root->AddTapGesture(app::Guarded(this, [this] {
        if (text_) text_->ResignFirstResponder();
    }));
    ShowSending();
    ui::ViewController::ViewDidLoad();
}

void ChangeItemViewController::OnSend() {
    const QString request = text_->Text();
    if (request.trimmed().isEmpty()) {
        app::ShowMessage(app::CommonTexts::NoticeTitle(), Texts::EmptyRequest(), app::CommonTexts::Dismiss());
        return;
    }
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(ChangeRequest());
    if (!mark) return;
    // Told in any case; the change screen showing this order, whichever sent it, goes back to the list.
    service::ServiceManager::Instance().ChangeOrder(
        item_ ? item_->OrderId : QString(), request,
        app::Answering(std::move(mark), app::Done::Now,
                       app::TellResult(app::CommonTexts::NoticeTitle(), Texts::Done(), app::CommonTexts::NoticeTitle())));
}

app::Intention ChangeItemViewController::ChangeRequest() const {
    return app::Intentions::Change(item_ ? item_->OrderId : QString());
}

void ChangeItemViewController::ShowSending() {
    // A change of this order being sent, from this screen or one opened before it, is answered first.
    if (btRefuse_) btRefuse_->SetEnabled(!app::RunningRequests::Instance().IsRunning(ChangeRequest()));
}

bool ChangeItemViewController::BackToList() { return ReturnToGroupedList(this, item_ ? item_->OrderId : QString()); }

void ChangeItemViewController::BackToItem() { ReturnToItem(this, false); }

}  // namespace orders
