#pragma once

#include <QString>
#include <QStringList>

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

    // What tells one hand-back from another: the unit's indoor code, trimmed, and the value. The same
    // hand-back coming again while its value is being sent sends nothing more.
    static QString HandBackKey(const QString& code, const QString& value);

    // Whether the companion application is installed (its URL scheme has a handler).
    static bool IsInstalled();

    // Opens the companion on `unit`, noting `returnScreen` as the screen that takes its hand-back; when
    // it is not installed, opens its download page instead and notes nothing. Either address, when
    // nothing on the computer opens it, is said in an alert.
    static void Launch(const service::ItemRecord& order, const service::UnitRecord& unit, const QString& returnScreen);
};

}  // namespace acquisition
