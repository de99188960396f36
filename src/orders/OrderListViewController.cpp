/*
 * Base of the order lists. On each appearance LoadItems fetches the list for `listMode_` and notes
 * the RunningRequests stamp first. OnItemsLoaded then removes orders that a dropping action
 * finished on since that stamp, refreshes the summary labels, calls ItemsChanged and reloads the
 * table. Independently, answers followed in the constructor remove an order through RefreshList as
 * soon as a dropping action succeeds. The data members are always updated, while the QPointer
 * outlets are touched only while they are set.
 */
#include "orders/OrderListViewController.h"

#include <QLocale>

#include "app/AppTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/StoryboardIds.h"
#include "orders/OrderTexts.h"
#include "platform/device/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::Lists;

// Under the navigation bar: the two summary lines, then the table to the bottom of the screen.
constexpr double kTop = 64;
// 114: the labels sit at 68 and 89 with height 21, so the second ends at 110 and the table starts
// 4 points below it.
constexpr double kTableTop = kTop + 50;
// The table's height on 480-point screens.
constexpr double kShortTableHeight = 340;

}  // namespace

OrderListViewController::OrderListViewController(QObject* parent) : ui::ViewController(parent) {
    // Registered once per controller; the lambda passes on TakeAnswer's result unchanged.
    app::FollowAnswers(this, [this](const app::Intention& intention, const app::Answer& answer) {
        return TakeAnswer(intention, answer);
    });
}

OrderListViewController::Summary OrderListViewController::SummaryOf(const QList<service::ItemRecord>& rows,
                                                                    bool countRepair) {
    // A row counts for the first type it equals, in this order.
    const QLatin1String types[] = {service::OrderTypeA, service::OrderTypeB, service::OrderTypeExchange,
                                   service::OrderTypeRepair};
    // Without repair counting, repair rows still count in the total but match no type, so they add
    // no detail part.
    const int typeCount = countRepair ? 4 : 3;
    qsizetype counts[4] = {0, 0, 0, 0};
    for (const service::ItemRecord& row : rows) {
        // Example: rows of types B, A, B and repair with `countRepair` false give counts {1, 2, 0,
        // 0}, the total "Total: 4 orders" and the detail "Express 2", separator, "Installation 1".
        for (int type = 0; type < typeCount; ++type) {
            if (row.OrderType == types[type]) {
                ++counts[type];
                break;
            }
        }
    }

    Summary summary;
    summary.Total = Texts::TotalPrefix() + QString::number(rows.size()) + Texts::TotalSuffix();
    summary.Detail = QStringLiteral("");
    const auto addPart = [&](const QString& prefix, qsizetype count) {
        // Types with no rows leave no part, so the detail is empty when no row matches a type.
        if (count < 1) return;
        // The separator goes only between parts, never before the first.
        if (!summary.Detail.isEmpty()) summary.Detail += app::AppTexts::Location::CoordinateSeparator();
        summary.Detail += prefix + QString::number(count) + Texts::CountSuffix();
    };
    addPart(Texts::TypeBPrefix(), counts[1]);
    addPart(Texts::TypeAPrefix(), counts[0]);
    addPart(Texts::ExchangePrefix(), counts[2]);
    if (countRepair) addPart(Texts::RepairPrefix(), counts[3]);
    return summary;
}

QString OrderListViewController::FormatDate(const QDateTime& date) {
    if (!date.isValid()) return QStringLiteral("");
    // The service may send an offset of its own: the technician reads the time of the phone's zone.
    return QLocale::system().toString(date.toLocalTime(), Texts::DatePattern());
}

void OrderListViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    itemList_ = QList<service::ItemRecord>();

    ui::View* root = RootView();
    // Falls back to 320 while the root view has no width yet. The height comes from the screen
    // bounds instead.
    const double width = root->Frame().width() > 0 ? root->Frame().width() : 320;
    const double height = device::Screen::MainBounds().height();
    lbSum_ = new ui::Label(QRectF(10, kTop + 4, width - 20, 21), root);
    lbSum_->SetFontSize(15, true);
    lbDetail_ = new ui::Label(QRectF(10, kTop + 25, width - 20, 21), root);
    lbDetail_->SetFontSize(13);
    // The table reaches from 114 to the bottom of the screen.
    tableView_ = new ui::TableView(QRectF(0, kTableTop, width, height - kTableTop), ui::TableView::TableStyle::Plain);
    root->AddSubview(tableView_);

    source_ = MakeSource();
    tableView_->SetSource(source_);
    tableView_->SetSeparatorStyle(ui::TableView::Separator::None);
    // Gives screens pushed from this list an empty-titled back button.
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    app::CommonFiles::AddBackgroundImage(tableView_);
    app::CommonFiles::AddBackgroundImage(root);
}

