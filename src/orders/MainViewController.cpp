/*
 * The root screen builds a header with user, store and date labels and a fixed, non-scrolling
 * two-row table whose MainFormViewSource reads rows and the latest summary from this controller.
 * On load it starts the version check. On each appearance it pushes sign-in when nobody is signed
 * in, adds the return button once a return URL exists, requests the work summary and refreshes the
 * labels. The summary reply fills the row subtitles and is kept in summary_ for the attendance
 * row, where SetSignFlag later marks flags. A memory warning while hidden drops all view-tied
 * state, so the next load rebuilds it.
 */
#include "orders/MainViewController.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/HandOff.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/StoryboardIds.h"
#include "app/Navigation.h"
#include "orders/OrderTexts.h"
#include "platform/device/Application.h"
#include "platform/device/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::MainMenu;

// Makes an image view inside parent with the frame and shows the bundle image named by file; the
// caller may ignore the returned view.
ui::ImageView* AddImage(ui::View* parent, const QRectF& frame, const QString& file) {
    auto* image = new ui::ImageView(frame, parent);
    image->SetImage(device::Bundle::Image(file));
    return image;
}

}  // namespace

// ---- MainFormViewSource ----

MainFormViewSource::MainFormViewSource(MainViewController* owner, int baseRowHeight)
    : owner_(owner), baseRowHeight_(baseRowHeight) {}

int MainFormViewSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return owner_ ? int(owner_->Rows().size()) : 0;
}

// With the base of 60, row 0 is 74 high and row 1 is 60; the extra 14 is the 8-high top band plus
// the 6-high bottom band placed in Decorate.
double MainFormViewSource::GetHeightForRow(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    // The first row carries a band above and below it.
    return indexPath.row == 0 ? baseRowHeight_ + 14 : baseRowHeight_;
}

ui::TableViewCell* MainFormViewSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const app::TableItem item = owner_ ? owner_->Rows().value(indexPath.row) : app::TableItem();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(owner_ ? owner_->CellId() : QString());
    // Decoration, title and icon are applied only when a cell is first made; a reused cell keeps
    // what it was made with, and only the subtitle below is refreshed each time.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle, owner_ ? owner_->CellId() : QString());
        cell->DetailTextLabel()->SetTextColor(ui::Style::GrayColor());
        Decorate(cell, indexPath.row);
        cell->TextLabel()->SetText(item.Title);
        cell->ImageView()->SetImage(item.Icon);
    }
    cell->DetailTextLabel()->SetText(item.Subtitle);
    return cell;
}

void MainFormViewSource::Decorate(ui::TableViewCell* cell, int row) const {
    ui::View* content = cell->ContentView();
    const double base = baseRowHeight_;
    // d pushes row 0's content down by the 8-high top band.
    const double d = row == 0 ? 8 : 0;
    // The arrow only shows the way; the row itself takes the tap.
    auto* arrow = new ui::Button(ui::Button::Type::Custom, QRectF(330 - base, d + base / 4, base / 2, base / 2), content);
    arrow->SetImage(device::Bundle::Image(Texts::ArrowImage()), ui::Button::State::Normal);
    if (row == 0) {
        AddImage(content, QRectF(0, 0, 320, 8), Texts::BandImage());
        // The bottom band starts at 60 + 8 = 68 and is 6 high, so it ends at 74, the height of row
        // 0.
        AddImage(content, QRectF(0, base + 8, 320, 6), Texts::BandImage());
    }
    // Rows 0 and 1 get a top line; every row gets a bottom line at base + d.
    if (row == 0 || row == 1) AddImage(content, QRectF(0, d, 320, 1), Texts::LineImage());
    AddImage(content, QRectF(0, base + d, 320, 1), Texts::LineImage());
}

void MainFormViewSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    MainViewController* owner = owner_;
    if (!owner) return;
    // Taps are matched by row title, not by index.
    const QString title = owner->Rows().value(indexPath.row).Title;
    if (title == Texts::AttendanceTitle()) {
        const std::optional<service::WorkSummary>& summary = owner->Summary();
        // Before the first summary reply the attendance screen cannot open; a notice is shown.
        if (!summary) {
            app::ShowMessage(app::CommonTexts::NoticeTitle(), Texts::NoSummary(), app::CommonTexts::Confirm());
            return;
        }
        const bool checkedOut = summary->CheckedOut;
        const bool checkedIn = summary->CheckedIn;
        app::PushRole<app::SignStateScreen>(owner, app::StoryboardIds::Attendance(), [&](app::SignStateScreen& attendance) {
            attendance.SetSignState(checkedOut, checkedIn);
        });
    } else if (title == Texts::WorkOrdersTitle()) {
        app::PushFromStoryboard(owner, app::StoryboardIds::OrderSubmenu());
    }
}

