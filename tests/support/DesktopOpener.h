#pragma once
// The desktop's opener (xdg-open) of a test's making, first on PATH while it lives, for hand-offs that go
// through the desktop rather than an in-process handler.

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// An xdg-open that notes each address it is given, waits `delayMs`, notes that it reached its end, then
// ends with the shell command `end` ("exit 3", "exit 0", "kill -KILL $$"); beside it an xdg-mime that
// names a handler for every scheme, so another application's scheme counts as registered.
class DesktopOpener {
public:
    explicit DesktopOpener(const QString& end, int delayMs = 0);
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // The addresses handed to it, in the order the runs noted them.
    QStringList Opened() const;
    // The process ids of the runs that reached their end (none killed before it).
    QStringList Ended() const;
    // Runs the event loop until `runs` runs reached their end (none was killed) and each is gone and reaped,
    // with the process that ran it when that is not the client itself (no zombie left), then for the work
    // that starts; false (and a test failure) after the time-out.
    bool WaitUntilEnded(int runs, int timeoutMs = 10000) const;

private:
    QStringList Lines(const QString& name) const;

    QTemporaryDir dir_;
    QByteArray savedPath_;
};

}  // namespace testsupport
