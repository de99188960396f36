// The order detail's action bar: the status rules, accept, arrival, refuse, change, record, the unit check
// before completion, completion, and the way back to the list.
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/StoryboardIds.h"
#include "orders/ActionReturn.h"
#include "orders/ItemInstallViewController.h"
#include "orders/OrderTexts.h"
#include "platform/device/Bundle.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace orders {

namespace {

using Texts = OrderTexts::Actions;
using app::CommonTexts;
using LocationTexts = app::AppTexts::Location;
using Captions = app::AppTexts::UnitCaptions;

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

using app::Intentions;

app::RunningRequests& Running() { return app::RunningRequests::Instance(); }

// Keeps a title off the edges of the bar's buttons, which sit side by side.
constexpr double kTitleInset = 4;

// An absent code differs from a present one, even an empty one.
bool CodesDiffer(const QString& a, const QString& b) { return a.isNull() != b.isNull() || a != b; }

// What the unit check asks for, by the caption the screen that records it shows, so that the technician
// finds it there: the repair screen for a repair-record order, else the entry form, whose code rows each
// carry their photograph. The repair screen has no second indoor code and no old unit's codes.
struct CheckedCaptions {
    QString innerCode2, outerCode, sectionCode2, sectionCode3, photo1, photo3;
};

CheckedCaptions CaptionsFor(const service::ItemRecord& item, const service::UnitRecord& unit, bool split) {
    CheckedCaptions captions;
    captions.innerCode2 = captions.sectionCode2 = Captions::EntryCodeCaption(1);
    captions.outerCode = captions.sectionCode3 = captions.photo3 = Captions::EntryCodeCaption(2);
    captions.photo1 = split && unit.SwitchState1 ? Captions::EntrySingleCodeCaption() : Captions::EntryCodeCaption(0);
    if (item.OrderType == service::OrderTypeRepairRecord) {
        using Repair = OrderTexts::Repair;
        captions.outerCode = Repair::OuterCodeCaption();
        captions.photo1 = Repair::PhotoCaptions().value(0);
        captions.photo3 = Repair::PhotoCaptions().value(2);
    }
    return captions;
}

}  // namespace

int KindCodes::FromText(const QString& statusText) {
    if (statusText == service::StatusText1) return 1;
    if (statusText == service::StatusText2) return 2;
    if (statusText == service::StatusText3) return 2;
    if (statusText == service::StatusText4) return 3;
    if (statusText == service::StatusText5) return 4;
    if (statusText == service::StatusText6) return 5;
    return 6;
}

// ---- The bar ----

void ItemInstallViewController::BuildActionBar() {
    const int offset = app::GlobalData::Instance().GetLayoutOffset();
    actionBar_ = new ui::View(QRectF(0, 430 + offset, 320, 146));
    actionBar_->SetBackgroundColor(Qt::white);
    RootView()->AddSubview(actionBar_);
    btnAccept_ = CreateActionButton(Texts::Accept(), 0, 2);
    btnRefuse_ = CreateActionButton(Texts::Refuse(), 1, 2);
    btnArrive_ = CreateActionButton(LocationTexts::ArriveTitle(), 0, 4);
    btnRecord_ = CreateActionButton(Texts::Record(), 1, 4);
    btnComplete_ = CreateActionButton(Texts::Complete(), 2, 4);
    btnChange_ = CreateActionButton(Texts::Change(), 3, 4);
}

ui::Button* ItemInstallViewController::CreateActionButton(const QString& title, int index, int count) {
    const int width = 320 / (count == 0 ? 4 : count);
    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(index * width, 0, width, 50));
    button->SetTitle(title, ui::Button::State::Normal);
    button->SetFontSize(14);
    button->SetTitleColor(Qt::white, ui::Button::State::Normal);
    // A title with the done prefix stays whole in a quarter of the bar.
    button->SetAdjustsFontSizeToFitWidth(true);
    button->SetContentEdgeInsets(QMarginsF(kTitleInset, 0, kTitleInset, 0));
    button->SetBackgroundImage(device::Bundle::Image(app::AppTexts::ButtonBackgroundImage()), ui::Button::State::Normal);
    actionBar_->AddSubview(button);
    button->SetHidden(true);  // after adding: a view added is shown
    return button;
}

