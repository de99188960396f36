#pragma once

#include <QString>
#include <QStringList>

#include "app/RunningRequests.h"
#include "service/Records.h"

namespace acquisition {

// Opening the companion application on a unit, the same from the entry form and both record lists.
struct Companion {
    // `format` with {0} to {5} replaced, in one pass, by `values` (absent ones empty), each escaped as a
    // URL component in UTF-8: a value holding '&', '#', '?', '=' or '%' arrives whole, and a value that
    // looks like a placeholder is not replaced again.
    static QString Address(const QString& format, const QStringList& values);

    // The six values in placeholder order: the signed-in user's first value, the unit's indoor code, the
    // order's third value, customer name, telephone and sixth value.
    static QStringList Values(const service::ItemRecord& order, const service::UnitRecord& unit);

    // Marks `value` for `unit` of the order `orderId` as being sent; null, and nothing is to be sent, for a
    // unit the service has not told its key (the technician is told why: the value would reach no unit),
    // or while the same value for it is being sent already, from any screen.
    static app::RequestMark StartSending(const QString& orderId, const service::UnitRecord& unit, const QString& value);

    // Whether the companion application is installed (its URL scheme has a handler).
    static bool IsInstalled();

    // Opens the companion on `unit`, noting `returnScreen` as the screen that takes its hand-back; when
    // it is not installed, opens its download page instead and notes nothing. Either address, when
    // nothing on the computer opens it, is said in an alert.
    static void Launch(const service::ItemRecord& order, const service::UnitRecord& unit, const QString& returnScreen);
};

}  // namespace acquisition
