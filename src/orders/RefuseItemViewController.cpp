/*
 * Runs the screen that refuses one order. It shows four reason buttons, each with a tick image, a
 * typed-reason text view that stays hidden until the fourth reason is picked, and Send and Cancel
 * buttons. Picking a reason records its index and its title text, moves the tick, and moves the
 * two buttons for the text view. Send checks that the reason is not blank, registers the Refusal
 * intention with RunningRequests, and asks ServiceManager to refuse the order. Every change in
 * RunningRequests re-checks whether Send is enabled, and the constructor pairs the Refusal
 * intention with BackToList.
 */
#include "orders/RefuseItemViewController.h"

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "orders/ActionReturn.h"
#include "orders/OrderTexts.h"
#include "orders/ShadedButton.h"
#include "platform/device/Bundle.h"
#include "service/ServiceManager.h"

namespace orders {

namespace {

using Texts = OrderTexts::Refuse;

// The two buttons' places: under the reason buttons, or under the typed reason.
constexpr double kButtonsY = 260;
// 350 is the text view's top (255) plus its height (85) plus 10 points. 260 sits 16 points below
// the last reason button, which spans 214 to 244.
constexpr double kButtonsTypedY = 350;
// Zero-based index of the fourth reason, whose text comes from myText_ instead of the button
// title.
constexpr int kTypedReason = 3;

// Loads the checked image when ticked is true and the unchecked image otherwise.
QImage Box(bool ticked) { return device::Bundle::Image(ticked ? Texts::CheckedImage() : Texts::UncheckedImage()); }

}  // namespace

RefuseItemViewController::RefuseItemViewController(QObject* parent) : ui::ViewController(parent) {
    // The connection can fire before the view loads; ShowSending skips the button while its
    // QPointer is null.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowSending(); });
    // Pairs the intention built by Refusal with BackToList.
    ReturnOnSuccess(this, &RefuseItemViewController::Refusal, &RefuseItemViewController::BackToList);
}

void RefuseItemViewController::ViewDidLoad() {
    ui::View* root = RootView();
    SetTitle(Texts::Title());
    app::CommonFiles::AddBackgroundImage(root);
    auto* prompt = new ui::Label(QRectF(20, 74, 280, 24), root);
    prompt->SetFontSize(15, true);
    prompt->SetText(Texts::Prompt());
    const QString titles[] = {Texts::Reason1(), Texts::Reason2(), Texts::Reason3(), Texts::Reason4()};
    // ViewDidLoad can run again on a reloaded view, so the button list is rebuilt from empty
    // instead of being appended to.
    reasons_.clear();
    for (int index = 0; index < 4; ++index) {
        // The rows sit at y 106, 142, 178 and 214, with a 36-point pitch for 30-point buttons.
        auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(20, 106 + index * 36, 280, 30), root);
        button->SetTitle(titles[index], ui::Button::State::Normal);
        button->SetTitleColor(Qt::black, ui::Button::State::Normal);
        button->SetFontSize(15);
        button->SetContentHorizontalAlignment(ui::Button::Alignment::Left);
        reasons_.append(button);
    }
    // This frame overlaps the default button row at 260, so it starts hidden and LayoutForReason
    // moves the buttons down whenever it is shown.
    myText_ = new ui::TextView(QRectF(20, 255, 280, 85), root);
    myText_->SetFontSize(15);
    btRefuse_ = MakeShadedButton(QRectF(20, kButtonsY, 130, 40), Texts::SendTitle(), root);
    btCancel_ = MakeShadedButton(QRectF(170, kButtonsY, 130, 40), app::CommonTexts::Cancel(), root);

    btRefuse_->AddTouchUpInside(app::Guarded(this, [this] { OnRefuse(); }));
    myText_->SetHidden(true);
    marks_.clear();
    for (int index = 0; index < 4; ++index) {
        // Created without a parent; WireReasonButton adds it to its reason button, so x 0 is
        // relative to that button.
        auto* mark = new ui::ImageView(QRectF(0, 5, 19, 19));
        marks_.append(mark);
        WireReasonButton(reasons_[index], mark, index);
    }
    // A view loaded again after a memory warning shows the choice made before.
    if (reasonIndex_ >= 0) marks_[reasonIndex_]->SetImage(Box(true));
    btCancel_->AddTouchUpInside(app::Guarded(this, [this] { BackToItem(); }));
    myText_->SetDelegate(std::make_unique<app::CommonFiles::TextViewDele>());
    app::CommonFiles::AddGrayBorder(myText_);
    // Sets the first enabled state, because a refusal of this order may already be running.
    ShowSending();
    ui::ViewController::ViewDidLoad();
}