void ItemInstallViewController::SetButtonEnabled(ui::Button* button, bool enabled) {
    button->SetEnabled(enabled);
    const QString image = enabled ? app::AppTexts::ButtonBackgroundImage() : Texts::DisabledButtonImage();
    button->SetBackgroundImage(device::Bundle::Image(image), ui::Button::State::Normal);
}

void ItemInstallViewController::WireActionButtons() {
    btnAccept_->AddTouchUpInside(app::Guarded(this, [this] { OnAcceptButton(); }));
    btnRefuse_->AddTouchUpInside(app::Guarded(this, [this] { OnRefuseButton(); }));
    btnChange_->AddTouchUpInside(app::Guarded(this, [this] { OnChangeButton(); }));
    btnRecord_->AddTouchUpInside(app::Guarded(this, [this] { OnRecordButton(); }));
    btnComplete_->AddTouchUpInside(app::Guarded(this, [this] { OnCompleteButton(); }));
    btnArrive_->AddTouchUpInside(app::Guarded(this, [this] { OnArriveButton(); }));
    // The helper drops the receiver with this screen.
    app::LocationHelper::Instance().SetLocationResolved(this, [this](const service::LocationInfo& location) {
        if (arrivalAlert_) arrivalAlert_->SetMessage(location.Address);
    });
}

ItemInstallViewController::ActionRules ItemInstallViewController::StatusRules(
    int statusCode, const service::ItemRecord* item, const std::optional<service::UserRecord>& user,
    bool matchDiffered) {
    ActionRules rules;
    const bool arrived = item && !IsBlank(item->ArrivalText);
    switch (statusCode) {
        case 1:
            rules.accept.shown = rules.refuse.shown = true;
            break;
        case 2:
        case 5:
            rules.arrive = {true, !arrived, false};
            rules.record = {true, arrived, false};
            rules.complete = {true, item && item->CanComplete, false};
            // Enabled again after a change request was answered; the match rule below still holds.
            rules.change = {true, true, false};
            break;
        case 4:
            rules.arrive = rules.record = rules.complete = rules.change = {true, false, false};
            break;
        default:
            break;
    }
    rules.matchDiffers = matchDiffered;
    if (item) {
        if (CodesDiffer(item->MatchCode, user ? user->MatchCode : QString())) rules.matchDiffers = true;
        rules.arriveTitle = (arrived ? Texts::DonePrefix() : QString()) + LocationTexts::ArriveTitle();
        rules.completeTitle = (statusCode == 4 ? Texts::DonePrefix() : QString()) + Texts::Complete();
    }
    if (rules.matchDiffers) rules.complete.matchDisabled = rules.change.matchDisabled = true;
    return rules;
}

void ItemInstallViewController::ApplyStatus() {
    if (!btnAccept_) return;
    const ActionRules rules = StatusRules(statusCode_, item_.get(), service::ServiceManager::Instance().CurrentUser(),
                                          matchDiffers_);
    matchDiffers_ = rules.matchDiffers;
    const auto apply = [](ui::Button* button, const ButtonRule& rule) {
        button->SetHidden(!rule.shown);
        if (rule.enabled) SetButtonEnabled(button, *rule.enabled);
        if (rule.matchDisabled) button->SetEnabled(false);
    };
    apply(btnAccept_, rules.accept);
    apply(btnRefuse_, rules.refuse);
    apply(btnArrive_, rules.arrive);
    apply(btnRecord_, rules.record);
    apply(btnComplete_, rules.complete);
    apply(btnChange_, rules.change);
    if (!rules.arriveTitle.isNull()) btnArrive_->SetTitle(rules.arriveTitle, ui::Button::State::Normal);
    if (!rules.completeTitle.isNull()) btnComplete_->SetTitle(rules.completeTitle, ui::Button::State::Normal);
    ApplyRunning();
}

