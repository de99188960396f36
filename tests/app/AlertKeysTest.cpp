// Escape and Return on every alert and sheet of the client that has more than one button, each shown on
// its real screen against the local test service the way a technician gets to it: which button each key
// answers, that Escape sends nothing, that Return sends what its button sends once, and that a key with
// no button of its meaning leaves the prompt up.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <functional>

#include "SignedInClient.h"
#include "account/AboutViewController.h"
#include "account/AccountTexts.h"
#include "account/AdviceViewController.h"
#include "account/UserInfoViewController.h"
#include "acquisition/AcquisitionTexts.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/UnitPhotoSlots.h"
#include "attendance/AttendanceTexts.h"
#include "orders/OrderTexts.h"
#include "platform/device/Config.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using namespace testsupport;
using Actions = orders::OrderTexts::Actions;
using Entry = acquisition::AcquisitionTexts::Entry;
using Location = app::AppTexts::Location;
using Phone = app::AppTexts::Phone;
using acquisition::AcquisitionTexts;
using apptest::Client;

// Indoor and outdoor unit codes, used together by the repair record's unit and by the entry
// postings, which pass them as one pair.
const QString kIndoor = QStringLiteral("KF35GA0800001");
const QString kOutdoor = QStringLiteral("KF35WA0800002");

// One row per prompt. escape and ret are indices into buttons, so each must be below its size. -1
// means the key answers no button and the prompt must still be visible afterwards. An empty
// goAheadSends means Return must send nothing either.
struct Case {
    QString prompt;
    std::function<void(Client&)> show;  // brings the prompt up on its screen
    QStringList buttons;                 // in index order
    int escape;                          // the button Escape answers; -1: none, the prompt stays
    int ret;                             // the button Return answers; -1: none
    QString goAheadSends;                // the request Return's button sends, if any
};

