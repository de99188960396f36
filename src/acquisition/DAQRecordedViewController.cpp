/*
 * Lists the units of one order in a table and opens the chosen unit for editing.
 * DAQRecordedViewController holds the shared order given to SetItem and installs a
 * MyDAQListDataSource, which reads that order through its owner on every call. Row counts, heights
 * and texts therefore follow the order as it is at that moment. RowTitle and RowDetail build each
 * row's two texts, and HeightFor measures those same texts, so row heights match what is shown.
 * Selecting a row pushes the repair screen for repair orders and the entry form otherwise, each
 * with the same order and row index.
 */
#include "acquisition/DAQRecordedViewController.h"

#include "acquisition/AcquisitionTexts.h"
#include "app/AppTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "acquisition/Companion.h"
#include "platform/ui/Style.h"
#include "service/ServiceValues.h"

namespace acquisition {

namespace {

using Texts = AcquisitionTexts::Recorded;
using ListTexts = AcquisitionTexts::RecordLists;
using Captions = app::AppTexts::UnitCaptions;

// Whitespace-only text counts as blank, so a code made of spaces is treated as absent.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A row: its height, more when its texts need it; their font, and the room kept above and below.
constexpr double kRowHeight = 80;
constexpr double kFontSize = 15;
constexpr double kTextPadding = 10;

// Either marker makes the order split; this chooses the second-code caption for rows and is
// required before the companion app is offered.
bool IsSplitProduct(const service::ItemRecord& order) {
    return order.ProductType.contains(service::ProductMarkerA) || order.ProductType.contains(service::ProductMarkerB);
}

// A stored code by its name in `codes` when that list is loaded and knows it; else the code itself.
QString CodeName(const QString& code, const service::PickListModel* codes) {
    const std::optional<QString> name = codes ? codes->FindItem(code) : std::nullopt;
    return name && !IsBlank(*name) ? *name : code;
}

}  // namespace

// ---- MyDAQListDataSource ----

MyDAQListDataSource::MyDAQListDataSource(DAQRecordedViewController* owner) : owner_(owner) {}

QString MyDAQListDataSource::RowTitle(const service::ItemRecord& order, const service::UnitRecord& unit) {
    // A unit without an indoor code gets an empty title, whatever its other fields hold.
    if (IsBlank(unit.InnerCode)) return QStringLiteral("");
    // On a split order, a unit whose first switch is off is captioned as the second code; every
    // other unit gets the first-code caption.
    const QString caption =
        !unit.SwitchState1 && IsSplitProduct(order) ? Captions::SecondCodeCaption() : Captions::FirstCodeCaption();
    QString title = caption + ListTexts::CaptionSeparator() + unit.InnerCode;
    // The second indoor code follows the first after the coordinate separator, and is shown only
    // when it is not blank.
    if (!IsBlank(unit.InnerCode2)) title += app::AppTexts::Location::CoordinateSeparator() + unit.InnerCode2;
    return title;
}

QString MyDAQListDataSource::RowDetail(const service::UnitRecord& unit, const service::PickListModel* itemCodes,
                                       const service::PickListModel* troubleCodes) {
    QString right = QStringLiteral("");
    // The right half is the server code, but an item code overrides it with its pick-list name.
    if (!IsBlank(unit.ServerCode)) right = ListTexts::ServerCodePrefix() + unit.ServerCode;
    if (!IsBlank(unit.ItemText)) right = CodeName(unit.ItemText, itemCodes);
    QString left = QStringLiteral("");
    // The left half shows the outer code only while the first switch is off; a trouble code
    // overrides it with its pick-list name.
    if (!IsBlank(unit.OuterCode) && !unit.SwitchState1) left = Texts::OuterCodePrefix() + unit.OuterCode;
    if (!IsBlank(unit.TroubleText)) left = CodeName(unit.TroubleText, troubleCodes);
    // The separator goes in only when both halves have text, so a lone half never starts with it.
    if (!left.isEmpty() && !right.isEmpty()) right = Texts::DetailSeparator() + right;
    return left + right;
}

// All three conditions must hold: order type B, the companion enabled globally, and a split
// product.
bool MyDAQListDataSource::CanLaunchCompanionApp(const service::ItemRecord& order, bool companionEnabled) {
    return order.OrderType == service::OrderTypeB && companionEnabled && IsSplitProduct(order);
}

bool MyDAQListDataSource::CanLaunchCompanionApp() const {
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order && CanLaunchCompanionApp(*order, app::GlobalData::Instance().CompanionAppEnabled());
}

QString MyDAQListDataSource::LaunchCompanionApp(int row) const {
    const auto order = owner_ ? owner_->Item() : nullptr;
    // Returns the row-gone message when the owner, the order or the row no longer exists; an empty
    // string means the companion was launched.
    if (!order || row < 0 || row >= order->Units.size()) return ListTexts::RowGoneMessage();
    Companion::Launch(*order, order->Units.at(row), app::StoryboardIds::DAQRecorded());
    return QString();
}

int MyDAQListDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    const auto order = owner_ ? owner_->Item() : nullptr;
    // With no order set, the table has no rows.
    return order ? int(order->Units.size()) : 0;
}

