// Attendance: the entries of the last days, check-in and check-out.
#include "ScenarioParts.h"

namespace testservice {

using namespace scenario;

// Keeps entries whose time falls within the last `days` days; a non-numeric `days` gives 0, so
// only entries from this moment on are kept. Entries with no time are always listed and are sent
// without EntryTime.
Response Scenario::GetAttendanceEntries(const Call& call) {
    const QDateTime since = QDateTime::currentDateTime().addDays(-call.Arg(QStringLiteral("days")).toInt());
    QString entries;
    for (const AttendanceEntry& entry : std::as_const(attendance_)) {
        if (!entry.time.isNull() && QDateTime::fromString(entry.time, Qt::ISODate) < since) continue;
        Values values{{QStringLiteral("Title"), entry.title}, {QStringLiteral("EntryKind"), templates::Bool(entry.checkIn)}};
        if (!entry.time.isNull()) values.insert(QStringLiteral("EntryTime"), entry.time);
        entries += templates::Wrap(QStringLiteral("AttendanceEntry"), templates::Record(QStringLiteral("AttendanceEntry.xml"), values));
    }
    return Reply(call.operation, entries);
}

Response Scenario::CheckInOut(const Call& call, bool checkIn) {
    const QString place = PlaceOf(call.body.Child(QStringLiteral("location")));
    if (place.isNull()) return Failed(call.operation, QStringLiteral("The location is missing."));
    // The place becomes the entry's title, with the current time, so it appears in the next
    // GetAttendanceEntries; the flag feeds GetWorkSummary and, once set, stays true until Reset.
    attendance_.append({place, templates::DateTimeText(QDateTime::currentDateTime()), checkIn});
    (checkIn ? checkedIn_ : checkedOut_) = true;
    return Text(call.operation,
                (checkIn ? QStringLiteral("Checked in at %1.") : QStringLiteral("Checked out at %1.")).arg(Now()));
}

}  // namespace testservice
