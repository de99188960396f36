/*
 * Shows the orders of a list in dated sections. Whenever the base list reports a change, the
 * controller regroups its whole item list into section keys and row lists. The data source reads
 * sections, headers and rows back from that grouping through a guarded pointer to the controller.
 * Selecting a row opens the order by its id, and releasing the view drops both the list and the
 * grouping.
 */
#include "orders/SubItemsViewController.h"

#include "app/Intentions.h"
#include "app/LocationHelper.h"
#include "orders/OrderTexts.h"
#include "platform/device/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Style.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::Lists;

// Used for both the row height and the separator line, which is drawn on the row's last point:
// with 50, the line sits at y 49.
constexpr double kRowHeight = 50;

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// ---- SubItemViewDataSource ----

int SubItemViewDataSource::NumberOfSections(ui::TableView* /*tableView*/) {
    // The pointer turns null once the controller is destroyed, so the table then has no sections
    // instead of reading a dead owner.
    return owner_ ? int(owner_->SectionKeys().size()) : 0;
}

QString SubItemViewDataSource::TitleForHeader(ui::TableView* /*tableView*/, int section) {
    return owner_ ? owner_->SectionKeys().value(section) : QString();
}

int SubItemViewDataSource::RowsInSection(ui::TableView* /*tableView*/, int section) {
    if (!owner_) return 0;
    // An out-of-range section gives an empty key, and an unknown key gives an empty list, so the
    // count falls to zero.
    return int(owner_->Groups().value(owner_->SectionKeys().value(section)).size());
}

ui::TableViewCell* SubItemViewDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle, cellId);
        cell->TextLabel()->SetFontSize(13);
        cell->DetailTextLabel()->SetFontSize(13);
        // The line under the row, once per cell.
        auto* line = new ui::ImageView(QRectF(0, kRowHeight - 1, 320, 1), cell->ContentView());
        line->SetImage(device::Bundle::Image(OrderTexts::MainMenu::LineImage()));
    }
    // Set on every pass, reused cells included, unlike the one-time setup inside the branch above.
    cell->DetailTextLabel()->SetTextColor(ui::Style::GrayColor());
    // Without an owner this is an empty record, so the row shows blank texts.
    const service::ItemRecord row = owner_ ? owner_->RowAt(indexPath) : service::ItemRecord();
    cell->TextLabel()->SetText(SubItemsViewController::RowTitle(row));
    cell->DetailTextLabel()->SetText(row.Address);
    cell->ImageView()->SetImage(device::Bundle::Image(SubItemsViewController::IconFor(row.OrderType)));
    return cell;
}

double SubItemViewDataSource::GetHeightForRow(ui::TableView* /*tableView*/, const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

void SubItemViewDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    if (!owner_) return;
    const service::ItemRecord row = owner_->RowAt(indexPath);
    // A place with no row yields an empty record whose id is null, so tapping it opens nothing.
    if (!row.OrderId.isNull()) owner_->OpenItem(row.OrderId);
}

// ---- SubItemsViewController ----

SubItemsViewController::SubItemsViewController(QObject* parent) : OrderListViewController(parent) {}

SubItemsViewController::Grouping SubItemsViewController::GroupItems(const QList<service::ItemRecord>& rows, int mode) {
    Grouping grouping;
    for (const service::ItemRecord& row : rows) {
        const QString key = mode == 2   ? FormatDate(row.Mode2Date)
                            : mode == 4 ? FormatDate(row.Mode4Date)
                                        : QStringLiteral("");
        auto found = grouping.Groups.find(key);
        // A key seen for the first time opens a section at the end, so sections follow first
        // appearance: keys X, Y, X give sections X then Y, with two rows under X.
        if (found == grouping.Groups.end()) {
            grouping.SectionKeys.append(key);
            found = grouping.Groups.insert(key, {});
        }
        found->append(row);
    }
    return grouping;
}

QString SubItemsViewController::RowTitle(const service::ItemRecord& row) {
    // The list title is used only when both parts are blank. With just the name blank, the row
    // still shows the separator followed by the phone.
    if (IsBlank(row.CustomerName) && IsBlank(row.Phone)) return row.ListTitle;
    return row.CustomerName + Texts::NamePhoneSeparator() + row.Phone;
}

QString SubItemsViewController::IconFor(const QString& orderType) {
    if (orderType == service::OrderTypeB) return Texts::Icon1();
    if (orderType == service::OrderTypeA) return Texts::Icon2();
    if (orderType == service::OrderTypeRepair) return Texts::Icon3();
    return Texts::Icon4();
}

service::ItemRecord SubItemsViewController::RowAt(const ui::IndexPath& indexPath) const {
    // An out-of-range section or row falls back to the empty defaults of `value()`, which gives
    // the empty record.
    return grouping_.Groups.value(grouping_.SectionKeys.value(indexPath.section)).value(indexPath.row);
}

void SubItemsViewController::ViewDidLoad() {
    cellId_ = Texts::GroupedCellId();
    grouping_ = Grouping();
    // The cell id and an empty grouping are in place before the base class load runs.
    OrderListViewController::ViewDidLoad();
    app::LocationHelper::Instance().StartUpdating();
}

bool SubItemsViewController::DropsAfter(const app::Intention& intention) const {
    // The screens that accept, change or complete an order refresh the grouped list they return to.
    const QString& order = intention.subject;
    // Each candidate is built with the intention's own subject, so only its kind decides the
    // match.
    return intention == app::Intentions::Accept(order) || intention == app::Intentions::Change(order) ||
           intention == app::Intentions::Complete(order);
}

// Mode 4 and any other mode share this last title.
QString SubItemsViewController::TitleFor(int mode) const {
    if (mode == 1) return Texts::GroupedMode1Title();
    if (mode == 2) return Texts::GroupedMode2Title();
    return Texts::Mode4Title();
}

std::shared_ptr<ui::TableViewSource> SubItemsViewController::MakeSource() {
    return std::make_shared<SubItemViewDataSource>(this);
}

void SubItemsViewController::ItemsChanged() {
    // The grouping is rebuilt from scratch each time. An absent list gives an empty grouping.
    grouping_ = GroupItems(ItemList().value_or(QList<service::ItemRecord>()), ListMode());
}

void SubItemsViewController::ReleasingView() {
    // The list and the grouping are cleared together, so a later table pass finds no sections.
    SetItemList(std::nullopt);
    grouping_ = Grouping();
}

}  // namespace orders
