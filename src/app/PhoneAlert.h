#pragma once

#include <QString>

namespace app {

// The telephone alert of the order screens: cancel (0), call the number (1) or write it a text message
// (2). The number goes into the address as it stands. A blank number shows nothing. The about screen
// gives the alert a title of its own.
void ShowPhoneAlert(const QString& number, const QString& title = QString());

}  // namespace app
