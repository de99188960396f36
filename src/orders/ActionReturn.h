#pragma once

#include <QString>

#include "platform/ui/ViewController.h"

namespace orders {

// Where the order detail and the refusal, change and completion screens go back to. Each returns false and leaves the stack
// as it is when no such screen is on it.

// To the first grouped list from the bottom, refreshed for the order (order detail, change and
// completion).
bool ReturnToGroupedList(ui::ViewController* from, const QString& orderId);
// To the first grouped list, else to the first pending list, which alone is refreshed (refusal).
bool ReturnAfterRefusal(ui::ViewController* from, const QString& orderId);
// To the first order detail; with `orPendingList`, else to the first pending list (cancel).
bool ReturnToItem(ui::ViewController* from, bool orPendingList);

}  // namespace orders