void OrderListViewController::ViewWillAppear(bool animated) {
    // Reloads on every appearance, before the base handler runs.
    LoadItems(listMode_);
    ui::ViewController::ViewWillAppear(animated);
}

void OrderListViewController::ViewDidLayoutSubviews() {
    ui::ViewController::ViewDidLayoutSubviews();
    // On every layout pass with screen class 0, the height set at view load is replaced by
    // kShortTableHeight.
    if (tableView_ && app::GlobalData::Instance().GetScreenClass() == 0) {
        QRectF frame = tableView_->Frame();
        frame.setHeight(kShortTableHeight);
        tableView_->SetFrame(frame);
    }
}

void OrderListViewController::DidReceiveMemoryWarning() {
    // Decided before the base call, which may release the view. ReleasingView therefore still sees
    // it loaded, and the source is dropped only afterwards; MakeSource builds a new one at the
    // next view load.
    const bool releasing = IsViewLoaded() && !IsVisible();
    if (releasing) ReleasingView();
    ui::ViewController::DidReceiveMemoryWarning();
    if (releasing) source_.reset();
}

void OrderListViewController::LoadItems(int mode) {
    SetTitle(TitleFor(mode));
    // Taken before the request starts, so an action that succeeds while the request runs is still
    // caught.
    const quint64 stamp = app::RunningRequests::Instance().Stamp();
    auto callback = app::Guarded(this, [this, stamp](bool ok, const QString& message,
                                                    const std::optional<QList<service::ItemRecord>>& orders) {
        OnItemsLoaded(ok, message, orders, stamp);
    });
    service::ServiceManager& manager = service::ServiceManager::Instance();
    switch (mode) {
        case 1: manager.ListNewOrders(callback); break;
        case 2: manager.ListOrdersMode2(callback); break;
        case 4: manager.ListOrdersMode4(callback); break;
        // Any other mode only sets the title; no request is made.
        default: break;
    }
}

void OrderListViewController::OnItemsLoaded(bool ok, const QString& message,
                                            const std::optional<QList<service::ItemRecord>>& orders, quint64 stamp) {
    // On failure the earlier rows and the views stay as they were.
    if (!ok) {
        app::ShowMessage(app::CommonTexts::FailureTitle(), message, app::CommonTexts::Dismiss());
        return;
    }
    // An absent reply list counts as an empty one.
    QList<service::ItemRecord> rows = orders.value_or(QList<service::ItemRecord>());
    app::RunningRequests& running = app::RunningRequests::Instance();
    // Dropped rows are removed first, so only the rows kept are marked loaded under the load's
    // stamp.
    rows.removeIf([&](const service::ItemRecord& row) { return DroppedSince(row.OrderId, stamp); });
    for (const service::ItemRecord& row : std::as_const(rows)) running.Loaded(row.OrderId, stamp);
    ShowSummary(rows);
    itemList_ = rows;
    ItemsChanged();
    ReloadTable();
}

bool OrderListViewController::DroppedSince(const QString& orderId, quint64 stamp) const {
    const app::RunningRequests& running = app::RunningRequests::Instance();
    // Only the four intentions listed here can drop an order, and only when the subclass's
    // DropsAfter says so.
    for (const app::Intention& action : {app::Intentions::Accept(orderId), app::Intentions::Refuse(orderId),
                                         app::Intentions::Change(orderId), app::Intentions::Complete(orderId)}) {
        if (DropsAfter(action) && running.IsDoneSince(action, stamp)) return true;
    }
    return false;
}

bool OrderListViewController::TakeAnswer(const app::Intention& intention, const app::Answer& answer) {
    // Failed answers and intentions that do not drop the order leave the list alone and return
    // false.
    if (!answer.ok || !DropsAfter(intention)) return false;
    RefreshList(intention.subject);
    return app::IsTop(this);
}

void OrderListViewController::RefreshList(const QString& orderId) {
    // While the list is absent there is nothing to remove.
    if (!itemList_) return;
    itemList_->removeIf([&](const service::ItemRecord& row) { return row.OrderId == orderId; });
    ShowSummary(itemList_);
    ItemsChanged();
    ReloadTable();
}

void OrderListViewController::ShowSummary(const std::optional<QList<service::ItemRecord>>& rows) {
    // Skips silently while the list is absent or the labels are released; the data is updated
    // anyway.
    if (!rows || !lbSum_ || !lbDetail_) return;
    const Summary summary = SummaryOf(*rows, CountsRepair());
    lbSum_->SetText(summary.Total);
    lbDetail_->SetText(summary.Detail);
}

void OrderListViewController::ReloadTable() {
    if (tableView_) tableView_->ReloadData();
}

void OrderListViewController::OpenItem(const QString& orderId) {
    app::PushRole<app::OrderIdScreen>(this, app::StoryboardIds::ItemInstall(),
                                      [&](app::OrderIdScreen& detail) { detail.SetItemId(orderId); });
}

}  // namespace orders
