/*
 * Drives the Qt event loop from test code: PumpUntil polls a condition under a deadline, and
 * PumpEvents runs a fixed number of rounds. Both also send deferred deletes, so objects released
 * with deleteLater go away during the wait.
 */
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

namespace testsupport {

bool PumpUntil(const std::function<bool()>& condition, const QString& what, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Checked before any pumping, so a condition that already holds returns true at once.
    while (!condition()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "timed out waiting for: " << what.toStdString();
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Keeps the loop from spinning at full speed while work on other threads finishes.
        QThread::msleep(1);
    }
    return true;
}

void PumpEvents(int rounds) {
    // Several rounds, because work run in one round can post more work for the next.
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace testsupport