// Falls back to an empty order id when no item is set.
app::Intention RefuseItemViewController::Refusal() const {
    return app::Intentions::Refuse(item_ ? item_->OrderId : QString());
}

// Disables Send while IsDeciding reports a decision on this order.
void RefuseItemViewController::ShowSending() {
    // The decision on this order being sent (its refusal, or its accept from the detail or a card), or
    // just made, is answered first.
    if (btRefuse_) btRefuse_->SetEnabled(!IsDeciding(item_ ? item_->OrderId : QString()));
}

void RefuseItemViewController::WireReasonButton(ui::Button* button, ui::ImageView* mark, int index) {
    // Every reason starts unticked.
    mark->SetImage(Box(false));
    button->AddSubview(mark);
    // index is captured by value, so each button reports its own reason.
    button->AddTouchUpInside(app::Guarded(this, [this, index] { OnReason(index); }));
}

void RefuseItemViewController::OnReason(int index) {
    reasonIndex_ = index;
    if (ui::Button* button = reasons_.value(index)) {
        // Missing or released buttons give null, which skips the update. For the typed reason this
        // stripped title is stored but not sent.
        reasonText_ = button->Title(ui::Button::State::Normal).remove(Texts::RemovedCharacter());
    }
    // Clears every tick before setting one, so exactly one reason shows as chosen.
    for (const auto& mark : marks_) {
        if (mark) mark->SetImage(Box(false));
    }
    if (ui::ImageView* mark = marks_.value(index)) mark->SetImage(Box(true));
    LayoutForReason(index == kTypedReason);
}

void RefuseItemViewController::LayoutForReason(bool typed) {
    // Only the top of each frame changes; x and size are kept.
    const double y = typed ? kButtonsTypedY : kButtonsY;
    for (ui::Button* button : {btRefuse_.data(), btCancel_.data()}) {
        if (!button) continue;
        QRectF frame = button->Frame();
        frame.moveTop(y);
        button->SetFrame(frame);
    }
    if (myText_) myText_->SetHidden(!typed);
}

void RefuseItemViewController::ViewDidLayoutSubviews() {
    ui::ViewController::ViewDidLayoutSubviews();
    // Reapplied after the base layout so the buttons match the chosen reason.
    LayoutForReason(reasonIndex_ == kTypedReason);
}

void RefuseItemViewController::OnRefuse() {
    const QString reason = reasonIndex_ == kTypedReason ? myText_->Text() : reasonText_;
    // A whitespace-only reason is rejected. Before any pick, reasonIndex_ is -1 and reasonText_ is
    // empty, so Send shows NoReason.
    if (reason.trimmed().isEmpty()) {
        app::ShowMessage(app::CommonTexts::NoticeTitle(), Texts::NoReason(), app::CommonTexts::Dismiss());
        return;
    }
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(Refusal());
    // An empty mark means the same refusal is already running, so nothing is sent.
    if (!mark) return;
    // Told in any case; the refusal screen showing this order, whichever sent it, goes back to the list.
    service::ServiceManager::Instance().RefuseOrder(
        item_ ? item_->OrderId : QString(), reason,
        app::Answering(std::move(mark), app::Done::UntilLoaded,
                       app::TellResult(app::CommonTexts::NoticeTitle(), Texts::Done(), app::CommonTexts::NoticeTitle())));
}

bool RefuseItemViewController::BackToList() { return ReturnAfterRefusal(this, item_ ? item_->OrderId : QString()); }

void RefuseItemViewController::BackToItem() { ReturnToItem(this, true); }

void RefuseItemViewController::DidReceiveMemoryWarning() {
    // Read before the base handler runs. The ticks are dropped only for a loaded view that is off
    // screen, while reasonIndex_ survives to restore the tick on reload.
    const bool releasing = IsViewLoaded() && !IsVisible();
    ui::ViewController::DidReceiveMemoryWarning();
    if (releasing) marks_.clear();
}

}  // namespace orders