void ItemInstallViewController::ApplyRunning() {
    if (!btnAccept_ || IsBlank(itemId_)) return;
    // Sent from here, from a card, the refusal screen or an earlier showing of this order: the bar reads
    // them alike. Accept and refusal are one decision.
    if (IsDeciding(itemId_)) {
        btnAccept_->SetEnabled(false);
        btnRefuse_->SetEnabled(false);
    } else if (statusCode_ == 1) {
        btnAccept_->SetEnabled(true);
        btnRefuse_->SetEnabled(true);
    }
    const app::Intention arrival = Intentions::Arrive(itemId_);
    if (Running().IsRunning(arrival)) {
        btnArrive_->SetTitle(Texts::Reporting(), ui::Button::State::Disabled);
        btnArrive_->SetEnabled(false);
    } else if (Running().IsDone(arrival)) {
        btnArrive_->SetTitle(Texts::Reported(), ui::Button::State::Disabled);
        btnArrive_->SetEnabled(false);
    } else if (btnArrive_->Title(ui::Button::State::Disabled) == Texts::Reporting()) {
        btnArrive_->SetTitle(QString(), ui::Button::State::Disabled);  // it failed: nothing was reported
    }
    // Complete stays enabled while a completion is sent (a tap says so), but not once it is done.
    if (Running().IsDone(Intentions::Complete(itemId_))) btnComplete_->SetEnabled(false);
}

bool ItemInstallViewController::TakeAnswer(const app::Intention& intention, const app::Answer& answer) {
    if (!answer.ok || IsBlank(itemId_) || intention.subject != itemId_) return false;
    // Accepted or completed from here: back to the list, as this screen does after sending either. Under
    // another screen (the code entry) that screen takes it.
    if (intention == Intentions::Accept(itemId_) || intention == Intentions::Complete(itemId_)) {
        if (!app::IsTop(this)) return false;
        BackToList();
        return true;
    }
    // Reported, refused or changed: what it did shows once the order is loaded again (on coming back, the
    // showing loads it).
    if (intention == Intentions::Arrive(itemId_) || intention == Intentions::Refuse(itemId_) ||
        intention == Intentions::Change(itemId_)) {
        if (!IsVisible()) return false;
        Load(itemId_, LoadKind::AfterAction);
        return true;
    }
    return false;
}

bool ItemInstallViewController::ShouldPerformSegue(const QString& /*identifier*/, const QObject* sender) {
    if (!item_) {
        app::ShowMessage(CommonTexts::NoticeTitle(), Texts::NotLoaded(), CommonTexts::Dismiss());
        return false;
    }
    if (sender && sender == btnArrive_.data() && !IsBlank(item_->ArrivalText)) {
        app::ShowMessage(CommonTexts::NoticeTitle(), Texts::AlreadyArrived(), CommonTexts::Dismiss());
        return false;
    }
    return true;
}

// ---- Accept ----

void ItemInstallViewController::OnAcceptButton() {
    app::ShowQuestion(CommonTexts::AlertTitle(), Texts::AcceptQuestion(), CommonTexts::Confirm(), app::Guarded(this, [this] {
        app::RequestMark mark = Running().StartOrTell(Intentions::Accept(itemId_));
        if (!mark) return;
        service::ServiceManager::Instance().AcceptOrder(itemId_, AcceptReply(std::move(mark)));
    }));
}

// ---- Screens opened with the order ----

void ItemInstallViewController::OpenWithItem(const QString& identifier) {
    if (!NavigationController() || !item_) return;
    app::PushRole<app::OrderScreen>(this, identifier, [this](app::OrderScreen& screen) { screen.SetItem(item_); });
}

void ItemInstallViewController::OnRefuseButton() { OpenWithItem(app::StoryboardIds::RefuseItem()); }

void ItemInstallViewController::OnChangeButton() { OpenWithItem(app::StoryboardIds::ChangeItem()); }

void ItemInstallViewController::OnRecordButton() {
    if (!item_) return;
    if (item_->OrderType == service::OrderTypeExchange) {
        OpenWithItem(app::StoryboardIds::ExchangeDAQRecord());
    } else if (item_->OrderType == service::OrderTypeRepairRecord) {
        OpenWithItem(app::StoryboardIds::Repair());  // a new repair record
    } else {
        OpenWithItem(app::StoryboardIds::DAQSum());
    }
}