// ---- MainViewController ----

MainViewController::MainViewController(QObject* parent) : ui::ViewController(parent) {}

void MainViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    cellId_ = Texts::CellId();
    // The version check runs once per view load, not on each appearance.
    service::ServiceManager::Instance().GetAppVersion(app::Guarded(
        this, [this](bool ok, const QString& message, bool newerAvailable, bool updateRequired, const QString& url) {
            OnVersionChecked(ok, message, newerAvailable, updateRequired, url);
        }));
    BuildMenu();
    BuildTable();
    app::CommonFiles::AddBackgroundImage(RootView());
}

void MainViewController::BuildMenu() {
    auto* header = new ui::View(QRectF(0, 0, 320, 300));
    // Each header line is a centered, full-width label 30 high at the given y.
    const auto addLine = [header](double y, double fontSize, bool bold) {
        auto* label = new ui::Label(QRectF(0, y, 320, 30), header);
        label->SetTextAlignment(ui::Label::Alignment::Center);
        label->SetFontSize(fontSize, bold);
        return label;
    };
    userLabel_ = addLine(80, 20, true);
    storeLabel_ = addLine(115, 16, false);
    dateLabel_ = addLine(150, 15, false);
    RootView()->AddSubview(header);

    rows_ = {
        app::TableItem{Texts::AttendanceTitle(), Texts::AttendanceSubtitle(), device::Bundle::Image(Texts::AttendanceIcon())},
        app::TableItem{Texts::WorkOrdersTitle(), QStringLiteral(""), device::Bundle::Image(Texts::WorkOrdersIcon())},
    };
}

void MainViewController::BuildTable() {
    // The table starts at y 192 and is 140 high, room for the 74 and 60 rows.
    auto* table = new ui::TableView(QRectF(0, 192, 320, 140), ui::TableView::TableStyle::Plain);
    table->SetSeparatorStyle(ui::TableView::Separator::None);
    table->SetScrollEnabled(false);
    RootView()->AddSubview(table);
    // The source is kept in source_ so that a memory warning can release it together with the
    // table.
    source_ = std::make_shared<MainFormViewSource>(this, 60);
    table->SetSource(source_);
    table_ = table;

    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    NavigationItem()->SetRightBarButtonItem(
        new ui::BarButtonItem(device::Bundle::Image(Texts::ProfileButtonImage()), ui::BarButtonItem::Style::Done,
                              app::Guarded(this, [this] { OpenProfile(); })));
}

void MainViewController::ViewDidAppear(bool animated) {
    ui::ViewController::ViewDidAppear(animated);
    ShowSignInIfNeeded();
    LoadCounters();
    // The labels and the date change only while a user is signed in; otherwise they keep their
    // previous text.
    if (const auto& user = service::ServiceManager::Instance().CurrentUser()) {
        if (userLabel_) userLabel_->SetText(user->UserName + Texts::NameSuffix());
        if (storeLabel_) storeLabel_->SetText(Texts::StorePrefix() + user->StoreName);
        ShowDate();
    }
}

void MainViewController::DidReceiveMemoryWarning() {
    // Read before the base call, which may release the view and change IsViewLoaded.
    const bool releasing = IsViewLoaded() && !IsVisible();
    ui::ViewController::DidReceiveMemoryWarning();
    if (!releasing) return;
    // The view goes with the base call, and the table and labels inside it; the next load rebuilds all.
    rows_.clear();
    table_.clear();
    source_.reset();
    summary_.reset();
    returnButton_.clear();
    userLabel_.clear();
    storeLabel_.clear();
    dateLabel_.clear();
}

void MainViewController::ShowSignInIfNeeded() {
    if (!service::ServiceManager::Instance().IsSignedIn()) {
        app::PushFromStoryboard(this, app::StoryboardIds::SignIn());
    }
    // The returnButton_ check keeps later appearances from adding a second button; the QPointer
    // turns null if the button is destroyed, which allows a new one.
    if (!app::GlobalData::Instance().ReturnUrl().trimmed().isEmpty() && !returnButton_) {
        returnButton_ = new ui::BarButtonItem(device::Bundle::Image(Texts::ReturnButtonImage()),
                                              ui::BarButtonItem::Style::Done,
                                              app::Guarded(this, [this] { OnReturnButton(); }));
        NavigationItem()->SetLeftBarButtonItem(returnButton_);
    }
}

void MainViewController::SetSignFlag(bool checkedIn) {
    // Before the first reply there is no summary, and the call does nothing.
    if (!summary_) return;
    (checkedIn ? summary_->CheckedIn : summary_->CheckedOut) = true;
}

