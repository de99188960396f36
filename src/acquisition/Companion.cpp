/*
 * Opens the companion application on a unit by filling an address format with six values from the
 * user, order and unit. When the application is not installed, its download page is opened
 * instead. StartSending gates the sending of a value handed back by the companion: the unit must
 * have a server key, and no equal request may be running.
 */
#include "acquisition/Companion.h"

#include <QUrl>

#include "acquisition/AcquisitionTexts.h"
#include "app/AppConfig.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/HandOff.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "platform/device/Application.h"
#include "service/ServiceManager.h"

namespace acquisition {

QString Companion::Address(const QString& format, const QStringList& values) {
    QString address;
    address.reserve(format.size() + 64);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Only a brace, one digit from 0 to 5 and a closing brace make a placeholder. "{6}", "{a}"
        // or a "{" near the end are copied as they stand.
        if (c == QLatin1Char('{') && i + 2 < format.size() && format.at(i + 2) == QLatin1Char('}') &&
            format.at(i + 1) >= QLatin1Char('0') && format.at(i + 1) <= QLatin1Char('5')) {
            const int index = format.at(i + 1).digitValue();
            // Percent-encoded from UTF-8, so "A&B" becomes "A%26B". An index past the end of the
            // list gives an empty value.
            address += QString::fromLatin1(QUrl::toPercentEncoding(values.value(index)));
            // Skips the digit and the closing brace. The text just appended is never scanned
            // again.
            i += 2;
            continue;
        }
        address += c;
    }
    return address;
}

QStringList Companion::Values(const service::ItemRecord& order, const service::UnitRecord& unit) {
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    // With nobody signed in, the first value is empty; the other five come from the order and the
    // unit.
    return {user ? user->CompanionValue1 : QString(), unit.InnerCode,   order.CompanionValue3,
            order.CustomerName,                         order.Phone,      order.CompanionValue6};
}

app::RequestMark Companion::StartSending(const QString& orderId, const service::UnitRecord& unit,
                                        const QString& value) {
    // A key of only spaces counts as none.
    if (unit.ServerKey.trimmed().isEmpty()) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), AcquisitionTexts::ValueWithoutKeyMessage(),
                         app::CommonTexts::Ok());
        return nullptr;
    }
    return app::RunningRequests::Instance().StartOrTell(app::Intentions::CompanionValue(orderId, unit.ServerKey, value));
}

bool Companion::IsInstalled() {
    return device::Application::Instance().CanOpenUrl(QUrl(app::AppConfig::CompanionUrlPrefix()));
}

void Companion::Launch(const service::ItemRecord& order, const service::UnitRecord& unit, const QString& returnScreen) {
    if (!IsInstalled()) {
        app::OpenAddress(app::GlobalData::GetCompanionDownloadUrl().toString());
        return;
    }
    // Noted before opening, so the hand-back can find the screen to return to.
    app::GlobalData::Instance().SetCompanionReturnScreen(returnScreen);
    app::OpenAddress(Address(app::AppConfig::CompanionAddressFormat(), Values(order, unit)));
}

}  // namespace acquisition
