#pragma once

#include <QString>
#include <functional>

#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/RunningRequests.h"
#include "platform/ui/ViewController.h"
#include "service/ServiceManager.h"

namespace orders {

// Where the order detail and the refusal, change and completion screens go back to after an action, and
// how an accept's outcome is told. Each way back returns false and leaves the stack as it is when no such
// screen is on it.

// To the first grouped list from the bottom, refreshed for the order (order detail, change and
// completion).
bool ReturnToGroupedList(ui::ViewController* from, const QString& orderId);
// To the first grouped list, else to the first pending list, which alone is refreshed (refusal).
bool ReturnAfterRefusal(ui::ViewController* from, const QString& orderId);
// An action screen of one order (refusal, change, completion) takes the answer of its action as the
// screen that sent it would, whichever that was: a success of `action` goes back to the list (`back`,
// true when it left). True, for the teller, when the technician sees it.
template <typename Screen>
void ReturnOnSuccess(Screen* screen, app::Intention (Screen::*action)() const, bool (Screen::*back)()) {
    app::FollowAnswers(screen, [screen, action, back](const app::Intention& intention, const app::Answer& answer) {
        if (!answer.ok || !(intention == (screen->*action)())) return false;
        const bool top = app::IsTop(screen);
        return (screen->*back)() || top;
    });
}

// To the first order detail; with `orPendingList`, else to the first pending list (cancel).
bool ReturnToItem(ui::ViewController* from, bool orPendingList);

// A coded completion started after the technician left the order is kept (under the completion's intention:
// user and order), so that the next "with code" opens its code entry instead of a new start, which would
// send the customer a second code. It goes once it is no longer true: its code entry opened, or the order
// completed by any path.
void DropStartedCompletion(const QString& orderId);

// The reply to accepting an order, from the detail or a pending card: a failure is told; a success is
// shown by the screens showing the order (the list drops it, the detail on top goes back to the list), or
// told in a notice when none is in sight.
service::ServiceManager::ResultCallback AcceptReply(app::RequestMark mark);

// Accepting and refusing an order are one decision: true while either is being sent, or has succeeded
// and the order has not been loaded since. Neither is offered again meanwhile.
bool IsDeciding(const QString& orderId);

}  // namespace orders
