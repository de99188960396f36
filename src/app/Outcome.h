#pragma once

#include <QPointer>
#include <QString>
#include <utility>

#include "app/Navigation.h"

namespace app {

// A reply part that does nothing.
struct NoReplyPart {
    template <typename... Arguments>
    void operator()(const Arguments&...) const {}
};

// The reply to a request the technician started. Its outcome must reach them even when they have left
// the screen that sent it, since alerts belong to the window, not to the screen: `tell` shows it (and
// does what must follow it in any case) whether or not the screen exists, so it never touches the
// screen. `update` (the screen's views, the way back) runs after it only while the screen exists; once
// the screen is gone, `whenLeft` runs instead, for what the screen would have told by itself (a success
// that only returns to the list shows no alert).
template <typename Owner, typename Tell, typename Update, typename WhenLeft = NoReplyPart>
auto Outcome(Owner* owner, Tell tell, Update update, WhenLeft whenLeft = {}) {
    return [screen = QPointer<Owner>(owner), tell = std::move(tell), update = std::move(update),
            whenLeft = std::move(whenLeft)](const auto&... arguments) {
        tell(arguments...);
        if (screen) {
            update(arguments...);
        } else {
            whenLeft(arguments...);
        }
    };
}

// Tellers of a reply's outcome from its success flag and message (what follows them, such as a decoded
// record, is not looked at), each in the one-button alert; `button` defaults to the common dismiss text.

// On success `done` under `doneTitle`, on failure the message received under `failedTitle`.
inline auto TellResult(const QString& doneTitle, const QString& done, const QString& failedTitle,
                       const QString& button = QString()) {
    return [=](bool ok, const QString& message, const auto&...) {
        ShowMessage(ok ? doneTitle : failedTitle, ok ? done : message, button);
    };
}

// Only a failure: the message received under `failedTitle`.
inline auto TellFailure(const QString& failedTitle, const QString& button = QString()) {
    return [=](bool ok, const QString& message, const auto&...) {
        if (!ok) ShowMessage(failedTitle, message, button);
    };
}

// Only a success: `done` under `doneTitle`.
inline auto TellSuccess(const QString& doneTitle, const QString& done, const QString& button = QString()) {
    return [=](bool ok, const QString&, const auto&...) {
        if (ok) ShowMessage(doneTitle, done, button);
    };
}

}  // namespace app
