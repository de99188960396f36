#pragma once

#include <QString>
#include <QStringList>

#include "app/RunningRequests.h"
#include "service/Records.h"

namespace app {

// The intention of every request a technician starts, one function each, so that every screen and every
// way in to an action names it alike. Each is the signed-in user's, unless it says otherwise.
struct Intentions {
    // Signing in, by any of its ways: one at a time on this device, whoever signs in.
    static Intention SignIn() { return {QStringLiteral("SignIn"), QString(), QString()}; }

    // The order's actions. One completion of an order runs at a time, whichever way it goes: directly,
    // by starting a coded one, or by sending the customer's code.
    static Intention Accept(const QString& orderId) { return Intention::Of(QStringLiteral("AcceptOrder"), orderId); }
    static Intention Arrive(const QString& orderId) { return Intention::Of(QStringLiteral("ReportArrival"), orderId); }
    static Intention Refuse(const QString& orderId) { return Intention::Of(QStringLiteral("RefuseOrder"), orderId); }
    static Intention Change(const QString& orderId) { return Intention::Of(QStringLiteral("ChangeOrder"), orderId); }
    static Intention Complete(const QString& orderId) { return Intention::Of(QStringLiteral("Complete"), orderId); }

    // Recording one unit of an order, installed or repaired: `unit` is its server key, or for a unit the
    // service has not keyed yet its codes, which are unique in an order.
    static Intention PostUnit(const QString& orderId, const QString& unit) {
        return Intention::Of(QStringLiteral("PostUnit"), orderId + QLatin1Char('\n') + unit);
    }
    static Intention PostUnit(const QString& orderId, const service::UnitRecord& unit) {
        return PostUnit(orderId, UnitIdentity(unit));
    }
    // What names a unit to PostUnit, alike on every screen that posts it.
    static QString UnitIdentity(const service::UnitRecord& unit) {
        if (!unit.ServerKey.trimmed().isEmpty()) return QStringLiteral("key:") + unit.ServerKey;
        QStringList codes;
        for (const QString* code : {&unit.SectionACode1, &unit.SectionACode2, &unit.SectionACode3, &unit.InnerCode,
                                    &unit.InnerCode2, &unit.OuterCode}) {
            codes << code->trimmed();
        }
        return QStringLiteral("codes:") + codes.join(QLatin1Char('\n'));
    }
    // A value the companion handed back for one unit.
    static Intention CompanionValue(const QString& orderId, const QString& serverKey, const QString& value) {
        return Intention::Of(QStringLiteral("SubmitCompanionValue"),
                             orderId + QLatin1Char('\n') + serverKey + QLatin1Char('\n') + value);
    }

    static Intention CheckIn() { return Intention::Of(QStringLiteral("CheckIn")); }
    static Intention CheckOut() { return Intention::Of(QStringLiteral("CheckOut")); }

    static Intention Feedback() { return Intention::Of(QStringLiteral("SubmitFeedback")); }
    static Intention TestRequest() { return Intention::Of(QStringLiteral("Op40")); }
    static Intention ChangePassword() { return Intention::Of(QStringLiteral("ChangePassword")); }
    // One identity validation at a time, also before anyone is signed in.
    static Intention ValidateIdentity() { return Intention::Of(QStringLiteral("ValidateIdentity")); }
    // Resetting the password of `userId`.
    static Intention ResetPassword(const QString& userId) {
        return Intention::Of(QStringLiteral("ResetPassword"), userId.trimmed());
    }
};

}  // namespace app
