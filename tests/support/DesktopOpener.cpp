/*
 * Stands in for the desktop's xdg-open and xdg-mime with shell scripts in a temporary directory
 * placed first on PATH; the destructor puts the old PATH back. Each run of the fake opener appends
 * to files in that directory. Opened, Ended and WaitUntilEnded read those files back, so a test
 * can see what was opened and whether every run, and its parent, was reaped.
 */
#include "support/DesktopOpener.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "support/Pump.h"

namespace testsupport {

namespace {
void WriteScript(const QString& path, const QString& body) {
    QFile file(path);
    // ASSERT_TRUE returns from this helper only, so the constructor goes on without that script.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(("#!/bin/sh\n" + body).toUtf8());
    file.close();
    // The script must be executable by the owner, or PATH lookup would not run it.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}
}  // namespace

DesktopOpener::DesktopOpener(const QString& end, int delayMs) : savedPath_(qgetenv("PATH")) {
    const QString dir = dir_.path();
    // The delay is given in seconds with three decimals, for example 1500 ms becomes "sleep
    // 1.500"; each run notes its own pid and its parent's pid.
    WriteScript(dir + "/xdg-open", QStringLiteral("printf '%s\\n' \"$1\" >> '%1/opened'\n"
                                                  "sleep %2\n"
                                                  "echo $$ $PPID >> '%1/ended'\n"
                                                  "%3\n")
                                       .arg(dir, QString::number(delayMs / 1000.0, 'f', 3), end));
    WriteScript(dir + "/xdg-mime", QStringLiteral("echo test-handler.desktop\n"));
    // Prepended so these scripts are found before any system copy.
    qputenv("PATH", dir.toUtf8() + ':' + savedPath_);
}

DesktopOpener::~DesktopOpener() { qputenv("PATH", savedPath_); }

QStringList DesktopOpener::Opened() const { return Lines(QStringLiteral("opened")); }

QStringList DesktopOpener::Ended() const {
    QStringList pids;
    // Only the first field, the run's own pid, is kept.
    for (const QString& line : Lines(QStringLiteral("ended"))) pids.append(line.section(QLatin1Char(' '), 0, 0));
    return pids;
}

bool DesktopOpener::WaitUntilEnded(int runs, int timeoutMs) const {
    const QString client = QString::number(QCoreApplication::applicationPid());
    const bool ended = PumpUntil(
        [&] {
            const QStringList lines = Lines(QStringLiteral("ended"));
            // Fewer lines than `runs` means some runs have not reached their end yet.
            if (lines.size() < runs) return false;
            // Each run and what ran it, unless the client itself did, gone and reaped.
            for (const QString& line : lines) {
                for (const QString& pid : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    // A process that has exited but was not reaped still has a /proc entry, so
                    // this waits for reaping as well as for the exit.
                    if (pid != client && QFileInfo::exists("/proc/" + pid)) return false;
                }
            }
            return true;
        },
        QStringLiteral("the desktop's opener to end and be reaped"), timeoutMs);
    PumpEvents();
    return ended;
}

QStringList DesktopOpener::Lines(const QString& name) const {
    QFile file(dir_.path() + '/' + name);
    // A missing file means no run has written it yet, so it gives an empty list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace testsupport
