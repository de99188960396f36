/*
 * Lists an exchange order's lines in a table, one row per line. The source reaches the order
 * through its owner on each call and finds a line's unit by its server key. From these it builds
 * each row's title, detail and height, and either a companion button or a status label colored by
 * the line kind. Selecting a row checks the line kind and unit key, then pushes the entry form for
 * that line. The controller builds the table on load and reloads it on appearing. It passes
 * companion values on to ListCompanion with HoldsUnit as the test, then reloads.
 */
#include "acquisition/ExchangeDAQRecord.h"

#include <algorithm>

#include "acquisition/AcquisitionTexts.h"
#include "acquisition/Companion.h"
#include "app/AppTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "platform/ui/Style.h"
#include "service/ServiceValues.h"

namespace acquisition {

namespace {

using Texts = AcquisitionTexts::Exchange;
using ListTexts = AcquisitionTexts::RecordLists;
using Captions = app::AppTexts::UnitCaptions;

// The status bar and the navigation bar over the top of the screen.
constexpr double kBarsHeight = 64;
// A row's texts: their font, and the room kept above and below.
constexpr double kTextPadding = 12;
// Cells and HeightFor share this font size, so the measured heights match the drawn text.
constexpr double kFontSize = 13;

// Text of only whitespace counts as blank.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The label is 78 by 34; with two lines of 12-point text the longer line kinds fit.
ui::Label* CreateStatusLabel() {
    // Two lines, so that the longer line kinds are read whole.
    auto* label = new ui::Label(QRectF(0, 0, 78, 34));
    label->SetFont(ui::Style::Font(12));
    label->SetLines(2);
    label->SetTextAlignment(ui::Label::Alignment::Center);
    app::CommonFiles::AddGrayBorder(label);
    return label;
}

}  // namespace

// ---- MyExchangeDAQListDataSource ----

MyExchangeDAQListDataSource::MyExchangeDAQListDataSource(ExchangeDAQRecord* owner) : owner_(owner) {}

QString MyExchangeDAQListDataSource::RowTitle(const service::ItemRecord& order, int row) {
    // With three lines row 0 is numbered "1". A single line gets no number, and a row out of range
    // keeps the prefix with an empty title.
    const QString ordinal = order.Lines.size() > 1 ? QString::number(row + 1) : QStringLiteral("");
    const QString title = row >= 0 && row < order.Lines.size() ? order.Lines.at(row).LineTitle : QString();
    return Texts::RowPrefix() + ordinal + ListTexts::CaptionSeparator() + title;
}

QString MyExchangeDAQListDataSource::RowDetail(const service::ItemRecord& order, const service::UnitRecord& unit) {
    QString caption = Captions::FirstCodeCaption();
    // Marker A takes precedence if both markers appear. For marker B the caption follows the
    // unit's first switch, and any other product uses the first caption.
    if (order.ProductType.contains(service::ProductMarkerA)) {
        caption = Captions::SecondCodeCaption();
    } else if (order.ProductType.contains(service::ProductMarkerB)) {
        caption = unit.SwitchState1 ? Captions::FirstCodeCaption() : Captions::SecondCodeCaption();
    }
    const QString separator = ListTexts::CaptionSeparator();
    const std::pair<QString, QString> parts[] = {
        {Texts::SectionAPrefix() + caption + separator, unit.SectionACode1},
        {Texts::ThirdCodePrefix(), unit.SectionACode3},
        {Texts::IndoorPrefix() + caption + separator, unit.InnerCode},
        {Texts::OutdoorPrefix(), unit.OuterCode},
        {ListTexts::ServerCodePrefix(), unit.ServerCode},
    };
    QString detail;
    for (const auto& [prefix, value] : parts) {
        // Blank codes are left out. If only the indoor and server codes are set, the detail holds
        // those two parts, each closed by PartEnd.
        if (!IsBlank(value)) detail += prefix + value + app::AppTexts::PartEnd();
    }
    return Texts::DetailPrefix() + detail.trimmed();
}

MyExchangeDAQListDataSource::StatusLook MyExchangeDAQListDataSource::StatusLookFor(const QString& lineKind) {
    // Kinds A and B get black with rounded corners of 8. An excluded line is gray, and any other
    // kind, including an empty one, is red with a radius of 1.
    if (lineKind == service::LineKindA || lineKind == service::LineKindB) return {Qt::black, 8};
    if (lineKind == service::LineKindExcluded) return {ui::Style::GrayColor(), 1};
    return {Qt::red, 1};
}

double MyExchangeDAQListDataSource::HeightFor(const QString& lineKind) {
    // A tall line starts at 110 points and every other line at 60, before its texts are measured.
    return lineKind == service::LineKindTall ? 110 : 60;
}

double MyExchangeDAQListDataSource::HeightFor(const service::ItemRecord& order, int row) {
    // A row out of range gets the height of an empty kind.
    if (row < 0 || row >= order.Lines.size()) return HeightFor(QString());
    const service::OrderLine& line = order.Lines.at(row);
    const std::optional<int> unit = FindUnitForLine(order, line.LineUnitKey);
    // A line without a found unit is measured with an empty detail, as GetCell shows it.
    return ListCompanion::RowHeight(HeightFor(line.LineKind), RowTitle(order, row),
                                    unit ? RowDetail(order, order.Units.at(*unit)) : QString(), kFontSize, kTextPadding);
}

bool MyExchangeDAQListDataSource::CanLaunchCompanionApp(const service::ItemRecord& order, bool companionEnabled) {
    return companionEnabled && (order.ProductType.contains(service::ProductMarkerA) ||
                                order.ProductType.contains(service::ProductMarkerB));
}

bool MyExchangeDAQListDataSource::OffersCompanion(const service::ItemRecord& order, int row, bool companionEnabled) {
    if (row < 0 || row >= order.Lines.size() || !CanLaunchCompanionApp(order, companionEnabled)) return false;
    const service::OrderLine& line = order.Lines.at(row);
    // The kind must contain LineKindA rather than equal it; a null kind never offers the
    // companion.
    return FindUnitForLine(order, line.LineUnitKey) && !line.LineKind.isNull() && line.LineKind.contains(service::LineKindA);
}

bool MyExchangeDAQListDataSource::HoldsUnit(const service::ItemRecord& order, const service::UnitRecord& unit) {
    if (!IsBlank(unit.LinkedRecordKey)) return true;
    const auto namesUnit = [&unit](const service::OrderLine& line) { return line.LineUnitKey == unit.ServerKey; };
    // A linked record key alone is enough. Otherwise the unit needs a nonblank server key that
    // some line names.
    return !IsBlank(unit.ServerKey) && std::any_of(order.Lines.cbegin(), order.Lines.cend(), namesUnit);
}

std::optional<int> MyExchangeDAQListDataSource::FindUnitForLine(const service::ItemRecord& order, const QString& key) {
    return ListCompanion::FindUnitByServerKey(order, key);
}

bool MyExchangeDAQListDataSource::CanLaunchCompanionApp() const {
    // owner_ is a QPointer, so once the controller is destroyed this yields no order.
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order && CanLaunchCompanionApp(*order, app::GlobalData::Instance().CompanionAppEnabled());
}

const service::OrderLine* MyExchangeDAQListDataSource::LineAt(int row) const {
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order && row >= 0 && row < order->Lines.size() ? &order->Lines.at(row) : nullptr;
}

QString MyExchangeDAQListDataSource::LaunchCompanionApp(int row) const {
    const auto order = owner_ ? owner_->Item() : nullptr;
    const service::OrderLine* line = LineAt(row);
    // order is dereferenced only when a line was found, and LineAt finds one only when the order
    // exists.
    const std::optional<int> unit = line ? FindUnitForLine(*order, line->LineUnitKey) : std::nullopt;
    // Both a row out of range and a line whose unit is not found give the row-gone message.
    if (!unit) return ListTexts::RowGoneMessage();
    Companion::Launch(*order, order->Units.at(*unit), app::StoryboardIds::ExchangeDAQRecord());
    return QString();
}

int MyExchangeDAQListDataSource::NumberOfSections(ui::TableView* /*tableView*/) { return 1; }

QString MyExchangeDAQListDataSource::TitleForHeader(ui::TableView* tableView, int section) {
    // The header shows the number of rows, which is the number of lines.
    return Texts::HeaderText() + QString::number(RowsInSection(tableView, section));
}

int MyExchangeDAQListDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order ? int(order->Lines.size()) : 0;
}

