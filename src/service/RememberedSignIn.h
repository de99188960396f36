#pragma once

#include <QString>

namespace service {

// Where the sign-in values that outlive a run are kept, named in one place for every reader and writer
// (the sign-in screen, the URL hand-in, the service holder's ClearSavedPassword).
//
// The user id and the remember flag are no secrets and live in a named user-defaults store; the
// password lives only in the secure store, never in the user defaults.
struct RememberedSignIn {
    // The user-defaults store (not the standard one); setting "signin-defaults-name".
    static QString DefaultsName();
    static QString UserIdKey() { return QStringLiteral("UserId"); }
    static QString RememberFlagKey() { return QStringLiteral("RememberPassword"); }
    // The two values of the remember flag; an absent flag counts as on.
    static QString RememberOnText() { return QStringLiteral("on"); }
    static QString RememberOffText() { return QStringLiteral("off"); }

    // The secure-store item of the remembered password: service (setting "secure-store-service",
    // built-in "workorders") and account.
    static QString SecureService();
    static QString PasswordAccount() { return QStringLiteral("remembered-password"); }
};

}  // namespace service
