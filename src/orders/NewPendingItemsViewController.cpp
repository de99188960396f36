/*
 * New orders are shown as cards: the controller extends OrderListViewController and supplies the
 * title per mode, the cell id, the table source and which finished intentions drop a row. Each
 * MyPendingCell builds its views once and is refilled by the source for each order it shows. Its
 * accept and refuse buttons follow app::RunningRequests, and the controller applies
 * ShowAcceptState again to the cards in the table whenever RunningRequests emits Changed. Accept
 * goes through a confirmation and then AcceptOrder, which starts a request mark; refuse pushes the
 * refusal screen with a copy of the order.
 */
#include "orders/NewPendingItemsViewController.h"

#include <memory>

#include "app/CommonTexts.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/PhoneAlert.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/ActionReturn.h"
#include "orders/OrderTexts.h"
#include "orders/ShadedButton.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::Lists;

// Leaves room for the 160-high card, which is placed 8 down.
constexpr double kCardRowHeight = 175;

}  // namespace

// ---- MyPendingCell ----

MyPendingCell::MyPendingCell(const QString& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::CellStyle::Default, reuseIdentifier) {
    // The views are built before wiring, because the wiring uses the button pointers.
    BuildCell();
    WireButtons();
}

void MyPendingCell::BuildCell() {
    SetBackgroundColor(Qt::transparent);
    SetSelectionStyle(Selection::None);
    // Every subview of the card is placed inside it and clipped to its rounded border.
    auto* card = new ui::View(QRectF(8, 8, 300, 160), ContentView());
    card->SetBackgroundColor(Qt::white);
    card->SetBorder(ui::Style::LightGrayColor(), 1, 8);
    card->SetClipsToBounds(true);

    const auto label = [card](const QRectF& frame) {
        auto* made = new ui::Label(frame, card);
        made->SetFontSize(14);
        return made;
    };
    const auto linkButton = [card](const QRectF& frame) {
        auto* made = new ui::Button(ui::Button::Type::Custom, frame, card);
        made->SetFontSize(14);
        made->SetTitleColor(ui::Style::TintColor(), ui::Button::State::Normal);
        return made;
    };
    statusIcon_ = new ui::ImageView(QRectF(8, 15, 51, 30), card);
    nameLabel_ = label(QRectF(70, 8, 200, 25));
    phoneButton_ = linkButton(QRectF(70, 28, 200, 25));
    phoneButton_->SetContentHorizontalAlignment(ui::Button::Alignment::Left);
    addressLabel_ = label(QRectF(10, 53, 280, 40));
    addressLabel_->SetLines(0);
    openButton_ = linkButton(QRectF(0, 92, 100, 25));
    openButton_->SetTitle(Texts::OpenTitle(), ui::Button::State::Normal);
    timeLabel_ = label(QRectF(110, 92, 200, 25));
    acceptButton_ = MakeShadedButton(QRectF(10, 123, 130, 27), Texts::AcceptTitle(), card);
    refuseButton_ = MakeShadedButton(QRectF(160, 123, 130, 27), Texts::RefuseTitle(), card);
}

void MyPendingCell::WireButtons() {
    phoneButton_->AddTouchUpInside([this] { OnPhoneTapped(); });
    openButton_->AddTouchUpInside([this] { OnOpenTapped(); });
    acceptButton_->AddTouchUpInside([this] { OnAcceptTapped(); });
    refuseButton_->AddTouchUpInside([this] { OnRefuseTapped(); });
}

void MyPendingCell::SetOwner(NewPendingItemsViewController* owner) {
    // GetCell calls this on every use, and a reused card keeps its first owner; once that owner is
    // destroyed the QPointer is null and a new owner is taken.
    if (!owner_) owner_ = owner;
}

void MyPendingCell::FillCell(const service::ItemRecord& item) {
    item_ = item;
    statusIcon_->SetImage(device::Bundle::Image(NewPendingItemsViewController::IconFor(item.OrderType)));
    nameLabel_->SetText(Texts::NamePrefix() + item.CustomerName);
    phoneButton_->SetTitle(Texts::PhonePrefix() + item.Phone, ui::Button::State::Normal);
    addressLabel_->SetText(Texts::AddressPrefix() + item.Address);
    timeLabel_->SetText(Texts::TimePrefix() + OrderListViewController::FormatDate(item.Mode2Date));
    // Recomputed on every fill, so a card reused for another order shows that order's button
    // state.
    ShowAcceptState();
}

void MyPendingCell::ShowAcceptState() {
    const bool deciding = IsDeciding(item_.OrderId);
    acceptButton_->SetEnabled(!deciding);
    refuseButton_->SetEnabled(!deciding);
}

void MyPendingCell::OnPhoneTapped() {
    app::ShowPhoneAlert(item_.Phone);
}

void MyPendingCell::OnOpenTapped() {
    if (owner_) owner_->OpenItem(item_.OrderId);
}