// ---- Arrival ----

void ItemInstallViewController::OnArriveButton() {
    if (!ShouldPerformSegue(QString(), btnArrive_)) return;
    ShowArrivalConfirm();
    app::LocationHelper::Instance().StartUpdating();
}

void ItemInstallViewController::ShowArrivalConfirm() {
    // Held weakly: a location resolved after the alert closed finds nothing to update.
    arrivalAlert_ = app::LocationHelper::Instance().ShowSendConfirm(
        app::Guarded(this, [this](int index) { OnArrivalConfirm(index); }));
}

void ItemInstallViewController::OnArrivalConfirm(int index) {
    if (index == 0) return;
    app::LocationHelper& location = app::LocationHelper::Instance();
    if (index == 1) {
        if (!location.HasLocation() || !item_ || !btnArrive_) {
            ShowArrivalConfirm();
            return;
        }
        app::RequestMark mark = Running().StartOrTell(Intentions::Arrive(item_->OrderId));
        if (!mark) return;
        // Told in any case; the showing of this order in sight loads it again to show the report.
        service::ServiceManager::Instance().ReportArrival(
            item_->OrderId, location.CopyLocation(),
            app::Answering(std::move(mark), app::Done::UntilLoaded,
                           app::TellResult(CommonTexts::SuccessTitle(), Texts::ArrivalDone(), CommonTexts::FailureTitle(),
                                           CommonTexts::Ok())));
        return;
    }
    location.StartUpdating();
    ShowArrivalConfirm();
}

// ---- Completion ----

ItemInstallViewController::UnitCheck ItemInstallViewController::CheckUnitsOf(const service::ItemRecord& item) {
    if (item.OrderType == service::OrderTypeRepair) return {};
    const bool exchange = item.OrderType == service::OrderTypeExchange;

    qint64 recorded = 0;
    for (const service::UnitRecord& unit : item.Units) {
        if (!exchange || !IsBlank(unit.LinkedRecordKey)) ++recorded;
    }
    qint64 required = 0;
    for (const service::OrderLine& line : item.Lines) {
        if (line.LineKind != service::LineKindExcluded) required += line.Quantity;
    }
    if (recorded < required) return {Texts::UnitsMissing()};

    const bool markerA = item.ProductType.contains(service::ProductMarkerA);
    const bool markerB = !markerA && item.ProductType.contains(service::ProductMarkerB);
    UnitCheck firstPhoto;
    for (int index = 0; index < item.Units.size(); ++index) {
        const service::UnitRecord& u = item.Units.at(index);
        if (exchange && IsBlank(u.LinkedRecordKey)) continue;
        const bool outerOnly = u.UnitStatus == service::UnitStatusOuterOnly;
        const bool noOuter = u.UnitStatus == service::UnitStatusNoOuter;
        const QString prefix =
            markerA || (markerB && u.SwitchState1) ? Captions::SecondCodeCaption() : Captions::FirstCodeCaption();
        QString unitLabel = prefix + Texts::OpenBracket() + u.InnerCode + Texts::CloseBracket();
        QString sectionLabel = prefix + Texts::OpenBracket() + u.SectionACode1 + Texts::CloseBracket();
        if (outerOnly) {
            unitLabel = Texts::ThirdCodeCaption() + u.OuterCode + Texts::CloseBracket();
            sectionLabel = Texts::ThirdCodeCaption() + u.SectionACode3 + Texts::CloseBracket();
        }
        const CheckedCaptions captions = CaptionsFor(item, u, markerA || markerB);
        // Each message is filled in one pass, so a code holding a placeholder stays as it is.
        const auto missing = [index](const QString& format, const QString& label, const QString& caption) {
            return UnitCheck{format.arg(label, caption), index};
        };
        if (exchange) {
            if (markerA) {
                if (!u.SwitchState1 && IsBlank(u.SectionACode3) && !noOuter)
                    return missing(Texts::SectionCodeMissing(), sectionLabel, captions.sectionCode3);
                if (u.SwitchState2 && IsBlank(u.SectionACode2) && !outerOnly)
                    return missing(Texts::SectionCodeMissing(), sectionLabel, captions.sectionCode2);
            } else if (markerB) {
                if (!u.SwitchState1 && IsBlank(u.SectionACode3))
                    return missing(Texts::SectionCodeMissing(), sectionLabel, captions.sectionCode3);
            }
            if (IsBlank(u.InnerCode)) continue;
        }
        const bool outerNeeded = !u.SwitchState1 && !noOuter;
        const bool secondNeeded = u.SwitchState2 && !outerOnly;
        if (markerA) {
            if (outerNeeded && IsBlank(u.OuterCode)) return missing(Texts::CodeMissing(), unitLabel, captions.outerCode);
            if (outerNeeded && IsBlank(u.PhotoPath3)) return missing(Texts::PhotoMissing(), unitLabel, captions.photo3);
            if (secondNeeded && IsBlank(u.InnerCode2)) return missing(Texts::CodeMissing(), unitLabel, captions.innerCode2);
            if (secondNeeded && IsBlank(u.PhotoPath3)) return missing(Texts::PhotoMissing(), unitLabel, captions.photo3);
        } else if (markerB) {
            if (outerNeeded && IsBlank(u.OuterCode)) return missing(Texts::CodeMissing(), unitLabel, captions.outerCode);
            // Named by the indoor code even on an outdoor-only unit.
            const QString indoorLabel = prefix + Texts::OpenBracket() + u.InnerCode + Texts::CloseBracket();
            if (outerNeeded && IsBlank(u.PhotoPath3)) return missing(Texts::PhotoMissing(), indoorLabel, captions.photo3);
        }
        if (firstPhoto.message.isEmpty() && IsBlank(u.PhotoPath1) && !outerOnly)
            firstPhoto = missing(Texts::PhotoMissing(), unitLabel, captions.photo1);
    }
    return firstPhoto;
}

