#pragma once

#include <QObject>
#include <functional>

namespace media {

// Waits `milliseconds` on a worker thread (the pause before the camera opens), then runs `work` on the
// main thread, unless `receiver` is gone by then: nothing of the receiver is touched off the main
// thread.
void AfterPause(QObject* receiver, std::function<void()> work, int milliseconds = 500);

}  // namespace media
