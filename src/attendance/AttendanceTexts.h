#pragma once

#include <QCoreApplication>
#include <QString>

namespace attendance {

// The fixed texts of the attendance screens. Alert roles every screen shares are in app::CommonTexts;
// the location confirmation's texts are shared with the arrival report (app::AppTexts::Location).
struct AttendanceTexts {
    Q_DECLARE_TR_FUNCTIONS(AttendanceTexts)
public:
    // The attendance menu.
    struct Menu {
        Q_DECLARE_TR_FUNCTIONS(AttendanceMenuTexts)
    public:
        static QString Title() { return tr("Attendance"); }
        static QString CellId() { return QStringLiteral("SignCell"); }

        static QString CheckInTitle() { return tr("Check in"); }
        static QString CheckOutTitle() { return tr("Check out"); }
        static QString ReportTitle() { return tr("Attendance report"); }
        // Rows 0 and 1 before their state is known.
        static QString Placeholder() { return tr("..."); }

        // A row's state.
        static QString Done() { return tr("Done today"); }
        static QString NotDone() { return tr("Not yet today"); }
        static QString InProgress() { return tr("Sending..."); }

        // A check in or out that succeeded after the technician left this menu (while on it, the return
        // to the main menu tells the success).
        static QString CheckedIn() { return tr("Your check-in is recorded."); }
        static QString CheckedOut() { return tr("Your check-out is recorded."); }

        static QString SignAgainQuestion() { return tr("You have already done this today. Do it again?"); }
        static QString SignAgainButton() { return tr("Again"); }
    };

    // The attendance report.
    struct Report {
        Q_DECLARE_TR_FUNCTIONS(AttendanceReportTexts)
    public:
        static QString Title() { return tr("Report"); }
        static QString CellId() { return QStringLiteral("DutyReportCell"); }

        static QString DateCaption() { return tr("From"); }
        static QString SearchTitle() { return tr("Search"); }
        static QString SearchNotice() { return tr("The report now starts from the chosen day."); }

        // The kind of an entry: a check-in, or a check-out.
        static QString CheckInKind() { return tr("Check in"); }
        static QString CheckOutKind() { return tr("Check out"); }

        // Formats, not translated: the day (ten characters) and the time (five characters); the
        // picker's locale.
        static QString DatePattern() { return QStringLiteral("yyyy-MM-dd"); }
        static QString TimePattern() { return QStringLiteral("HH:mm"); }
        static QString PickerLocale() { return QStringLiteral("en_GB"); }
    };
};

}  // namespace attendance