bool ItemInstallViewController::CheckUnits() {
    if (!item_) return false;
    const UnitCheck check = CheckUnitsOf(*item_);
    if (IsBlank(check.message)) return true;
    if (item_->OrderType != service::OrderTypeRepairRecord || check.unitIndex < 0) {
        app::ShowMessage(CommonTexts::AlertTitle(), check.message, CommonTexts::Ok());
        return false;
    }
    // A repair-record order lists no recorded units, and its record button always starts a new record:
    // the refusal itself opens the unit it names, to add what is missing.
    auto* alert = new ui::AlertView(CommonTexts::AlertTitle(), check.message, CommonTexts::Dismiss(),
                                    {Texts::OpenRepairRecord()});
    alert->SetKeyButtons(0, 1);  // opening the unit sends nothing
    alert->SetClickedHandler(app::Guarded(this, [this, order = item_, unit = check.unitIndex](int index) {
        if (index != 1 || !NavigationController()) return;
        app::PushRole<app::UnitScreen>(this, app::StoryboardIds::Repair(),
                                       [&](app::UnitScreen& screen) { screen.SetItem(order, unit); });
    }));
    alert->Show();
    return false;
}

void ItemInstallViewController::OnCompleteButton() {
    // A completion being sent (direct, a coded one being started, or the customer's code) already answers
    // this tap, from whichever screen it went: the button stays enabled, and tells so.
    if (!NavigationController() || !item_ || Running().TellIfRunning(Intentions::Complete(item_->OrderId))) return;
    if (!CheckUnits()) return;
    if (item_->OrderType == service::OrderTypeRepair) {
        ShowCompletionConfirm();
        return;
    }
    auto* alert = new ui::AlertView(Texts::ChoiceTitle(), Texts::ChoiceMessage(), Texts::CodedCompletion(),
                                    {Texts::DirectCompletion()});
    // Two ways to complete and no way back: neither key may pick one.
    alert->SetKeyButtons(-1, -1);
    alert->SetClickedHandler(app::Guarded(this, [this](int index) {
        if (index != 0) {
            ShowCompletionConfirm();
            return;
        }
        if (!item_) return;
        const QString orderId = item_->OrderId;
        const app::Intention completion = Intentions::Complete(orderId);
        // The customer already has a code from a start the technician did not see through: no second one.
        if (const auto started = app::GlobalData::Instance().TakeStartedCompletion(completion)) {
            OnCompletionPrompt(true, started->message, started->hint, started->extra);
            return;
        }
        app::RequestMark mark = Running().StartOrTell(completion);
        if (!mark) return;
        // A start that succeeded is never lost: the customer has a code (OnCompletionStarted).
        auto reply = [mark, completion](bool ok, const QString& message, const QString& hint, const QString& extra) {
            const bool asker = mark->AskerSignedIn();
            mark->End();
            if (ok) return OnCompletionStarted(completion, {message, hint, extra}, asker);
            if (asker) app::ShowMessage(Texts::CompletionStartFailed(), message, CommonTexts::Dismiss());
        };
        service::ServiceManager::Instance().StartCompletion(orderId, std::move(reply));
    }));
    alert->Show();
}

