#pragma once
// The client as a technician starts it for the tests that walk every screen: a fresh local service with
// the default scenario, signed in, a position only once the test reports one, links to other
// applications caught (not opened), and the ways to the screens those tests bring up.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <memory>

#include "ReverseGeocoder.h"
#include "acquisition/DAQMainViewController.h"
#include "app/AppConfig.h"
#include "app/GlobalData.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "attendance/SignTableViewController.h"
#include "orders/ItemInstallViewController.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/RepairViewController.h"
#include "platform/device/Application.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "support/ScriptedPositionSource.h"
#include "support/Vocabulary.h"

namespace apptest {

class Client {
public:
    Client() {
        harness.Scenario();
        new testservice::ReverseGeocoder(&harness.Service());
        for (const QString& scheme : Schemes()) {
            device::Application::Instance().SetUrlHandler(scheme, [this](const QString& url) {
                opened << url;
                return true;
            });
        }
        harness.Show();
        EXPECT_TRUE(harness.SignIn(harness.Scenario().UserId(), harness.Scenario().Password()));
    }
    ~Client() {
        for (const QString& scheme : Schemes()) device::Application::Instance().SetUrlHandler(scheme, nullptr);
        app::GlobalData::Instance().ResetForTesting();
    }

    static QStringList Schemes() {
        return {QStringLiteral("https"), QStringLiteral("tel"), QStringLiteral("sms"),
                QUrl(app::AppConfig::CompanionUrlPrefix()).scheme()};
    }

    // The requests of the service's operations so far (the geocoder's are not the service's).
    QStringList Operations() {
        QStringList operations;
        for (const testservice::Request& request : harness.Service().Requests()) {
            if (!request.operation.isEmpty()) operations << request.operation;
        }
        return operations;
    }
    // Waits until every call sent has been answered (but those the service holds), so that what a key
    // starts has arrived.
    void Settle() { testsupport::WaitForAnswers(harness.Service()); }

    // A fix at the store, resolved to an address.
    void KnowPosition() {
        app::LocationHelper::Instance().StartUpdating();
        testsupport::ScriptedPositionSource::Current()->Report(30.2592, 120.1375);
        testsupport::PumpUntil([] { return !app::LocationHelper::Instance().Updating(); }, QStringLiteral("the address"));
    }

    ui::ViewController* Push(const QString& identifier) { return app::PushFromStoryboard(harness.Top(), identifier); }

    // The order's detail, loaded.
    orders::ItemInstallViewController* Detail(const QString& orderId) {
        auto* detail = dynamic_cast<orders::ItemInstallViewController*>(app::PushRole<app::OrderIdScreen>(
            harness.Top(), app::StoryboardIds::ItemInstall(),
            [&](app::OrderIdScreen& screen) { screen.SetItemId(orderId); }));
        EXPECT_TRUE(detail);
        if (detail) testsupport::PumpUntil([&] { return detail->Item() != nullptr; }, QStringLiteral("the order loaded"));
        return detail;
    }

    // The first card of the new orders.
    orders::MyPendingCell* FirstNewOrder() {
        auto* list = ui::Storyboard::Main().Instantiate<orders::NewPendingItemsViewController>(
            app::StoryboardIds::NewPendingItems());
        list->SetListMode(1);
        harness.Navigation()->PushViewController(list, false);
        testsupport::PumpUntil([&] { return list->ItemList() && !list->ItemList()->isEmpty(); },
                               QStringLiteral("the new orders"));
        return qobject_cast<orders::MyPendingCell*>(testsupport::ShowRow(list->TableView(), {0, 0}));
    }

    // The repair record of the scenario's repair-record order, from its detail's record button.
    orders::RepairViewController* Repair() {
        if (auto* detail = Detail(QStringLiteral("WO-2005"))) testsupport::Tap(detail->RecordButton());
        return harness.TopAs<orders::RepairViewController>();
    }

    attendance::SignTableViewController* Attendance(bool checkedIn) {
        app::PushRole<app::SignStateScreen>(harness.Top(), app::StoryboardIds::Attendance(),
                                            [&](app::SignStateScreen& screen) { screen.SetSignState(false, checkedIn); });
        return harness.TopAs<attendance::SignTableViewController>();
    }

    // The order as the service gives it now, kept in `order`.
    std::shared_ptr<service::ItemRecord> LoadOrder(const QString& orderId) {
        order.reset();
        service::ServiceManager::Instance().GetOrder(orderId, [this](bool, const QString&, const auto& record) {
            if (record) order = std::make_shared<service::ItemRecord>(*record);
        });
        testsupport::PumpUntil([this] { return order != nullptr; }, QStringLiteral("the order loaded"));
        return order;
    }

    // The entry form on the first new unit of an accepted split-unit order of `quantity` units.
    acquisition::DAQMainViewController* EntryForm(const QString& orderType, int quantity) {
        const QString id = QStringLiteral("WO-7101");
        harness.Scenario().AddOrder({{"OrderId", id}, {"OrderType", orderType}, {"status", "accepted"},
                                     {"ProductType", "Split-type wall unit"},
                                     {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", "Installation"},
                                                                      {"Quantity", quantity}}}}});
        return EntryOn(id);
    }
    acquisition::DAQMainViewController* EntryOn(const QString& orderId) {
        LoadOrder(orderId);
        app::PushRole<app::UnitEntryScreen>(harness.Top(), app::StoryboardIds::DAQMain(),
                                            [this](app::UnitEntryScreen& screen) { screen.SetItem(order, true, 0); });
        testsupport::PumpEvents();
        return harness.TopAs<acquisition::DAQMainViewController>();
    }
    // Types the unit's codes into the fields shown.
    static void EnterCodes(acquisition::DAQMainViewController* form, const QStringList& codes) {
        const QList<int> fields = codes.size() == 1 ? QList<int>{3} : QList<int>{3, 5};
        for (int i = 0; i < fields.size(); ++i) testsupport::ReplaceText(form->CodeField(fields[i]), codes[i]);
    }
    // Types the unit's codes and posts it; its answer is up when this returns.
    void Post(acquisition::DAQMainViewController* form, const QStringList& codes) {
        EnterCodes(form, codes);
        testsupport::Tap(form->PostButton());
        testsupport::WaitForAlert();
    }

    // The companion hands `value` back for the unit of indoor code `code`, by URL, as it does on the device.
    void HandBack(const QString& code, const QString& value) {
        harness.Delegate().OpenUrl(app::AppConfig::UrlSchemePrefix() + "x@" + code + "@" + value,
                                   app::AppConfig::AllowedCallers().value(0));
        testsupport::PumpEvents();
    }

    testsupport::ScriptedPositionSource::Scope positions;  // before the harness, whose location helper uses it
    testsupport::AppHarness harness;
    QStringList opened;
    std::shared_ptr<service::ItemRecord> order;
};

}  // namespace apptest