void MyPendingCell::OnAcceptTapped() {
    // The card may show another order by the time the technician answers.
    const QString orderId = item_.OrderId;
    app::ShowQuestion(app::CommonTexts::AlertTitle(), OrderTexts::Actions::AcceptQuestion(), app::CommonTexts::Confirm(),
                      [owner = owner_, orderId] {
                          if (owner) owner->AcceptOrder(orderId);
                      });
}

void MyPendingCell::OnRefuseTapped() {
    if (!owner_) return;
    // The refusal screen gets its own copy of the order, independent of the card's item_, which
    // changes when the card is reused.
    auto order = std::make_shared<service::ItemRecord>(item_);
    app::PushRole<app::OrderScreen>(owner_, app::StoryboardIds::RefuseItem(),
                                    [&](app::OrderScreen& refusal) { refusal.SetItem(order); });
}

// ---- MyPedingItemViewDataSource ----

int MyPedingItemViewDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    // No rows while the owner is gone or no list is loaded.
    return owner_ && owner_->ItemList() ? int(owner_->ItemList()->size()) : 0;
}

ui::TableViewCell* MyPedingItemViewDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    // qobject_cast gives null for anything other than a MyPendingCell, and a new card is then
    // made.
    auto* cell = qobject_cast<MyPendingCell*>(tableView->DequeueReusableCell(owner_ ? owner_->CellId() : QString()));
    if (!cell) cell = new MyPendingCell(owner_ ? owner_->CellId() : QString());
    cell->SetOwner(owner_);
    // QList::value gives a default record for a row outside the list.
    if (owner_ && owner_->ItemList()) cell->FillCell(owner_->ItemList()->value(indexPath.row));
    return cell;
}

double MyPedingItemViewDataSource::GetHeightForRow(ui::TableView* /*tableView*/, const ui::IndexPath& /*indexPath*/) {
    return kCardRowHeight;
}

void MyPedingItemViewDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    if (!owner_ || !owner_->ItemList()) return;
    const service::ItemRecord row = owner_->ItemList()->value(indexPath.row);
    // Only these order types open on a row tap; the card's open button opens any of them.
    if (NewPendingItemsViewController::OpensOnSelection(row.OrderType)) owner_->OpenItem(row.OrderId);
}

// ---- NewPendingItemsViewController ----

NewPendingItemsViewController::NewPendingItemsViewController(QObject* parent) : OrderListViewController(parent) {
    // With this as the context object, the connection ends when the controller is destroyed.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowAcceptStates(); });
}

bool NewPendingItemsViewController::OpensOnSelection(const QString& orderType) {
    return orderType == service::OrderTypeB || orderType == service::OrderTypeA ||
           orderType == service::OrderTypeExchange;
}

QString NewPendingItemsViewController::IconFor(const QString& orderType) {
    if (orderType == service::OrderTypeB) return Texts::Icon1();
    if (orderType == service::OrderTypeA) return Texts::Icon2();
    // Every other type, including exchange orders, gets the fourth icon.
    return Texts::Icon4();
}

void NewPendingItemsViewController::ViewDidLoad() {
    // The id is set before the base load runs, so it is ready for anything that load uses.
    cellId_ = Texts::PendingCellId();
    OrderListViewController::ViewDidLoad();
    // The factory captures a copy of the id, not the controller.
    const QString cellId = cellId_;
    TableView()->RegisterCellClass(cellId_, [cellId] { return new MyPendingCell(cellId); });
}

bool NewPendingItemsViewController::DropsAfter(const app::Intention& intention) const {
    // Accepted or refused, an order is no longer new.
    return intention == app::Intentions::Accept(intention.subject) || intention == app::Intentions::Refuse(intention.subject);
}

QString NewPendingItemsViewController::TitleFor(int mode) const {
    // Modes 1 and 2 have their own titles; any other mode gets the mode-4 title.
    if (mode == 1) return Texts::PendingMode1Title();
    if (mode == 2) return Texts::PendingMode2Title();
    return Texts::Mode4Title();
}

std::shared_ptr<ui::TableViewSource> NewPendingItemsViewController::MakeSource() {
    return std::make_shared<MyPedingItemViewDataSource>(this);
}

void NewPendingItemsViewController::AcceptOrder(const QString& orderId) {
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(app::Intentions::Accept(orderId));
    // An empty mark means no request is started for this order.
    if (!mark) return;
    // The mark is moved into the reply handler.
    service::ServiceManager::Instance().AcceptOrder(orderId, AcceptReply(std::move(mark)));
}

void NewPendingItemsViewController::ShowAcceptStates() {
    ui::TableView* table = TableView();
    if (!table) return;
    // Only section 0 is walked; qobject_cast skips rows without a card.
    for (int row = 0; row < table->NumberOfRowsInSection(0); ++row) {
        if (auto* card = qobject_cast<MyPendingCell*>(table->CellAt({0, row}))) card->ShowAcceptState();
    }
}

}  // namespace orders
