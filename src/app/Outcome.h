#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

#include "app/Navigation.h"
#include "app/RunningRequests.h"

namespace app {

// A reply part that does nothing.
struct NoReplyPart {
    template <typename... Arguments>
    void operator()(const Arguments&...) const {}
};

// The reply, a success flag and a message first, of the request marked by `mark`, finished for the user
// who asked wherever its intention is shown: `tell` tells the outcome (and does what must follow it in any
// case) whichever screen is up; then every screen showing the intention takes the answer (Follow); when
// none showed it, `unshown` tells what that screen would have shown by itself (a success that only leaves
// for the list shows no alert). `values` go with the answer to those screens. Once the asker is no longer
// signed in, it only ends the mark. Dropped uncalled, it still ends the mark.
template <typename Tell, typename Unshown = NoReplyPart>
auto Answering(RequestMark mark, Done done, Tell tell, Unshown unshown = {}, QStringList values = {}) {
    return [mark = std::move(mark), done, tell = std::move(tell), unshown = std::move(unshown),
            values = std::move(values)](bool ok, const QString& message, const auto&... rest) {
        if (!mark) return;
        if (!mark->AskerSignedIn()) return mark->End();
        tell(ok, message, rest...);
        if (!RunningRequests::Instance().Finish(*mark, {ok, message, values}, done)) unshown(ok, message, rest...);
    };
}

// `screen` takes the answers of the intentions it shows (RunningRequests::Follow) while it is on the
// navigation stack: a screen popped and not yet deleted shows nothing. `take` returns true when the
// technician sees what it did.
template <typename Screen, typename Take>
void FollowAnswers(Screen* screen, Take take) {
    RunningRequests::Instance().Follow(screen, [screen, take = std::move(take)](const Intention& intention,
                                                                                const Answer& answer) {
        return screen->NavigationController() != nullptr && take(intention, answer);
    });
}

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
