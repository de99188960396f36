#pragma once

#include <QSet>
#include <QString>
#include <utility>

#include "app/Guarded.h"

namespace app {

// One tap, one request, for a control that stays enabled while its request runs: the screen holds a
// gate, a tap starts its request only through the gate, and a tap that comes while the request still
// runs sends nothing. Requests that may run side by side (a value for each unit) go by a key of their
// own; a screen with one such request uses the default key.
class RequestGate {
public:
    bool IsRunning(const QString& key = QString()) const { return running_.contains(key); }

    // Marks the request as running; false, and the caller sends nothing, while it already runs.
    bool Start(const QString& key = QString()) {
        if (running_.contains(key)) return false;
        running_.insert(key);
        return true;
    }

    // The reply `reply` of the request started with `key`, which first marks the request as finished,
    // while `owner` (the screen holding this gate) exists. `reply` itself runs in any case: its outcome is
    // told also after the screen is gone.
    template <typename Owner, typename Reply>
    auto Finishing(Owner* owner, Reply reply, const QString& key = QString()) {
        return [finish = Guarded(owner, [this, key](const auto&...) { running_.remove(key); }),
                reply = std::move(reply)](const auto&... arguments) {
            finish(arguments...);
            reply(arguments...);
        };
    }

private:
    QSet<QString> running_;
};

}  // namespace app
