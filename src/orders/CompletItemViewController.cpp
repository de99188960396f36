#include "orders/CompletItemViewController.h"

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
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

CompletItemViewController::CompletItemViewController(QObject* parent) : ui::ViewController(parent) {
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowSending(); });
    ReturnOnSuccess(this, &CompletItemViewController::Completion, &CompletItemViewController::BackToList);
}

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
    ShowSending();
    ui::ViewController::ViewDidLoad();
}

app::Intention CompletItemViewController::Completion() const {
    return app::Intentions::Complete(item_ ? item_->OrderId : QString());
}

void CompletItemViewController::ShowSending() {
    // The order's completion being sent, by its code or otherwise, holds the screen until its answer; once
    // it succeeded, nothing is sent again until the order is loaded.
    const app::RunningRequests& running = app::RunningRequests::Instance();
    const bool busy = running.IsRunning(Completion());
    if (btPost_) btPost_->SetEnabled(!busy && !running.IsDone(Completion()));
    if (btCancel_) btCancel_->SetEnabled(!busy);
    NavigationItem()->SetHidesBackButton(busy);
}

void CompletItemViewController::OnPost() {
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(Completion());
    if (!mark) return;
    const QString orderId = item_ ? item_->OrderId : QString();
    const auto tell = [orderId](bool ok, const QString& message) {
        if (ok) DropStartedCompletion(orderId);
        app::TellFailure(Texts::FailureTitle())(ok, message);
    };
    // A success leaves the code entry of this order for the list without an alert, or is told when no
    // screen showing it is in sight.
    service::ServiceManager::Instance().CompleteOrderWithCode(
        orderId, textSatisCode_->Text().trimmed(),
        app::Answering(std::move(mark), app::Done::UntilLoaded, tell,
                       app::TellSuccess(app::CommonTexts::SuccessTitle(), OrderTexts::Actions::CompletionDone())));
}

bool CompletItemViewController::BackToList() { return ReturnToGroupedList(this, item_ ? item_->OrderId : QString()); }

void CompletItemViewController::BackToItem() { ReturnToItem(this, false); }

}  // namespace orders
