#pragma once
// What benchmarks of widgets share: an application to run them in, and one turn of its event loop.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

namespace bench {

// The widgets need an application; headless unless told otherwise. It is made once and never destroyed:
// what a benchmark keeps to the end of the process must not outlive it.
inline void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wo_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Layout timers and releases, as the event loop runs them after a change.
inline void RunEventLoopTurn() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace bench