// Each case runs twice, once per key. Each run builds a fresh Client and brings the prompt up
// again, so the Escape run leaves nothing behind for the Return run.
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
             // The repair-record order is added to the scenario before its detail is opened. It
             // has one installation line and one unit that carries both codes, and Complete on it
             // brings up the refusal with its open-record button.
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
             // The position is made known first, so Arrive brings up the three-button location
             // prompt. Return answers index 1, the arrive title, and sends ReportArrival once.
             c.KnowPosition();
             Tap(c.Detail("WO-2001")->ArriveButton());
         },
         {cancel, Location::ArriveTitle(), Location::LocateAgainButton()}, 0, 1, "ReportArrival"},
        {"check-in",
         [](Client& c) {
             c.KnowPosition();
             // Attendance(false) here and Attendance(true) in the next case differ in what the
             // first row brings up: the three-button check-in prompt, or the sign-again question
             // that sends nothing.
             TapRow(c.Attendance(false)->MyTable(), 0);
         },
         {cancel, Location::ArriveTitle(), Location::LocateAgainButton()}, 0, 1, "CheckIn"},
        {"checking in again", [](Client& c) { TapRow(c.Attendance(true)->MyTable(), 0); },
         {cancel, attendance::AttendanceTexts::Menu::SignAgainButton()}, 0, 1, ""},
        {"scanning over a code",
         [](Client& c) {
             // A code is put in the inner bar-code field first, so the scan button asks before
             // scanning over it. Return confirms, and the question itself sends no request.
             orders::RepairViewController* repair = c.Repair();
             ReplaceText(repair->InnerBarcodeField(), QStringLiteral("MS30GA1000201"));
             Tap(repair->ScanButton(0));
         },
         {cancel, confirm}, 0, 1, ""},
        {"a photograph without a location", [](Client& c) { Tap(c.Repair()->PhotoButton(1)); },
         {cancel, app::UnitPhotoSlots::ContinueButton()}, 0, 1, ""},
        {"clearing the cache",
         [](Client& c) {
             // The cache row is found by its title, not by a fixed index. If no title matches,
             // nothing is tapped and the prompt assertion below fails.
             auto* profile = qobject_cast<account::UserInfoViewController*>(c.Push(StoryboardIds::Profile()));
             for (int row = 0; row < profile->SettingsRows().size(); ++row) {
                 if (profile->SettingsRows()[row].Title == account::AccountTexts::Profile::CacheRow())
                     TapRow(profile->TableView(), row);
             }
         },
         {cancel, confirm}, 0, 1, ""},
        {"a newer version",
         [](Client& c) {
             // The update offer comes up without a tap, so the case waits for the alert after the
             // push.
             c.Push(StoryboardIds::MainMenu());
             WaitForAlert();
         },
         {orders::OrderTexts::MainMenu::UpdateOfferedCancel(), orders::OrderTexts::MainMenu::UpdateOfferedButton()}, 0, 1,
         ""},
        {"telephone", [](Client& c) { Tap(c.FirstNewOrder()->PhoneButton()); },
         {cancel, Phone::CallOption(), Phone::MessageOption()}, 0, -1, ""},
        {"the website",
         [](Client& c) {
             // A web address is configured before the about screen opens. Row 3 of its table then
             // asks before going there.
             device::Config::Instance().Set(QStringLiteral("about-web-address"),
                                            QStringLiteral("https://workorders.example/"));
             TapRow(qobject_cast<account::AboutViewController*>(c.Push(StoryboardIds::About()))->MyTable(), 3);
         },
         {cancel, confirm}, 0, 1, ""},
        {"the feedback photograph's source",
         [](Client& c) {
             // The photograph-source prompt has cancel last, so Escape answers index 2 and Return
             // has no button. It is found by the action-sheet fallback below.
             Tap(qobject_cast<account::AdviceViewController*>(c.Push(StoryboardIds::Advice()))->PhotoButton(0));
         },
         {account::AccountTexts::Advice::CameraButton(), account::AccountTexts::Advice::LibraryButton(), cancel}, 2, -1, ""},
        {"a unit posted, more to record",
         [](Client& c) { c.Post(c.EntryForm("Installation", 2), {kIndoor, kOutdoor}); },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton()}, 0, 1, ""},
        {"a unit posted, more to record, the companion offered",
         [](Client& c) {
             // With the companion enabled, the posted prompt gets a third button. The express
             // installation form with two units still leaves more to record.
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 2), {kIndoor, kOutdoor});
         },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton(), AcquisitionTexts::CompanionButton()}, 0, 1, ""},
        // The companion is offered beside the acknowledgement, which both keys take.
        {"the last unit posted, the companion offered",
         [](Client& c) {
             // With one unit this post is the last, so OK takes both keys and the companion button
             // is never chosen by a key.
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 1), {kIndoor, kOutdoor});
         },
         {CommonTexts::Ok(), AcquisitionTexts::CompanionButton()}, 0, 0, ""},
        {"a unit posted for a code, more to record",
         [](Client& c) {
             // The alternative posting is turned on so that posting a single code on order
             // WO-2009's entry gives the stay-or-next prompt.
             app::GlobalData::Instance().SetAltPostEnabled(true);
             c.Post(c.EntryOn("WO-2009"), {QStringLiteral("CC140A00001")});
         },
         {Entry::StayButton(), AcquisitionTexts::NextUnitButton()}, 0, 1, ""},
        {"the companion's value sent, more to record",
         [](Client& c) {
             app::GlobalData::Instance().SetCompanionAppEnabled(true);
             c.Post(c.EntryForm("Express installation", 2), {kIndoor, kOutdoor});
             // The companion button is tapped, then a value for the indoor code is handed back.
             TapAlertButton(AcquisitionTexts::CompanionButton());
             c.HandBack(kIndoor, QStringLiteral("V-1"));
             // Waiting by title makes the prompt checked below the value-sent alert, not the
             // posted prompt that the companion button answered.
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
            // Alerts are looked for before action sheets. A prompt that is neither fails the
            // assertion.
            ui::AlertBase* prompt = VisibleAlert();
            if (!prompt) prompt = VisibleActionSheet();
            ASSERT_TRUE(prompt) << "the prompt is up";
            QStringList titles;
            for (int i = 0; i < prompt->ButtonCount(); ++i) titles << prompt->ButtonTitle(i);
            // Titles are compared in order first, so a reordered prompt fails here before any
            // index is trusted.
            ASSERT_EQ(titles, c.buttons);
            // Settling before the snapshot puts requests caused by showing the prompt into before,
            // so only what the key causes is counted.
            client.Settle();
            const QStringList before = client.Operations();
            // The QPointer turns null if the prompt is deleted once it is answered, so a prompt
            // that is gone reads as not visible.
            const QPointer<ui::AlertBase> shown = prompt;

            const int expected = escape ? c.escape : c.ret;
            // PressKeyOnPrompt gives the index of the button the key answered, or -1 when it
            // answered none.
            EXPECT_EQ(PressKeyOnPrompt(key), expected);
            EXPECT_EQ(shown && shown->IsVisible(), expected < 0) << "a key without a button leaves the prompt up";
            // The named request is waited for only on Return, so that it has reached the service
            // before the count.
            if (!escape && !c.goAheadSends.isEmpty()) WaitForRequests(client.harness.Service(), c.goAheadSends);
            client.Settle();
            // mid(before.size()) keeps only what was added after the snapshot. For example, with 4
            // operations before and 5 after, sent holds the fifth alone.
            const QStringList sent = client.Operations().mid(before.size());
            if (escape || c.goAheadSends.isEmpty()) {
                EXPECT_EQ(sent, QStringList()) << "nothing is sent";
            } else {
                // The count must be exactly 1, so a Return that sends twice fails too. On failure,
                // everything sent is printed, joined by commas.
                EXPECT_EQ(sent.count(c.goAheadSends), 1) << sent.join(',').toStdString();
            }
        }
    }
}

}  // namespace