void MainViewController::LoadCounters() {
    service::ServiceManager& manager = service::ServiceManager::Instance();
    // No request is sent while signed out.
    if (!manager.IsSignedIn()) return;
    manager.GetWorkSummary(app::Guarded(this, [this](const service::WorkSummary& summary) { OnSummaryLoaded(summary); }));
}

void MainViewController::ShowDate() {
    if (!dateLabel_) return;
    const QDateTime now = QDateTime::currentDateTime();
    // Qt numbers weekdays 1 for Monday to 7 for Sunday, the same numbering dayName takes.
    const QString weekday = QLocale(Texts::DateCulture()).dayName(now.date().dayOfWeek(), QLocale::LongFormat);
    const QString text = now.toString(Texts::DatePattern1()) + weekday + now.toString(Texts::DatePattern2());
    // With an empty weekday name the label keeps its previous text.
    if (!weekday.isEmpty()) dateLabel_->SetText(text);
}

void MainViewController::OnVersionChecked(bool ok, const QString& message, bool newerAvailable, bool updateRequired,
                                          const QString& downloadUrl) {
    app::GlobalData& data = app::GlobalData::Instance();
    // When the check succeeds with neither flag set, nothing is shown and GlobalData is left
    // unchanged.
    if (!ok) {
        app::ShowMessage(Texts::VersionFailedTitle(), message, app::CommonTexts::Confirm());
    } else if (updateRequired) {
        auto* alert = new ui::AlertView(Texts::UpdateRequiredTitle(), message, Texts::UpdateRequiredButton());
        alert->SetClickedHandler([downloadUrl](int) { app::OpenAddress(downloadUrl); });
        alert->Show();
        // A required update is recorded with its URL and message, and the required flag is set.
        data.SetUpdateUrl(downloadUrl);
        data.SetUpdateMessage(message);
        data.SetUpdateRequired(true);
    } else if (newerAvailable) {
        // An offered update records the message and URL but leaves the required flag untouched.
        data.SetUpdateMessage(message);
        data.SetUpdateUrl(downloadUrl);
        app::ShowQuestion(Texts::UpdateOfferedTitle(), message, Texts::UpdateOfferedButton(),
                          [downloadUrl] { app::OpenAddress(downloadUrl); }, Texts::UpdateOfferedCancel());
    }
}

QString MainViewController::AttendanceText(const service::WorkSummary& summary) {
    // Neither flag gives NotCheckedIn, only check-out gives CheckedOutOnly, only check-in gives
    // CheckedInOnly, and both give an empty subtitle.
    if (!summary.CheckedIn && !summary.CheckedOut) return Texts::NotCheckedIn();
    if (!summary.CheckedIn) return Texts::CheckedOutOnly();
    if (!summary.CheckedOut) return Texts::CheckedInOnly();
    return QStringLiteral("");
}

QString MainViewController::OrdersText(const service::WorkSummary& summary) {
    // Zero counts are left out: NewCount 3 and Mode2Count 2 give "3", the new suffix, the
    // separator, "2" and the list-2 suffix; both zero give an empty subtitle.
    QString text = QStringLiteral("");
    if (summary.NewCount > 0) text += QString::number(summary.NewCount) + Texts::NewOrdersSuffix();
    if (summary.Mode2Count > 0) {
        if (!text.isEmpty()) text += Texts::CountSeparator();
        text += QString::number(summary.Mode2Count) + Texts::List2Suffix();
    }
    return text;
}

void MainViewController::OnSummaryLoaded(const service::WorkSummary& summary) {
    // Every reply is kept, failed ones too, so Summary() is set after any reply.
    summary_ = summary;
    if (summary.Success) {
        // The rows are gone while a memory warning has released the view; the next load starts afresh.
        if (rows_.size() >= 2) {
            rows_[0].Subtitle = AttendanceText(summary);
            rows_[1].Subtitle = OrdersText(summary);
        }
        if (table_) table_->ReloadData();
    } else if (summary.Message.contains(service::SignInExpiredMarker)) {
        service::ServiceManager::Instance().Logout();
        // The sign-in screen is pushed right away instead of waiting for the next appearance.
        ShowSignInIfNeeded();
    } else {
        app::ShowMessage(app::CommonTexts::FailureTitle(), summary.Message, app::CommonTexts::Dismiss());
    }
}

void MainViewController::OnReturnButton() {
    // The caller's opener may also end in failure after it started: said the same way, once.
    const auto returnFailed = [] {
        app::ShowMessage(Texts::ReturnFailedTitle(), Texts::ReturnFailedMessage(), app::CommonTexts::Confirm());
    };
    if (!device::Application::Instance().OpenUrl(app::GlobalData::Instance().ReturnUrl(), returnFailed)) returnFailed();
}

void MainViewController::OpenProfile() { app::PushFromStoryboard(this, app::StoryboardIds::Profile()); }

}  // namespace orders
