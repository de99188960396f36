#pragma once

#include <QString>

namespace app {

// Hands `address` to the application of this computer that opens it (a call, a text message, a web page,
// the companion). Where nothing takes it, or the desktop's opener ends in failure later, a one-button
// alert says so and shows the address, so that a tap never ends in silence. Returns whether it was taken.
bool OpenAddress(const QString& address);

}  // namespace app