void ItemInstallViewController::ShowCompletionConfirm() {
    // The confirm text stands in the cancel position (index 0): Escape still declines, with the cancel text.
    auto* alert = new ui::AlertView(CommonTexts::NoticeTitle(), Texts::CompleteQuestion(), CommonTexts::Confirm(),
                                    {CommonTexts::Cancel()});
    alert->SetKeyButtons(1, 0);
    alert->SetClickedHandler(app::Guarded(this, [this](int index) {
        if (index != 0) return;
        app::RequestMark mark = Running().StartOrTell(Intentions::Complete(itemId_));
        if (!mark) return;
        const auto tell = [orderId = itemId_](bool ok, const QString& message) {
            if (ok) DropStartedCompletion(orderId);
            app::TellResult(CommonTexts::SuccessTitle(), Texts::CompletionDone(), CommonTexts::FailureTitle(),
                            CommonTexts::Dismiss())(ok, message);
        };
        // Told in any case; the screen showing this order's completion goes back to the list.
        service::ServiceManager::Instance().CompleteOrder(itemId_,
                                                          app::Answering(std::move(mark), app::Done::UntilLoaded, tell));
    }));
    alert->Show();
}

void ItemInstallViewController::OnCompletionStarted(const app::Intention& completion,
                                                    const app::GlobalData::StartedCompletion& started,
                                                    bool askerSignedIn) {
    auto* detail = askerSignedIn ? qobject_cast<ItemInstallViewController*>(app::TopScreen()) : nullptr;
    if (detail && Intentions::Complete(detail->itemId_) == completion) {
        if (detail->item_) return detail->OnCompletionPrompt(true, started.message, started.hint, started.extra);
        // That showing is still loading the order: the code entry opens once it is in.
        detail->openStartedOnLoad_ = true;
        app::GlobalData::Instance().KeepStartedCompletion(completion, started);
        return;
    }
    // The customer has a code: the next "with code" of the asker opens its entry instead of sending another.
    app::GlobalData::Instance().KeepStartedCompletion(completion, started);
    if (askerSignedIn) app::ShowMessage(CommonTexts::NoticeTitle(), Texts::CompletionStartedLeft(), CommonTexts::Dismiss());
}

void ItemInstallViewController::OnCompletionPrompt(bool ok, const QString& message, const QString& hint,
                                                   const QString& extra) {
    if (!ok || !item_) return;
    DropStartedCompletion(item_->OrderId);
    app::PushRole<app::CompletionScreen>(this, app::StoryboardIds::CompletItem(), [&](app::CompletionScreen& screen) {
        screen.SetItem(item_, hint, extra, !IsBlank(message));
    });
}

// ---- Back to the list ----

bool ItemInstallViewController::BackToList() {
    if (ReturnToGroupedList(this, item_ ? item_->OrderId : itemId_)) return true;
    return app::PopTo(this, app::FindFromBottom(this, app::StoryboardIds::NewPendingItems()));
}

}  // namespace orders
