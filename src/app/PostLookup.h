#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "app/RunningRequests.h"
#include "service/Records.h"

namespace app {

// A unit's post whose answer leaves it unknown whether the service recorded the unit: the answer was
// silent, lost, late, empty or unreadable, or a gateway answered in the service's stead. Sent again as
// new, such a unit could be recorded twice, so it is first looked up in the order as the service has it
// (a unit is known there by what it was posted with). Every screen that posts a unit asks here, so the
// unit is looked up whichever form sends it next.
struct PostLookup {
    // The user id signed in now; empty while nobody is.
    static QString SignedInUser();

    // Whether a failed post's message leaves it unknown whether the service recorded what was sent.
    static bool LeavesUnknown(const QString& message);
    // Whether the answer (`ok`, `message`) to a post leaves its unit's recording unknown: only a unit sent
    // as new (without its key) may be recorded twice.
    static bool LeavesUnknown(const service::UnitRecord& sent, bool ok, const QString& message);
    // Whether `served`, a unit of the order as the service sent it, is under a key that no unit of `order`
    // has yet (or under none): the one a post of `order`'s client may have recorded.
    static bool KeyNotTaken(const service::ItemRecord& order, const service::UnitRecord& served);
    // A post of a unit under its key whose answer was kept silent: the technician is told that the changes
    // can be sent again, to the same unit.
    static void TellAnswerLost();

    // Whether the post of `post` (its PostUnit intention) has an unknown outcome that no look-up settled yet.
    static bool IsUnknown(const Intention& post);

    using Matches = std::function<bool(const service::UnitRecord& served)>;
    // What the screen that posted does with the look-up's answer; each part runs whether or not that screen
    // still exists, so it checks for itself.
    struct Then {
        // The order holds the unit as `served` (its key may be blank): it is recorded.
        std::function<void(const service::UnitRecord& served)> recorded;
        // The order does not hold it: sending it is right, under `mark`. Null: the technician is told so
        // under `notRecordedTitle`.
        std::function<void(RequestMark mark)> send;
        QString notRecordedTitle;
        // Unless sent, the screen that posted is usable again with its input.
        std::function<void()> unlock;
    };
    // The post `post` to the order `orderId` has an unknown outcome: the order as the service has it is
    // loaded and looked through for the unit `matches` takes, under `mark` (the post's intention, taken here
    // when null, so that nothing posts the unit meanwhile). Where the order cannot tell, the technician is
    // told so and the outcome stays unknown, for the next post of the unit to look it up first.
    static void LookUp(const Intention& post, RequestMark mark, const QString& orderId, Matches matches, Then then);

    // `reply`, unless the service holder drops it uncalled (an answer it keeps silent): then `dropped` runs
    // once the event loop is back, since what a screen does next must not run inside the holder. Like any
    // answer, it is the asker's: once another user is signed in (or none), `dropped` does not run.
    template <typename Reply, typename Dropped>
    static auto OrWhenDropped(Reply reply, Dropped dropped) {
        struct Watch {
            std::function<void()> dropped;
            QString asker;
            bool called = false;
            ~Watch() {
                if (!called && dropped && asker == SignedInUser()) {
                    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(dropped), Qt::QueuedConnection);
                }
            }
        };
        auto watch = std::make_shared<Watch>();
        watch->dropped = std::move(dropped);
        watch->asker = SignedInUser();
        return [watch, reply = std::move(reply)](const auto&... arguments) {
            watch->called = true;
            reply(arguments...);
        };
    }
};

}  // namespace app
