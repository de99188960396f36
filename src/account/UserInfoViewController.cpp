/*
 * Shows who is signed in and a settings table whose rows come from RowsFor and whose taps act by
 * row title. ViewDidLoad builds the labels and the table. BuildSettingsRows fills the table with
 * the rows for nobody, and ShowUserInfo then swaps in the signed-in user's labels and rows and
 * reloads. SettingViewDataSource reads the rows and cell id back from the controller through a
 * QPointer, so a redraw or tap after the controller is gone gives no rows and no action.
 */
#include "account/UserInfoViewController.h"

#include <QDir>

#include "account/AccountTexts.h"
#include "app/AppConfig.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/SignOut.h"
#include "app/StoryboardIds.h"
#include "platform/device/Bundle.h"
#include "platform/device/Documents.h"
#include "platform/device/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"

namespace account {

namespace {

using Texts = AccountTexts::Profile;
using app::CommonTexts;

// A setting that is blank names nobody.
bool Matches(const QString& value, const QString& setting) {
    // Only the emptiness test trims; the comparison itself is exact. A setting of "  " matches
    // nothing, and "u1" matches only a value of exactly "u1".
    return !setting.trimmed().isEmpty() && value == setting;
}

}  // namespace

// ---- SettingViewDataSource ----

SettingViewDataSource::SettingViewDataSource(UserInfoViewController* owner) : owner_(owner) {}

int SettingViewDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    // Zero rows once the controller is gone, so the table asks for no cells then.
    return owner_ ? int(owner_->SettingsRows().size()) : 0;
}

ui::TableViewCell* SettingViewDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    // QList::value gives a default item for a row out of range, so a stale index paints an empty
    // cell instead of reading past the list.
    const app::TableItem item = owner_ ? owner_->SettingsRows().value(indexPath.row) : app::TableItem();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    // A cell is made only when none is queued for reuse under this id. Every field is set below
    // either way, so a reused cell keeps nothing of its old row.
    if (!cell) cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Subtitle, cellId);
    cell->DetailTextLabel()->SetTextColor(ui::Style::GrayColor());
    cell->TextLabel()->SetText(item.Title);
    // A subtitle of only spaces is shown as no text at all.
    cell->DetailTextLabel()->SetText(item.Subtitle.trimmed().isEmpty() ? QString() : item.Subtitle);
    cell->ImageView()->SetImage(item.Icon);
    return cell;
}

void SettingViewDataSource::RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    UserInfoViewController* owner = owner_;
    if (!owner) return;
    // Deselected before acting, so the row is not left highlighted behind a pushed screen or an
    // alert.
    tableView->DeselectRow(indexPath, true);
    const QString title = owner->SettingsRows().value(indexPath.row).Title;
    // Rows are told apart only by their shown title. Two rows with the same text run the first
    // matching branch, and a title matching none does nothing.
    if (title == Texts::SignOutRow()) {
        owner->SignOut();
    } else if (title == Texts::Op40Row()) {
        owner->SendOp40();
    } else if (title == Texts::ChangePasswordRow()) {
        app::PushFromStoryboard(owner, app::StoryboardIds::ChangePassword());
    } else if (title == Texts::AboutRow()) {
        app::PushFromStoryboard(owner, app::StoryboardIds::About());
    } else if (title == Texts::BarcodeRow()) {
        app::PushFromStoryboard(owner, app::StoryboardIds::AppBarcode());
    } else if (title == Texts::FeedbackRow()) {
        app::PushFromStoryboard(owner, app::StoryboardIds::Advice());
    } else if (title == Texts::CacheRow()) {
        owner->AskToClearCache();
    } else if (title == Texts::LocationRow()) {
        owner->ShowLocation();
    }
}

// ---- UserInfoViewController ----

UserInfoViewController::UserInfoViewController(QObject* parent) : ui::ViewController(parent) {
    SetTitle(Texts::Title());
}

void UserInfoViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    ui::View* root = RootView();
    app::CommonFiles::AddBackgroundImage(root);

    // Caption on the left, the value on the right; the values keep their dash while nobody is signed in.
    const auto addLine = [root](double y, const QString& caption) {
        auto* captionLabel = new ui::Label(QRectF(20, y, 90, 26), root);
        captionLabel->SetText(caption);
        captionLabel->SetTextColor(ui::Style::GrayColor());
        auto* value = new ui::Label(QRectF(110, y, 190, 26), root);
        value->SetText(QStringLiteral("-"));
        return value;
    };
    // Lines are 28 points apart from 78 down: user id, user name, store name, then the version
    // line at 162.
    lbUserID_ = addLine(78, Texts::UserIdCaption());
    lbUserName_ = addLine(106, Texts::UserNameCaption());
    lbStoreName_ = addLine(134, Texts::StoreNameCaption());
    lbVersion_ = new ui::Label(QRectF(20, 162, 280, 26), root);
    lbVersion_->SetTextColor(ui::Style::GrayColor());
    // The button shares the version line, on its right side, and ShowUserInfo hides it each time
    // it runs.
    btAddTest_ = new ui::Button(ui::Button::Type::System, QRectF(220, 162, 80, 26), root);

    const double top = 196;
    // The table fills from 196 down to the screen's bottom; on a screen 568 high it is 372 tall.
    tableView_ = new ui::TableView(QRectF(0, top, 320, device::Screen::MainBounds().height() - top),
                                   ui::TableView::TableStyle::Plain, root);

    // The rows and the source must exist before ShowUserInfo, whose ReloadData redraws through
    // them.
    BuildSettingsRows();
    ShowUserInfo();
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
}

