#pragma once

#include <QString>

namespace app {

// The identifiers under which the main storyboard creates the screens.
struct StoryboardIds {
    static QString SignIn() { return QStringLiteral("VeskDispatchViewController"); }
    static QString MainMenu() { return QStringLiteral("MainViewController"); }
    static QString OrderSubmenu() { return QStringLiteral("ItemsViewController"); }
    static QString ValidateUser() { return QStringLiteral("ValidateUserViewController"); }
    static QString Attendance() { return QStringLiteral("AttendanceViewController"); }
    static QString Profile() { return QStringLiteral("ProfileViewController"); }
    // The order lists the order submenu opens.
    static QString NewPendingItems() { return QStringLiteral("NewPendingItemsViewController"); }
    static QString SubItems() { return QStringLiteral("SubItemsViewController"); }
    // The three screens that take a value handed back by the companion application, in the order the
    // hand-back looks for them.
    static QString DAQRecorded() { return QStringLiteral("DAQRecordedViewController"); }
    static QString DAQMain() { return QStringLiteral("DAQMainViewController"); }
    static QString ExchangeDAQRecord() { return QStringLiteral("ExchangeDAQRecord"); }
};

}  // namespace app
