// Escape and Return on every alert and sheet of the client that has more than one button, each shown on
// its real screen against the local test service the way a technician gets to it: which button each key
// answers, that Escape sends nothing, that Return sends what its button sends once, and that a key with
// no button of its meaning leaves the prompt up.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

#include "ReverseGeocoder.h"
#include "account/AboutViewController.h"
#include "account/AccountTexts.h"
#include "account/AdviceViewController.h"
#include "account/UserInfoViewController.h"
#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQMainViewController.h"
#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "attendance/AttendanceTexts.h"
#include "attendance/SignTableViewController.h"
#include "orders/ItemInstallViewController.h"
#include "orders/NewPendingItemsViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RepairViewController.h"
#include "platform/device/Application.h"
#include "platform/device/Config.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "support/ScriptedPositionSource.h"
#include "support/Vocabulary.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using namespace testsupport;
using Actions = orders::OrderTexts::Actions;
using Entry = acquisition::AcquisitionTexts::Entry;
using Location = app::AppTexts::Location;
using Phone = app::AppTexts::Phone;
using acquisition::AcquisitionTexts;

// The client as a technician starts it: a fresh local service with the default scenario, signed in,
// a position only once the test reports one, and links to other applications caught, not opened.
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
    // Waits until no request has come in for a while, so that what a key starts has arrived.
    void Settle() {
        qsizetype seen = -1;
        while (seen != harness.Service().Requests().size()) {
            seen = harness.Service().Requests().size();
            QTest::qWait(150);
        }
    }

    // A fix at the store, resolved to an address.
    void KnowPosition() {
        app::LocationHelper::Instance().StartUpdating();
        ScriptedPositionSource::Current()->Report(30.2592, 120.1375);
        PumpUntil([] { return !app::LocationHelper::Instance().Updating(); }, QStringLiteral("the address"));
    }

    ui::ViewController* Push(const QString& identifier) { return app::PushFromStoryboard(harness.Top(), identifier); }

    // The order's detail, loaded.
    orders::ItemInstallViewController* Detail(const QString& orderId) {
        auto* detail = dynamic_cast<orders::ItemInstallViewController*>(app::PushRole<app::OrderIdScreen>(
            harness.Top(), StoryboardIds::ItemInstall(), [&](app::OrderIdScreen& screen) { screen.SetItemId(orderId); }));
        EXPECT_TRUE(detail);
        if (detail) PumpUntil([&] { return detail->Item() != nullptr; }, QStringLiteral("the order loaded"));
        return detail;
    }

    // The first card of the new orders.
    orders::MyPendingCell* FirstNewOrder() {
        auto* list =
            ui::Storyboard::Main().Instantiate<orders::NewPendingItemsViewController>(StoryboardIds::NewPendingItems());
        list->SetListMode(1);
        harness.Navigation()->PushViewController(list, false);
        PumpUntil([&] { return list->ItemList() && !list->ItemList()->isEmpty(); }, QStringLiteral("the new orders"));
        return qobject_cast<orders::MyPendingCell*>(ShowRow(list->TableView(), {0, 0}));
    }

    // The repair record of the scenario's repair-record order, from its detail's record button.
    orders::RepairViewController* Repair() {
        if (auto* detail = Detail(QStringLiteral("WO-2005"))) Tap(detail->RecordButton());
        return harness.TopAs<orders::RepairViewController>();
    }

    attendance::SignTableViewController* Attendance(bool checkedIn) {
        app::PushRole<app::SignStateScreen>(harness.Top(), StoryboardIds::Attendance(),
                                            [&](app::SignStateScreen& screen) { screen.SetSignState(false, checkedIn); });
        return harness.TopAs<attendance::SignTableViewController>();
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
        service::ServiceManager::Instance().GetOrder(orderId, [this](bool, const QString&, const auto& record) {
            if (record) order = std::make_shared<service::ItemRecord>(*record);
        });
        PumpUntil([this] { return order != nullptr; }, QStringLiteral("the order loaded"));
        app::PushRole<app::UnitEntryScreen>(harness.Top(), StoryboardIds::DAQMain(),
                                            [this](app::UnitEntryScreen& screen) { screen.SetItem(order, true, 0); });
        PumpEvents();
        return harness.TopAs<acquisition::DAQMainViewController>();
    }
    // Types the unit's codes into the fields shown and posts it; its answer is up when this returns.
    void Post(acquisition::DAQMainViewController* form, const QStringList& codes) {
        const QList<int> fields = codes.size() == 1 ? QList<int>{3} : QList<int>{3, 5};
        for (int i = 0; i < fields.size(); ++i) ReplaceText(form->CodeField(fields[i]), codes[i]);
        Tap(form->PostButton());
        WaitForAlert();
    }

    ScriptedPositionSource::Scope positions;  // before the harness, whose location helper uses it
    AppHarness harness;
    QStringList opened;
    std::shared_ptr<service::ItemRecord> order;
};