void UserInfoViewController::BuildSettingsRows() {
    cellId_ = Texts::CellId();
    // The table starts with the rows for nobody; ShowUserInfo replaces them when someone is signed
    // in.
    settingsRows_ = RowsFor(std::nullopt, QString(), QString());
    source_ = std::make_shared<SettingViewDataSource>(this);
    tableView_->SetSource(source_);
}

void UserInfoViewController::ShowUserInfo() {
    btAddTest_->SetHidden(true);
    const service::ServiceManager& manager = service::ServiceManager::Instance();
    const std::optional<service::UserRecord>& user = manager.CurrentUser();
    if (manager.IsSignedIn()) {
        // Signed in but with no user record: returns at once, leaving the dashes, the rows for
        // nobody and the version label as they were.
        if (!user) return;
        lbUserID_->SetText(user->UserId);
        lbUserName_->SetText(user->UserName);
        lbStoreName_->SetText(user->StoreName);
        // Example: with Op40UserId equal to this user's id and a blank location store name, the
        // list is the six fixed rows plus the test row.
        settingsRows_ = RowsFor(user, app::AppConfig::Op40UserId(), app::AppConfig::LocationStoreName());
        tableView_->ReloadData();
    }
    lbVersion_->SetText(Texts::VersionPrefix() + device::Bundle::Version());
}

QList<app::TableItem> UserInfoViewController::RowsFor(const std::optional<service::UserRecord>& user,
                                                      const QString& op40UserId, const QString& locationStoreName) {
    QList<app::TableItem> rows;
    // The six fixed rows always come first and in this order, each with no subtitle and no icon.
    for (const QString& title : {Texts::SignOutRow(), Texts::ChangePasswordRow(), Texts::AboutRow(),
                                 Texts::BarcodeRow(), Texts::FeedbackRow(), Texts::CacheRow()}) {
        rows << app::TableItem{title, QString(), QImage()};
    }
    if (!user) return rows;
    // When both conditional rows are added, the test row precedes the location row, for eight rows
    // at most.
    if (Matches(user->UserId, op40UserId)) rows << app::TableItem{Texts::Op40Row(), QString(), QImage()};
    if (Matches(user->StoreName, locationStoreName)) rows << app::TableItem{Texts::LocationRow(), QString(), QImage()};
    return rows;
}

void UserInfoViewController::SignOut() {
    app::SignOut();
    // Returns to the root of the navigation stack after signing out. Without a navigation
    // controller, only the sign-out happens.
    if (ui::NavigationController* navigation = NavigationController()) navigation->PopToRootViewController(true);
}

void UserInfoViewController::SendOp40() {
    // The row can still be tapped while the request runs, here or on the profile opened again, but a tap
    // then only says so.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(app::Intentions::TestRequest());
    // A null mark means the same request is already running; StartOrTell has already told the
    // technician.
    if (!mark) return;
    // Only told: the answer changes nothing on the screen, which may be gone by then.
    service::ServiceManager::Instance().Op40(
        app::Ending(std::move(mark), app::TellResult(CommonTexts::SuccessTitle(), Texts::Op40Done(),
                                                     CommonTexts::FailureTitle(), CommonTexts::Dismiss())));
}

QString UserInfoViewController::CacheSizeMessage(qint64 bytes) {
    const qint64 megabytes = bytes / 1048576;
    // Example: 3,670,016 bytes gives 3 megabytes and (3584 % 1024) = 512 kilobytes left over. Both
    // figures are truncated, not rounded.
    const qint64 kilobytes = (bytes / 1024) % 1024;
    return Texts::CacheSizeFirst() + QString::number(megabytes) + Texts::CacheSizeSecond() +
           QString::number(kilobytes) + Texts::CacheSizeThird();
}

void UserInfoViewController::AskToClearCache() {
    // The size is measured on each tap, before asking, so the question reports what is there at
    // that moment.
    const qint64 total = device::Documents::TotalSize(device::Documents::Directory());
    // The same confirm text serves as the title and the button. The clearing is bound to this
    // controller through app::Guarded.
    app::ShowQuestion(CommonTexts::Confirm(), CacheSizeMessage(total), CommonTexts::Confirm(),
                      app::Guarded(this, [this] { ClearCache(); }));
}

void UserInfoViewController::ClearCache() {
    const QString documents = device::Documents::Directory();
    QStringList remaining;
    // On failure, remaining is filled with what could not be removed; the alert names one entry
    // from it.
    if (device::Documents::Clear(documents, &remaining)) {
        app::ShowMessage(CommonTexts::Confirm(), Texts::CacheCleared(), CommonTexts::Confirm());
        return;
    }
    // Folders come before their contents: the last one left is what held the clearing back.
    const QString stuck = remaining.isEmpty() ? documents : QDir(documents).relativeFilePath(remaining.constLast());
    app::ShowMessage(CommonTexts::FailureTitle(), Texts::CacheNotCleared() + stuck, CommonTexts::Confirm());
}

void UserInfoViewController::ShowLocation() {
    app::LocationHelper& helper = app::LocationHelper::Instance();
    // The message uses the location the helper holds right after the updates are started, which
    // may date from before this start.
    helper.StartUpdating();
    const service::LocationInfo& location = helper.CurrentLocation();
    app::ShowMessage(Texts::LocationTitle(),
                     location.Address + Texts::LocationFirst() + app::LocationHelper::CoordinateText(location.Longitude) +
                         Texts::LocationSecond() + app::LocationHelper::CoordinateText(location.Latitude) +
                         Texts::LocationThird(),
                     CommonTexts::Confirm());
}

}  // namespace account
