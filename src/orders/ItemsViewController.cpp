/*
 * The order submenu fills three fixed rows (new orders, list 2, list 4) in ViewDidLoad and hands
 * them to MyCustomDataSource, which reads them back through the owner's Rows() and CellId() to
 * count, draw and route taps. Counts come from the service's work summary, requested each time the
 * view appears and when the refresh button is tapped. OnSummaryLoaded writes the counts into the
 * row subtitles and reloads the table. refreshRequested_ links RefreshCounters to the reply
 * handler, so the refreshed notice follows a refresh tap and not an automatic load.
 */
#include "orders/ItemsViewController.h"

#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/StoryboardIds.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "orders/OrderTexts.h"
#include "platform/device/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::Submenu;

}  // namespace

// ---- MyCustomDataSource ----

MyCustomDataSource::MyCustomDataSource(ItemsViewController* owner) : owner_(owner) {}

int MyCustomDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    // owner_ is a QPointer, so it turns null once the controller is destroyed, and the table then
    // reports no rows.
    return owner_ ? int(owner_->Rows().size()) : 0;
}

ui::TableViewCell* MyCustomDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    if (!cell) {
        // A cell is built only when none can be reused for the id; style and disclosure arrow are
        // set once here, while the texts and icon below are set on every call.
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Value1, cellId);
        cell->SetAccessory(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    // QList::value gives a default TableItem for a row outside rows_, so such a row shows empty
    // texts instead of failing.
    const app::TableItem item = owner_ ? owner_->Rows().value(indexPath.row) : app::TableItem();
    cell->TextLabel()->SetText(item.Title);
    cell->DetailTextLabel()->SetText(item.Subtitle);
    cell->ImageView()->SetImage(item.Icon);
    return cell;
}

void MyCustomDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    if (!owner_) return;
    const bool newOrders = indexPath.row == 0;
    // Row 0 gives mode 1 on the new-pending storyboard, row 1 gives mode 2, and any other row (row
    // 2 here) gives mode 4; the last two both open SubItems.
    const int mode = newOrders ? 1 : indexPath.row == 1 ? 2 : 4;
    app::PushRole<app::ListModeScreen>(
        owner_, newOrders ? app::StoryboardIds::NewPendingItems() : app::StoryboardIds::SubItems(),
        [mode](app::ListModeScreen& list) { list.SetListMode(mode); });
}

// ---- ItemsViewController ----

ItemsViewController::ItemsViewController(QObject* parent) : ui::TableViewController(ui::TableView::TableStyle::Plain, parent) {}

void ItemsViewController::ViewDidLoad() {
    ui::TableViewController::ViewDidLoad();
    const QImage ordersIcon = device::Bundle::Image(OrderTexts::MainMenu::WorkOrdersIcon());
    // The row order matters: OnSummaryLoaded writes counts by index in the order NewCount,
    // Mode2Count, Mode4Count, and RowSelected maps the index to a list mode.
    rows_ = {
        app::TableItem{Texts::NewOrdersTitle(), QStringLiteral(""), ordersIcon},
        app::TableItem{Texts::List2Title(), QStringLiteral(""), device::Bundle::Image(Texts::List2Icon())},
        app::TableItem{Texts::List4Title(), QStringLiteral(""), device::Bundle::Image(Texts::List4Icon())},
    };
    cellId_ = Texts::CellId();
    // The source keeps this controller and reads rows_ on each call, so later subtitle changes
    // show after ReloadData without a new source.
    TableView()->SetSource(std::make_shared<MyCustomDataSource>(this));

    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    auto* refresh = new ui::BarButtonItem(OrderTexts::RefreshTitle(), ui::BarButtonItem::Style::Done,
                                          app::Guarded(this, [this] { RefreshCounters(); }));
    refresh->SetTintColor(Qt::white);
    NavigationItem()->SetRightBarButtonItem(refresh);
}

void ItemsViewController::ViewWillAppear(bool animated) { ui::TableViewController::ViewWillAppear(animated); }

void ItemsViewController::ViewDidAppear(bool animated) {
    ui::TableViewController::ViewDidAppear(animated);
    // Counts are fetched again on every appearance, including a return from one of the lists.
    LoadCounters();
}

void ItemsViewController::DidReceiveMemoryWarning() { ui::TableViewController::DidReceiveMemoryWarning(); }

void ItemsViewController::RefreshCounters() {
    LoadCounters();
    // The flag tells the next successful summary reply to show the refreshed notice.
    refreshRequested_ = true;
}

void ItemsViewController::LoadCounters() {
    service::ServiceManager::Instance().GetWorkSummary(
        app::Guarded(this, [this](const service::WorkSummary& summary) { OnSummaryLoaded(summary); }));
}

void ItemsViewController::OnSummaryLoaded(const service::WorkSummary& summary) {
    if (summary.Success) {
        const int counts[] = {summary.NewCount, summary.Mode2Count, summary.Mode4Count};
        // The loop is bounded by both rows_ and the three counts; with rows_ empty nothing is
        // written.
        for (int row = 0; row < rows_.size() && row < 3; ++row) rows_[row].Subtitle = QString::number(counts[row]);
        if (IsViewLoaded()) TableView()->ReloadData();
        if (refreshRequested_) {
            (new ui::AlertView(app::CommonTexts::NoticeTitle(), Texts::RefreshedMessage(), app::CommonTexts::Ok()))->Show();
            // Cleared so that later automatic loads stay silent; a failed reply leaves it set, so
            // the notice waits for the next successful one.
            refreshRequested_ = false;
        }
    } else if (summary.Message.contains(service::SignInExpiredMarker)) {
        // Silent here: the main menu asks for a new sign-in when it is shown again.
        service::ServiceManager::Instance().Logout();
    } else {
        (new ui::AlertView(app::CommonTexts::FailureTitle(), summary.Message, app::CommonTexts::Dismiss()))->Show();
    }
}

}  // namespace orders