const QString kIndoor = QStringLiteral("KF35GA0800001");
const QString kOutdoor = QStringLiteral("KF35WA0800002");

struct Case {
    QString prompt;
    std::function<void(Client&)> show;  // brings the prompt up on its screen
    QStringList buttons;                 // in index order
    int escape;                          // the button Escape answers; -1: none, the prompt stays
    int ret;                             // the button Return answers; -1: none
    QString goAheadSends;                // the request Return's button sends, if any
};

TEST(AlertKeys, EscapeDeclinesAndSendsNothingReturnGoesAheadOnEveryPromptWithMoreButtons) {
    const QString cancel = CommonTexts::Cancel();
    const QString confirm = CommonTexts::Confirm();
    const QList<Case> cases = {
        {"accept on the order detail", [](Client& c) { Tap(c.Detail("WO-1001")->AcceptButton()); },
         {cancel, confirm}, 0, 1, "AcceptOrder"},
        {"accept on a new order's card", [](Client& c) { Tap(c.FirstNewOrder()->AcceptButton()); },
         {cancel, confirm}, 0, 1, "AcceptOrder"},
        // The confirm text stands where a cancel button would.
        {"completion confirmation", [](Client& c) { Tap(c.Detail("WO-2004")->CompleteButton()); },
         {confirm, cancel}, 1, 0, "CompleteOrder"},
        // Opening the unit it names sends nothing, so Return may take it.
        {"completion refused on a repair record",
         [](Client& c) {
             c.harness.Scenario().AddOrder(
                 {{"OrderId", "WO-7105"}, {"OrderType", "Repair record"}, {"status", "accepted"},
                  {"ArrivalText", "Arrived"}, {"ProductType", "Split-type floor unit"},
                  {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", "Installation"}, {"Quantity", 1}}}},
                  {"units", QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"OuterCode", kOutdoor},
                                                   {"TroubleText", "Noise"}, {"ItemText", "Fan"}, {"ServerKey", "SK-1"}}}}});
             Tap(c.Detail("WO-7105")->CompleteButton());
         },
         {CommonTexts::Dismiss(), Actions::OpenRepairRecord()}, 0, 1, ""},
        {"completion choice", [](Client& c) { Tap(c.Detail("WO-2006")->CompleteButton()); },
         {Actions::CodedCompletion(), Actions::DirectCompletion()}, -1, -1, ""},
        {"arrival on site",
         [](Client& c) {
             c.KnowPosition();
             Tap(c.Detail("WO-2001")->ArriveButton());
         },
         {cancel, Location::ArriveTitle(), Location::LocateAgainButton()}, 0, 1, "ReportArrival"},
        {"check-in",
         [](Client& c) {
             c.KnowPosition();
             TapRow(c.Attendance(false)->MyTable(), 0);
         },
         {cancel, Location::ArriveTitle(), Location::LocateAgainButton()}, 0, 1, "CheckIn"},
        {"checking in again", [](Client& c) { TapRow(c.Attendance(true)->MyTable(), 0); },
         {cancel, attendance::AttendanceTexts::Menu::SignAgainButton()}, 0, 1, ""},
        {"scanning over a code",
         [](Client& c) {
             orders::RepairViewController* repair = c.Repair();
             ReplaceText(repair->InnerBarcodeField(), QStringLiteral("MS30GA1000201"));
             Tap(repair->ScanButton(0));
         },
         {cancel, confirm}, 0, 1, ""},
        {"a photograph without a location", [](Client& c) { Tap(c.Repair()->PhotoButton(1)); },
         {cancel, app::UnitPhotoSlots::ContinueButton()}, 0, 1, ""},
        {"clearing the cache",
         [](Client& c) {
             auto* profile = qobject_cast<account::UserInfoViewController*>(c.Push(StoryboardIds::Profile()));
             for (int row = 0; row < profile->SettingsRows().size(); ++row) {
                 if (profile->SettingsRows()[row].Title == account::AccountTexts::Profile::CacheRow())
                     TapRow(profile->TableView(), row);
             }
         },
         {cancel, confirm}, 0, 1, ""},
        {"a newer version",
         [](Client& c) {
             c.Push(StoryboardIds::MainMenu());
             WaitForAlert();
         },
         {orders::OrderTexts::MainMenu::UpdateOfferedCancel(), orders::OrderTexts::MainMenu::UpdateOfferedButton()}, 0, 1,
         ""},
        {"telephone", [](Client& c) { Tap(c.FirstNewOrder()->PhoneButton()); },
         {cancel, Phone::CallOption(), Phone::MessageOption()}, 0, -1, ""},
        {"the website",
         [](Client& c) {
             device::Config::Instance().Set(QStringLiteral("about-web-address"),
                                            QStringLiteral("https://workorders.example/"));
             TapRow(qobject_cast<account::AboutViewController*>(c.Push(StoryboardIds::About()))->MyTable(), 3);
         },
         {cancel, confirm}, 0, 1, ""},
        {"the feedback photograph's source",
         [](Client& c) {
             Tap(qobject_cast<account::AdviceViewController*>(c.Push(StoryboardIds::Advice()))->PhotoButton(0));
         },
         {account::AccountTexts::Advice::CameraButton(), account::AccountTexts::Advice::LibraryButton(), cancel}, 2, -1, ""},
        {"a unit posted, more to record",
         [](Client& c) { c.Post(c.EntryForm("Installation", 2), {kIndoor, kOutdoor}); },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton()}, 0, 1, ""},
        {"a unit posted, more to record, the companion offered",
         [](Client& c) {
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 2), {kIndoor, kOutdoor});
         },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton(), AcquisitionTexts::CompanionButton()}, 0, 1, ""},
        // The companion is offered beside the acknowledgement, which both keys take.
        {"the last unit posted, the companion offered",
         [](Client& c) {
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 1), {kIndoor, kOutdoor});
         },
         {CommonTexts::Ok(), AcquisitionTexts::CompanionButton()}, 0, 0, ""},
        {"a unit posted for a code, more to record",
         [](Client& c) {
             app::GlobalData::Instance().SetAltPostEnabled(true);
             c.Post(c.EntryOn("WO-2009"), {QStringLiteral("CC140A00001")});
         },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton()}, 0, 1, ""},
        {"the companion's value sent, more to record",
         [](Client& c) {
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 2), {kIndoor, kOutdoor});
             TapAlertButton(AcquisitionTexts::CompanionButton());
             c.harness.Delegate().OpenUrl(app::AppConfig::UrlSchemePrefix() + "x@" + kIndoor + "@V-1",
                                          app::AppConfig::AllowedCallers().value(0));
             PumpUntil([] { return VisibleAlert() && VisibleAlert()->Title() == AcquisitionTexts::ValueSentTitle(); },
                       QStringLiteral("the value sent"));
         },
         {Entry::ValueSentReturnButton(), AcquisitionTexts::NextUnitButton()}, 0, 1, ""},
    };

    for (const Case& c : cases) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            const bool escape = key == Qt::Key_Escape;
            SCOPED_TRACE((c.prompt + (escape ? ", Escape" : ", Return")).toStdString());
            Client client;
            c.show(client);
            ui::AlertBase* prompt = VisibleAlert();
            if (!prompt) prompt = VisibleActionSheet();
            ASSERT_TRUE(prompt) << "the prompt is up";
            QStringList titles;
            for (int i = 0; i < prompt->ButtonCount(); ++i) titles << prompt->ButtonTitle(i);
            ASSERT_EQ(titles, c.buttons);
            client.Settle();
            const QStringList before = client.Operations();
            const QPointer<ui::AlertBase> shown = prompt;

            const int expected = escape ? c.escape : c.ret;
            EXPECT_EQ(PressKeyOnPrompt(key), expected);
            EXPECT_EQ(shown && shown->IsVisible(), expected < 0) << "a key without a button leaves the prompt up";
            if (!escape && !c.goAheadSends.isEmpty()) WaitForRequests(client.harness.Service(), c.goAheadSends);
            client.Settle();
            const QStringList sent = client.Operations().mid(before.size());
            if (escape || c.goAheadSends.isEmpty()) {
                EXPECT_EQ(sent, QStringList()) << "nothing is sent";
            } else {
                EXPECT_EQ(sent.count(c.goAheadSends), 1) << sent.join(',').toStdString();
            }
        }
    }
}

}  // namespace