double MyExchangeDAQListDataSource::GetHeightForRow(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    const auto order = owner_ ? owner_->Item() : nullptr;
    return order ? HeightFor(*order, indexPath.row) : HeightFor(QString());
}

ui::TableViewCell* MyExchangeDAQListDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle, cellId);
        cell->TextLabel()->SetFont(ui::Style::Font(kFontSize));
        cell->TextLabel()->SetLines(0);
        cell->DetailTextLabel()->SetFont(ui::Style::Font(kFontSize));
        cell->DetailTextLabel()->SetLines(0);
        cell->SetAccessory(ui::TableViewCell::AccessoryType::DisclosureIndicator);
        cell->SetAccessoryView(CreateStatusLabel());
    }
    const service::OrderLine* line = LineAt(indexPath.row);
    // With no line the cell is returned without being filled.
    if (!line) return cell;
    // owner_ and its order exist here, because LineAt returned a line.
    const service::ItemRecord& order = *owner_->Item();
    const std::optional<int> unit = FindUnitForLine(order, line->LineUnitKey);

    cell->TextLabel()->SetText(RowTitle(order, indexPath.row));
    cell->DetailTextLabel()->SetText(unit ? RowDetail(order, order.Units.at(*unit)) : QStringLiteral(""));

    // Every row sets its accessory afresh: a reused cell never keeps another row's button or label.
    if (OffersCompanion(order, indexPath.row, app::GlobalData::Instance().CompanionAppEnabled())) {
        // The button's callback holds only a weak pointer, so it does not keep the source alive.
        // If the source is gone it returns the row-gone message. weak_from_this works because the
        // controller makes the source with make_shared.
        std::weak_ptr<const MyExchangeDAQListDataSource> source = weak_from_this();
        ListCompanion::SetCompanionAccessory(cell, indexPath.row, [source](int row) {
            const auto alive = source.lock();
            return alive ? alive->LaunchCompanionApp(row) : ListTexts::RowGoneMessage();
        });
        return cell;
    }
    // A reused cell may carry the companion button instead of a label; the cast then fails and a
    // new label replaces it.
    auto* status = qobject_cast<ui::Label*>(cell->AccessoryView());
    if (!status) {
        status = CreateStatusLabel();
        cell->SetAccessoryView(status);
    }
    const StatusLook look = StatusLookFor(line->LineKind);
    status->SetText(line->LineKind);
    status->SetTextColor(look.color);
    status->SetBorder(look.color, 1, look.cornerRadius);
    return cell;
}

void MyExchangeDAQListDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    const service::OrderLine* line = LineAt(indexPath.row);
    if (!line) return;
    // Excluded lines only show a notice and open no form.
    if (line->LineKind == service::LineKindExcluded) {
        app::ShowMessage(app::CommonTexts::NoticeTitle(), Texts::NotToRecordMessage(), app::CommonTexts::Ok());
        return;
    }
    const auto order = owner_->Item();
    // The line's unit is recorded, but the order lists it without the key the line names: a form on it
    // would post it as new.
    if (!IsBlank(line->LineUnitKey) && !FindUnitForLine(*order, line->LineUnitKey)) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), app::AppTexts::UnitRecords::WithoutKey(), app::CommonTexts::Ok());
        return;
    }
    // The row is copied before the form is set up, so the lambda reads a local int.
    const int row = indexPath.row;
    app::PushRole<app::UnitEntryScreen>(owner_, app::StoryboardIds::DAQMain(),
                                        [&](app::UnitEntryScreen& form) { form.SetExchangeItem(order, row); });
}

// ---- ExchangeDAQRecord ----

ExchangeDAQRecord::ExchangeDAQRecord(QObject* parent) : ui::ViewController(parent), cellId_(Texts::CellId()) {}

void ExchangeDAQRecord::SetItem(std::shared_ptr<service::ItemRecord> order) { item_ = std::move(order); }

void ExchangeDAQRecord::ViewDidLoad() {
    SetTitle(Texts::Title());
    ui::View* root = RootView();
    root->SetBackgroundColor(Qt::white);
    const QRectF bounds = root->Bounds();
    // The table starts below the 64-point bars and fills the rest of the root view.
    tableView_ = new ui::TableView(QRectF(0, kBarsHeight, bounds.width(), bounds.height() - kBarsHeight),
                                   ui::TableView::TableStyle::Plain, root);
    tableView_->SetSource(std::make_shared<MyExchangeDAQListDataSource>(this));
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
}

void ExchangeDAQRecord::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    // Reloading on each appearance shows units recorded or changed in the entry form.
    if (tableView_) tableView_->ReloadData();
}

void ExchangeDAQRecord::LookupAndSubmit(const QString& code, const QString& value) {
    // HoldsUnit decides which units the value may go to; the table reload runs through
    // app::Guarded with this controller.
    ListCompanion::LookupAndSubmit(this, item_, code, value, &MyExchangeDAQListDataSource::HoldsUnit,
                                   app::Guarded(this, [this] {
                                       if (tableView_) tableView_->ReloadData();
                                   }));
}

}  // namespace acquisition
