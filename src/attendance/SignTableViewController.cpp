/*
 * Runs the attendance menu's three rows and the check-in and check-out requests they start. A tap
 * on a check row, unless its request is running, may first ask to sign again, then shows the
 * location confirmation and starts location updates. Choosing send there sends a copy of the
 * current location under a running-request mark; the answer reaches TakeAnswer through
 * FollowAnswers, which marks the row done and returns to the main menu, or resets it to not done.
 * RunningRequests' change signal reloads the table so a running row shows the in-progress text.
 */
#include "attendance/SignTableViewController.h"

#include "app/AppTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/StoryboardIds.h"
#include "attendance/AttendanceTexts.h"
#include "platform/device/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "service/ServiceManager.h"

namespace attendance {

namespace {

using Texts = AttendanceTexts::Menu;
using app::CommonTexts;

}  // namespace

// ---- MySignDataSource ----

MySignDataSource::MySignDataSource(SignTableViewController* owner) : owner_(owner) {}

// The callback holds only a weak reference, so an address resolved after the source is gone is
// dropped; one arriving with no confirmation showing is dropped too.
void MySignDataSource::ListenForLocations() {
    app::LocationHelper::Instance().SetLocationResolved(
        owner_, [weak = weak_from_this()](const service::LocationInfo& location) {
            const auto self = weak.lock();
            if (self && self->confirmAlert_) self->confirmAlert_->SetMessage(location.Address);
        });
}

// Always three rows, matching RowIndex: check in, check out, report.
int MySignDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) { return 3; }

ui::TableViewCell* MySignDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    const QString cellId = owner_ ? owner_->CellId() : QString();
    const app::TableItem item = owner_ ? owner_->Rows().value(indexPath.row) : app::TableItem();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    if (!cell) cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Value1, cellId);
    cell->TextLabel()->SetText(item.Title);
    // ShownState puts the in-progress text over the stored state while the row's request runs.
    cell->DetailTextLabel()->SetText(owner_ ? owner_->ShownState(indexPath.row) : item.Subtitle);
    return cell;
}

void MySignDataSource::RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    SignTableViewController* owner = owner_;
    if (!owner) return;
    tableView->DeselectRow(indexPath, true);
    const int row = indexPath.row;
    // The report row opens regardless of any running request.
    if (row == SignTableViewController::ReportRow) {
        app::PushFromStoryboard(owner, app::StoryboardIds::SignReport());
        return;
    }
    // A row being sent, from here or from this menu opened before, reads so and takes no tap.
    if (owner->IsSending(row)) return;
    // Only a row whose stored state is the done text asks first; a row still on the placeholder
    // goes straight to confirmation.
    if (owner->Rows().value(row).Subtitle == Texts::Done()) {
        app::ShowQuestion(CommonTexts::NoticeTitle(), Texts::SignAgainQuestion(), Texts::SignAgainButton(),
                          app::Guarded(owner, [weak = weak_from_this(), row] {
                              const auto self = weak.lock();
                              if (!self) return;
                              self->ConfirmSign(row);
                              app::LocationHelper::Instance().StartUpdating();
                          }));
        return;
    }
    ConfirmSign(row);
    // Location updates start after the confirmation is shown, so a resolved address can fill its
    // message.
    app::LocationHelper::Instance().StartUpdating();
}

void MySignDataSource::ConfirmSign(int row) {
    SignTableViewController* owner = owner_;
    if (!owner) return;
    // Each call replaces the kept confirmation, so the address goes to the newest one.
    confirmAlert_ = app::LocationHelper::Instance().ShowSendConfirm(
        app::Guarded(owner, [weak = weak_from_this(), row](int index) {
            if (const auto self = weak.lock()) self->OnSignChoice(row, index);
        }));
}

void MySignDataSource::OnSignChoice(int row, int index) {
    SignTableViewController* owner = owner_;
    if (!owner) return;
    app::LocationHelper& helper = app::LocationHelper::Instance();
    // Index 1 sends, index 2 refreshes the location and asks again; any other index does nothing.
    if (index == 1) {
        // Without a location the confirmation is shown again instead of sending.
        if (!helper.HasLocation()) {
            ConfirmSign(row);
            return;
        }
        const bool checkIn = row == SignTableViewController::CheckInRow;
        app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(SignTableViewController::IntentionOf(row));
        // No mark from StartOrTell means nothing is sent for this row.
        if (!mark) return;
        // The location is fixed here, so later updates do not change what is sent.
        const service::LocationInfo copy = helper.CopyLocation();
        // A failure is told; a success is shown by the attendance menu on the window (its row reads done and
        // it returns to the main menu), whichever menu sent it, or told when there is none.
        auto done = app::Answering(
            std::move(mark), app::Done::Now, app::TellFailure(CommonTexts::FailureTitle(), CommonTexts::Dismiss()),
            app::TellSuccess(CommonTexts::SuccessTitle(), checkIn ? Texts::CheckedIn() : Texts::CheckedOut()));
        service::ServiceManager& manager = service::ServiceManager::Instance();
        if (checkIn) manager.CheckIn(copy, std::move(done));
        else manager.CheckOut(copy, std::move(done));
    } else if (index == 2) {
        helper.StartUpdating();
        ConfirmSign(row);
    }
}

