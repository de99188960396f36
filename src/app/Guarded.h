#pragma once

#include <QObject>
#include <QPointer>
#include <utility>

namespace app {

// Wraps a callback of `owner` so that it does nothing once the owner is destroyed: a reply that comes back
// after its screen was popped and released is dropped, never delivered to freed memory.
template <typename Owner, typename Callback>
auto Guarded(Owner* owner, Callback callback) {
    return [guard = QPointer<Owner>(owner), callback = std::move(callback)](auto&&... arguments) {
        if (guard) callback(std::forward<decltype(arguments)>(arguments)...);
    };
}

}  // namespace app
