#pragma once
// Running the event loop from a test: until a condition holds (a time-out fails the test), or for the
// work already pending.

#include <QString>
#include <functional>

namespace testsupport {

// Runs the event loop until `condition` holds; false (and a test failure naming `what`) after the
// time-out.
bool PumpUntil(const std::function<bool()>& condition, const QString& what, int timeoutMs = 10000);
// Runs the event loop for pending work (posted events, zero-time timers, deferred deletes).
void PumpEvents(int rounds = 3);

}  // namespace testsupport
