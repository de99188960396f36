/*
 * Helps order screens return down the navigation stack to a list or item screen, and checks or
 * clears per-order request state. The list helpers find their target in the stack by identifier
 * and return false when it is absent or the pop fails.
 */
#include "orders/ActionReturn.h"

#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/OrderTexts.h"

namespace orders {

namespace {

using app::StoryboardIds;

app::ListRefreshScreen* FindList(ui::ViewController* from, const QString& identifier) {
    return app::FindRoleFromBottom<app::ListRefreshScreen>(from, identifier);
}

bool PopToList(ui::ViewController* from, app::ListRefreshScreen* list) {
    return app::PopTo(from, dynamic_cast<ui::ViewController*>(list));
}

}  // namespace

// The grouped list is refreshed for the order before the pop.
bool ReturnToGroupedList(ui::ViewController* from, const QString& orderId) {
    app::ListRefreshScreen* grouped = FindList(from, StoryboardIds::SubItems());
    if (!grouped) return false;
    grouped->RefreshList(orderId);
    return PopToList(from, grouped);
}

// A grouped list is popped to without refresh; otherwise the pending list is refreshed, then
// popped to.
bool ReturnAfterRefusal(ui::ViewController* from, const QString& orderId) {
    if (app::ListRefreshScreen* grouped = FindList(from, StoryboardIds::SubItems())) return PopToList(from, grouped);
    app::ListRefreshScreen* pending = FindList(from, StoryboardIds::NewPendingItems());
    if (!pending) return false;
    pending->RefreshList(orderId);
    return PopToList(from, pending);
}

bool ReturnToItem(ui::ViewController* from, bool orPendingList) {
    ui::ViewController* target = app::FindFromBottom(from, StoryboardIds::ItemInstall());
    // The pending list is a fallback only when orPendingList is set.
    if (!target && orPendingList) target = app::FindFromBottom(from, StoryboardIds::NewPendingItems());
    return target && app::PopTo(from, target);
}

void DropStartedCompletion(const QString& orderId) {
    // The taken completion is discarded.
    app::GlobalData::Instance().TakeStartedCompletion(app::Intentions::Complete(orderId));
}

service::ServiceManager::ResultCallback AcceptReply(app::RequestMark mark) {
    using app::CommonTexts;
    // Success and failure are told with the accept texts.
    return app::Answering(std::move(mark), app::Done::UntilLoaded,
                          app::TellFailure(CommonTexts::FailureTitle(), CommonTexts::Dismiss()),
                          app::TellSuccess(CommonTexts::SuccessTitle(), OrderTexts::Actions::AcceptDone()));
}

bool IsDeciding(const QString& orderId) {
    const app::RunningRequests& running = app::RunningRequests::Instance();
    // True when either the accept or the refuse for this order is running or done.
    for (const app::Intention& decision : {app::Intentions::Accept(orderId), app::Intentions::Refuse(orderId)}) {
        if (running.IsRunning(decision) || running.IsDone(decision)) return true;
    }
    return false;
}

}  // namespace orders
