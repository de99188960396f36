#include "orders/CompletItemViewController.h"

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "orders/ActionReturn.h"
#include "orders/OrderTexts.h"
#include "orders/ShadedButton.h"
#include "service/ServiceManager.h"

namespace orders {

namespace {

using Texts = OrderTexts::Complete;

}  // namespace

CompletItemViewController::CompletItemViewController(QObject* parent) : ui::ViewController(parent) {}

QString CompletItemViewController::HintMessage(const QString& hintText, bool messagePresent) {
    return (messagePresent ? Texts::LeadWithMessage() : Texts::LeadWithoutMessage()) + Texts::HintSeparator() +
           hintText + Texts::HintClosing();
}

void CompletItemViewController::SetItem(std::shared_ptr<service::ItemRecord> order, const QString& hintText,
                                        const QString& buttonText, bool messagePresent) {
    item_ = std::move(order);
    hintText_ = hintText;
    buttonText_ = buttonText;
    app::ShowMessage(Texts::HintTitle(), HintMessage(hintText, messagePresent), buttonText);
}

void CompletItemViewController::ViewDidLoad() {
    ui::View* root = RootView();
    SetTitle(Texts::Title());
    app::CommonFiles::AddBackgroundImage(root);
    textSatisCode_ = new ui::TextField(QRectF(20, 94, 280, 40), root);
    textSatisCode_->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    textSatisCode_->SetPlaceholder(Texts::CodePlaceholder());
    textSatisCode_->SetFontSize(16);
    btPost_ = MakeShadedButton(QRectF(20, 154, 130, 40), Texts::SendTitle(), root);
    btCancel_ = MakeShadedButton(QRectF(170, 154, 130, 40), app::CommonTexts::Cancel(), root);

    btPost_->SetTitle(OrderTexts::SendingCaption(), ui::Button::State::Disabled);
    btPost_->AddTouchUpInside(app::Guarded(this, [this] { OnPost(); }));
    btCancel_->AddTouchUpInside(app::Guarded(this, [this] { BackToItem(); }));
    root->AddTapGesture(app::Guarded(this, [this] {
        if (textSatisCode_) textSatisCode_->ResignFirstResponder();
    }));
    textSatisCode_->SetDelegate(std::make_unique<app::CommonFiles::TextFieldDele>());
    ui::ViewController::ViewDidLoad();
}

void CompletItemViewController::SetBusy(bool busy) {
    if (btPost_) btPost_->SetEnabled(!busy);
    if (btCancel_) btCancel_->SetEnabled(!busy);
    NavigationItem()->SetHidesBackButton(busy);
}

void CompletItemViewController::OnPost() {
    SetBusy(true);
    const QString code = textSatisCode_->Text().trimmed();
    service::ServiceManager::Instance().CompleteOrderWithCode(
        item_ ? item_->OrderId : QString(), code,
        app::Outcome(this, app::TellFailure(Texts::FailureTitle()), [this](bool ok, const QString&) { OnPosted(ok); },
                     app::TellSuccess(app::CommonTexts::SuccessTitle(), OrderTexts::Actions::CompletionDone())));
}

void CompletItemViewController::OnPosted(bool ok) {
    SetBusy(false);
    if (ok) BackToList();
}

void CompletItemViewController::BackToList() { ReturnToGroupedList(this, item_ ? item_->OrderId : QString()); }

void CompletItemViewController::BackToItem() { ReturnToItem(this, false); }

}  // namespace orders
