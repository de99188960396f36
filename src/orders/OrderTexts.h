#pragma once

#include <QCoreApplication>
#include <QString>

namespace orders {

// The fixed texts of the work-order screens, one section per screen; texts several screens share sit at
// the top. Alert roles every screen shares are in app::CommonTexts.
struct OrderTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderTexts)
public:
    // The refresh button of the order submenu and of the order detail.
    static QString RefreshTitle() { return tr("Refresh"); }

    // The main menu.
    struct MainMenu {
        Q_DECLARE_TR_FUNCTIONS(MainMenu)
    public:
        static QString CellId() { return QStringLiteral("MainMenuCell"); }

        static QString AttendanceTitle() { return tr("Attendance"); }
        static QString AttendanceSubtitle() { return tr("Check in and check out"); }
        static QString WorkOrdersTitle() { return tr("Work orders"); }

        // The attendance row's subtitle from today's summary (checked in and out: no text).
        static QString NotCheckedIn() { return tr("Not checked in today"); }
        static QString CheckedOutOnly() { return tr("Checked out, no check-in today"); }
        static QString CheckedInOnly() { return tr("Checked in, not yet checked out"); }

        // The work-orders row's subtitle: "<n> new, <m> in progress".
        static QString NewOrdersSuffix() { return tr(" new"); }
        static QString CountSeparator() { return tr(", "); }
        static QString List2Suffix() { return tr(" in progress"); }

        static QString NoSummary() { return tr("Today's attendance is still being loaded. Please try again in a moment."); }
        static QString ReturnFailedTitle() { return tr("Cannot return"); }
        static QString ReturnFailedMessage() { return tr("The application that opened this one could not be opened."); }
        static QString VersionFailedTitle() { return tr("Version check failed"); }
        static QString UpdateRequiredTitle() { return tr("Update required"); }
        static QString UpdateRequiredButton() { return tr("Update now"); }
        static QString UpdateOfferedTitle() { return tr("New version available"); }
        static QString UpdateOfferedCancel() { return tr("Later"); }
        static QString UpdateOfferedButton() { return tr("Update"); }

        // The header: "<name><suffix>", "<prefix><store>", then today's date.
        static QString NameSuffix() { return tr(", welcome"); }
        static QString StorePrefix() { return tr("Store: "); }
        // The date line: today in the first pattern, the weekday's name in the fixed culture, today in the
        // second pattern. Patterns are not translated: they are formats.
        static QString DateCulture() { return QStringLiteral("en_US"); }
        static QString DatePattern1() { return QStringLiteral("yyyy-MM-dd'  '"); }
        static QString DatePattern2() { return QStringLiteral("'  'HH:mm"); }

        // Bundle images.
        static QString AttendanceIcon() { return QStringLiteral("icon_attendance.png"); }
        static QString WorkOrdersIcon() { return QStringLiteral("icon_orders.png"); }
        static QString ProfileButtonImage() { return QStringLiteral("bar_profile.png"); }
        static QString ReturnButtonImage() { return QStringLiteral("bar_return.png"); }
        static QString ArrowImage() { return QStringLiteral("menu_arrow.png"); }
        static QString BandImage() { return QStringLiteral("menu_band.png"); }
        // The one-point line under menu rows; the order lists use it too.
        static QString LineImage() { return QStringLiteral("menu_line.png"); }
    };

    // The order submenu.
    struct Submenu {
        Q_DECLARE_TR_FUNCTIONS(Submenu)
    public:
        static QString CellId() { return QStringLiteral("OrderSubmenuCell"); }

        static QString NewOrdersTitle() { return tr("New orders"); }
        static QString List2Title() { return tr("Orders in progress"); }
        static QString List4Title() { return tr("Completed orders"); }
        static QString List2Icon() { return QStringLiteral("icon_list2.png"); }
        static QString List4Icon() { return QStringLiteral("icon_list4.png"); }

        static QString RefreshedMessage() { return tr("The order counts are up to date."); }
    };

    // The photo review.
    struct Review {
        Q_DECLARE_TR_FUNCTIONS(Review)
    public:
        static QString Title() { return tr("Photograph"); }
        static QString KeepButton() { return tr("Keep"); }
        static QString RetakeButton() { return tr("Take again"); }
        static QString ButtonImage() { return QStringLiteral("signin_button.png"); }
    };
};

}  // namespace orders
