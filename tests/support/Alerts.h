#pragma once

#include <QString>

#include "platform/ui/AlertView.h"

namespace testsupport {

// The front-most alert shown now, or null.
ui::AlertView* VisibleAlert();
// The front-most alert's title and message joined by a newline (empty without an alert).
QString AlertText();
// Taps the button at `index` of the front-most alert, as a technician would; a test failure when there
// is no alert or no such button.
void TapAlertButton(int index);
// Runs the event loop until an alert is shown; false (and a test failure) after the time-out.
bool WaitForAlert(int timeoutMs = 10000);

// The same for action sheets: the front-most one, its title and message, a tap, and waiting for one.
ui::ActionSheet* VisibleActionSheet();
QString ActionSheetText();
void TapActionSheetButton(int index);
bool WaitForActionSheet(int timeoutMs = 10000);

}  // namespace testsupport
