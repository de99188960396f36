#pragma once

#include <QString>
#include <functional>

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
// To the first order detail; with `orPendingList`, else to the first pending list (cancel).
bool ReturnToItem(ui::ViewController* from, bool orPendingList);

// The reply to accepting an order, from the detail or a pending card: a failure is told; a success is
// told by the list the order moves to, or in a notice once the technician has left `from`. `update`
// runs only while `from` exists.
// A coded completion started after the technician left the order is kept (under the completion's intention:
// user and order), so that the next "with code" opens its code entry instead of a new start, which would
// send the customer a second code. It goes once it is no longer true: its code entry opened, or the order
// completed by any path.
void DropStartedCompletion(const QString& orderId);

service::ServiceManager::ResultCallback AcceptReply(ui::ViewController* from, std::function<void(bool ok)> update);

}  // namespace orders
