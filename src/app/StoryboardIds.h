#pragma once

#include <QString>

namespace app {

// The identifiers under which the main storyboard creates the screens; each is its screen's class name.
struct StoryboardIds {
    static QString SignIn() { return QStringLiteral("VeskDispatchViewController"); }
    static QString MainMenu() { return QStringLiteral("MainViewController"); }
    static QString OrderSubmenu() { return QStringLiteral("ItemsViewController"); }

    // Work orders.
    static QString NewPendingItems() { return QStringLiteral("NewPendingItemsViewController"); }
    static QString SubItems() { return QStringLiteral("SubItemsViewController"); }
    static QString ItemInstall() { return QStringLiteral("ItemInstallViewController"); }
    static QString RefuseItem() { return QStringLiteral("RefuseItemViewController"); }
    static QString ChangeItem() { return QStringLiteral("ChangeItemViewController"); }
    static QString CompletItem() { return QStringLiteral("CompletItemViewController"); }
    static QString Repair() { return QStringLiteral("RepairViewController"); }
    static QString ShowImage() { return QStringLiteral("ShowImageViewController"); }

    // Data acquisition. The three screens that take a value handed back by the companion application
    // come in the order the hand-back looks for them.
    static QString DAQSum() { return QStringLiteral("DAQSumViewController"); }
    static QString DAQRecorded() { return QStringLiteral("DAQRecordedViewController"); }
    static QString DAQMain() { return QStringLiteral("DAQMainViewController"); }
    static QString ExchangeDAQRecord() { return QStringLiteral("ExchangeDAQRecord"); }

    // Attendance.
    static QString Attendance() { return QStringLiteral("SignTableViewController"); }
    static QString SignReport() { return QStringLiteral("SignReportViewController"); }

    // Account.
    static QString Profile() { return QStringLiteral("UserInfoViewController"); }
    static QString ChangePassword() { return QStringLiteral("ChangePasswordViewController"); }
    static QString ValidateUser() { return QStringLiteral("ValidateUserViewController"); }
    static QString ResetPassword() { return QStringLiteral("ResetPasswordViewController"); }
    static QString Advice() { return QStringLiteral("AdviceViewController"); }
    static QString About() { return QStringLiteral("AboutViewController"); }
    static QString AppBarcode() { return QStringLiteral("AppBarcodeViewController"); }
};

}  // namespace app