// ---- SignTableViewController ----

SignTableViewController::SignTableViewController(QObject* parent)
    : ui::ViewController(parent),
      cellId_(Texts::CellId()),
      rows_{app::TableItem{Texts::CheckInTitle(), Texts::Placeholder(), QImage()},
            app::TableItem{Texts::CheckOutTitle(), Texts::Placeholder(), QImage()},
            app::TableItem{Texts::ReportTitle(), QStringLiteral(""), QImage()}} {
    SetTitle(Texts::Title());
    // Answers are followed from construction, before any view exists.
    app::FollowAnswers(this, [this](const app::Intention& intention, const app::Answer& answer) {
        return TakeAnswer(intention, answer);
    });
}

void SignTableViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    ui::View* root = RootView();
    app::CommonFiles::AddBackgroundImage(root);
    const double top = 64;
    myTable_ = new ui::TableView(QRectF(0, top, 320, device::Screen::MainBounds().height() - top),
                                 ui::TableView::TableStyle::Plain, root);
    // A second ViewDidLoad reuses the source and its location listener instead of making another.
    if (!source_) {
        source_ = std::make_shared<MySignDataSource>(this);
        source_->ListenForLocations();
    }
    myTable_->SetSource(source_);
    // The rows read as being sent while their request runs, whichever menu sent it.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this,
            [this](const app::Intention& intention) {
                if (myTable_ && (intention == IntentionOf(CheckInRow) || intention == IntentionOf(CheckOutRow))) {
                    myTable_->ReloadData();
                }
            });
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
}

// Reloading on each appearance shows states changed while another screen was on top.
void SignTableViewController::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    if (myTable_) myTable_->ReloadData();
}

// Note the argument order: the check-out flag comes first.
void SignTableViewController::SetSignState(bool checkedOut, bool checkedIn) {
    rows_[CheckInRow].Subtitle = checkedIn ? Texts::Done() : Texts::NotDone();
    rows_[CheckOutRow].Subtitle = checkedOut ? Texts::Done() : Texts::NotDone();
    if (myTable_) myTable_->ReloadData();
}

void SignTableViewController::SetRowState(int row, const QString& subtitle) {
    // Rows outside 0..2 are ignored.
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].Subtitle = subtitle;
    if (myTable_) myTable_->ReloadData();
}

void SignTableViewController::OnSigned(int row) {
    SetRowState(row, Texts::Done());
    ReturnToMenu(row == CheckInRow);
}

// The first matching row decides: a failure resets it to not done and returns false; a success
// goes through OnSigned and returns true; other intentions return false.
bool SignTableViewController::TakeAnswer(const app::Intention& intention, const app::Answer& answer) {
    for (const int row : {CheckInRow, CheckOutRow}) {
        if (!(intention == IntentionOf(row))) continue;
        if (!answer.ok) {
            SetRowState(row, Texts::NotDone());
            return false;
        }
        OnSigned(row);
        return true;
    }
    return false;
}

app::Intention SignTableViewController::IntentionOf(int row) {
    // Any row other than CheckInRow, the report row included, maps to check-out; IsSending checks
    // the row before asking.
    return row == CheckInRow ? app::Intentions::CheckIn() : app::Intentions::CheckOut();
}

bool SignTableViewController::IsSending(int row) const {
    return (row == CheckInRow || row == CheckOutRow) && app::RunningRequests::Instance().IsRunning(IntentionOf(row));
}

QString SignTableViewController::ShownState(int row) const {
    return IsSending(row) ? Texts::InProgress() : rows_.value(row).Subtitle;
}

// Example: with the stack main menu, attendance menu, report, here is 1 and the main menu is
// popped to; at index 0 nothing happens.
void SignTableViewController::ReturnToMenu(bool isCheckIn) {
    ui::NavigationController* navigation = NavigationController();
    if (!navigation) return;
    // The screen below this one, wherever this one stands: a report opened above it changes nothing.
    const QList<ui::ViewController*> stack = navigation->ViewControllers();
    const qsizetype here = stack.indexOf(this);
    if (here < 1) return;
    ui::ViewController* below = stack.at(here - 1);
    auto* menu = dynamic_cast<app::SignFlagScreen*>(below);
    // Both the flag role and the main menu identifier must hold; otherwise the menu stays.
    if (!menu || !app::IsOfIdentifier(app::StoryboardIds::MainMenu(), below)) return;
    menu->SetSignFlag(isCheckIn);
    app::PopTo(this, below);
}

}  // namespace attendance