double MyDAQListDataSource::HeightFor(const service::ItemRecord& order, int row) {
    // An out-of-range row falls back to the base height.
    if (row < 0 || row >= order.Units.size()) return kRowHeight;
    const service::UnitRecord& unit = order.Units.at(row);
    return ListCompanion::RowHeight(kRowHeight, RowTitle(order, unit),
                                    RowDetail(unit, service::PickListModel::ItemCodeCache(false).get(),
                                              service::PickListModel::TroubleCodeCache(false).get()),
                                    kFontSize, kTextPadding);
}

double MyDAQListDataSource::GetHeightForRow(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order ? HeightFor(*order, indexPath.row) : kRowHeight;
}

ui::TableViewCell* MyDAQListDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    // A cell is reused under the owner's identifier; a new Subtitle cell is made when none is
    // available.
    ui::TableViewCell* cell = tableView->DequeueReusableCell(owner_ ? owner_->CellId() : QString());
    if (!cell) cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle);
    const auto order = owner_ ? owner_->Item() : nullptr;
    if (!order || indexPath.row < 0 || indexPath.row >= order->Units.size()) return cell;
    const service::UnitRecord& unit = order->Units.at(indexPath.row);

    if (CanLaunchCompanionApp()) {
        // The accessory callback holds only a weak reference. A tap after this source is destroyed
        // therefore reports the row as gone instead of reaching a dead source.
        std::weak_ptr<const MyDAQListDataSource> source = weak_from_this();
        ListCompanion::SetCompanionAccessory(cell, indexPath.row, [source](int row) {
            const auto alive = source.lock();
            return alive ? alive->LaunchCompanionApp(row) : ListTexts::RowGoneMessage();
        });
    } else {
        // A reused cell may still carry an earlier companion accessory, so it is cleared here.
        cell->SetAccessoryView(nullptr);
    }
    cell->TextLabel()->SetFont(ui::Style::Font(kFontSize));
    cell->TextLabel()->SetLines(0);
    cell->DetailTextLabel()->SetFont(cell->TextLabel()->Font());
    cell->TextLabel()->SetText(RowTitle(*order, unit));
    cell->DetailTextLabel()->SetText(RowDetail(unit, service::PickListModel::ItemCodeCache(false).get(),
                                               service::PickListModel::TroubleCodeCache(false).get()));
    cell->DetailTextLabel()->SetLines(0);
    return cell;
}

void MyDAQListDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    const auto order = owner_ ? owner_->Item() : nullptr;
    if (!order || indexPath.row < 0 || indexPath.row >= order->Units.size()) return;
    const int row = indexPath.row;
    // Repair orders open on the repair screen. Every other order opens the entry form on this row
    // as an existing unit, with isNew false.
    if (order->OrderType == service::OrderTypeRepair) {
        app::PushRole<app::UnitScreen>(owner_, app::StoryboardIds::Repair(),
                                       [&](app::UnitScreen& repair) { repair.SetItem(order, row); });
    } else {
        app::PushRole<app::UnitEntryScreen>(owner_, app::StoryboardIds::DAQMain(),
                                            [&](app::UnitEntryScreen& form) { form.SetItem(order, false, row); });
    }
}

// ---- DAQRecordedViewController ----

DAQRecordedViewController::DAQRecordedViewController(QObject* parent)
    : ui::TableViewController(ui::TableView::TableStyle::Plain, parent), cellId_(Texts::CellId()) {}

// The order is shared, not copied, so edits made on the screens opened from here show up in this
// list.
void DAQRecordedViewController::SetItem(std::shared_ptr<service::ItemRecord> order) { item_ = std::move(order); }

void DAQRecordedViewController::ViewDidLoad() {
    ui::TableViewController::ViewDidLoad();
    SetTitle(Texts::Title());
    // The factory makes Subtitle cells, the same style GetCell creates when nothing can be reused.
    TableView()->RegisterCellClass(cellId_, [id = cellId_] {
        return new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle, id);
    });
    // The source reaches the order and the cell identifier through this controller on every call.
    TableView()->SetSource(std::make_shared<MyDAQListDataSource>(this));
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
}

void DAQRecordedViewController::ViewWillAppear(bool animated) {
    ui::TableViewController::ViewWillAppear(animated);
    // Units changed on the entry form show their new values.
    TableView()->ReloadData();
}

void DAQRecordedViewController::LookupAndSubmit(const QString& code, const QString& value) {
    // Once the value is handled, the table is reloaded only if the view has been loaded; the
    // callback is wrapped by app::Guarded with this controller.
    ListCompanion::LookupAndSubmit(this, item_, code, value, {}, app::Guarded(this, [this] {
        if (IsViewLoaded()) TableView()->ReloadData();
    }));
}

}  // namespace acquisition
