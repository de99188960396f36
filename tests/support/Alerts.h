#pragma once
// The alert and the action sheet in front: find them, read their title, message and buttons, tap a
// button by index or by title (then the work the tap starts on the main thread runs, as with the taps of
// Touch.h), and wait for one to be shown.

#include <QString>
#include <QStringList>
#include <Qt>

#include "platform/ui/AlertView.h"

namespace testsupport {

// The front-most alert shown now, or null.
ui::AlertView* VisibleAlert();
// The front-most alert's title and message joined by a newline (empty without an alert).
QString AlertText();
// The front-most alert's title, and its message; a null text and a test failure without an alert, so that
// a check after an alert that never came fails with a message instead of ending the run.
QString AlertTitle();
QString AlertMessage();
// What AlertText() reads for an alert of that title and message.
QString AlertTextOf(const QString& title, const QString& message);
// The front-most alert's button titles, in index order (cancel first); empty without an alert.
QStringList AlertButtonTitles();
// Taps the button at `index` of the front-most alert, as a technician would; a test failure when there
// is no alert or no such button.
void TapAlertButton(int index);
// Taps the front-most alert's button of that title; a test failure when there is none.
void TapAlertButton(const QString& title);
// Runs the event loop until an alert is shown; false (and a test failure) after the time-out.
bool WaitForAlert(int timeoutMs = 10000);

// The same for action sheets: the front-most one, its title and message, a tap, and waiting for one.
ui::ActionSheet* VisibleActionSheet();
QString ActionSheetText();
QStringList ActionSheetButtonTitles();
void TapActionSheetButton(int index);
void TapActionSheetButton(const QString& title);
bool WaitForActionSheet(int timeoutMs = 10000);

// Presses `key` on the window of the front-most alert or action sheet, as a desktop keyboard would, and
// runs the work it starts; the index of the button the key answered, or -1 when it answered none (the
// prompt is still up). A test failure when no prompt is shown.
int PressKeyOnPrompt(Qt::Key key);

}  // namespace testsupport
