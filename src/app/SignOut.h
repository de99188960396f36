#pragma once

namespace app {

// Signs the technician out and forgets the remembered password; when the credential store keeps it,
// the technician is told, as on the sign-in screen.
void SignOut();

}  // namespace app
