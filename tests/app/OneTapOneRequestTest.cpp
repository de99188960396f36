// One intention, one request, on every control of the client that sends one: each is brought up on its
// real screen against the local test service, the service holds its reply, and the technician, seeing
// nothing happen yet, taps the control again (confirming again where it asks), or takes a second way to
// the same action: reloads the screen, leaves it and opens it again, or goes the other way in. Exactly one
// request goes out and its outcome is told once; once it is told, the control sends again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <functional>
#include <list>
#include <ostream>

#include "SignedInClient.h"
#include "account/AdviceViewController.h"
#include "account/AccountTexts.h"
#include "account/ChangePasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/UserInfoViewController.h"
#include "account/ValidateUserViewController.h"
#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "attendance/AttendanceTexts.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Intentions.h"
#include "app/SignOut.h"
#include "app/VeskDispatchViewController.h"
#include "orders/ChangeItemViewController.h"
#include "orders/CompletItemViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RefuseItemViewController.h"
#include "orders/SubItemsViewController.h"
#include "service/ServiceTexts.h"
#include "service/ServiceValues.h"
#include "support/Screenshot.h"
#include "support/Settings.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using apptest::Client;
using namespace testsupport;
using Actions = orders::OrderTexts::Actions;
using Tap2 = std::function<void()>;

const QString kIndoor = QStringLiteral("KF35GA0800001");
const QString kOutdoor = QStringLiteral("KF35WA0800002");

// The service answers every request of `operation` with a fault.
void Refuse(testservice::TestService& service, const QString& operation) {
    testservice::Response refusal;
    refusal.status = 500;
    refusal.body = testservice::TestService::FaultEnvelope(QStringLiteral("Refused."));
    service.ClearScript(operation);
    service.Script(operation, refusal);
}

// Taps `view`, then answers each prompt that comes up in turn by the button of that title, until one
// says that the request is still being sent (it is dismissed with the outcomes).
void TapAndAnswer(ui::View* view, const QStringList& answers = {}) {
    Tap(view);
    for (const QString& answer : answers) {
        if (!VisibleAlert() || AlertText().contains(CommonTexts::StillSending())) return;
        TapAlertButton(answer);
    }
}

template <typename Screen>
Screen* PushScreen(Client& c, const QString& identifier) {
    auto* screen = qobject_cast<Screen*>(c.Push(identifier));
    EXPECT_TRUE(screen) << identifier.toStdString();
    PumpEvents();
    return screen;
}

// The sign-in screen with `userId` typed.
app::VeskDispatchViewController* SignInScreen(Client& c, const QString& userId) {
    auto* screen = PushScreen<app::VeskDispatchViewController>(c, StoryboardIds::SignIn());
    if (screen) Type(screen->tbUser(), userId);
    return screen;
}

// The first step of a device sign-in, as the scenario answers it, and its notice acknowledged.
void FirstStep(app::VeskDispatchViewController* screen) {
    Tap(screen->SignInButton());
    WaitForAlert();
    TapAlertButton(0);
}

// The screen that the detail's button opens with the order.
template <typename Screen>
Screen* FromDetail(Client& c, const QString& orderId, ui::Button* (orders::ItemInstallViewController::*button)() const) {
    orders::ItemInstallViewController* detail = c.Detail(orderId);
    if (detail) Tap((detail->*button)());
    return c.harness.TopAs<Screen>();
}

// A list that takes the companion's hand-back, on `orderId`, waiting for it.
template <typename Screen>
void HandBackList(Client& c, const QString& identifier, const QString& orderId) {
    app::GlobalData::Instance().SetCompanionReturnScreen(identifier);
    const auto order = c.LoadOrder(orderId);
    app::PushRole<app::OrderScreen>(c.harness.Top(), identifier, [&](app::OrderScreen& screen) { screen.SetItem(order); });
    PumpEvents();
    EXPECT_TRUE(c.harness.TopAs<Screen>());
}

// An exchange order of one line with its unit recorded, on its lines' list, which takes the hand-back.
void ExchangeLineList(Client& c) {
    c.harness.Scenario().AddOrder(
        {{"OrderId", "WO-9102"}, {"OrderType", "Exchange"}, {"status", "accepted"}, {"ProductType", "Split-type"},
         {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", service::LineKindA}, {"Quantity", 1},
                                          {"LineUnitKey", "SK-B"}}}},
         {"units", QJsonArray{QJsonObject{{"InnerCode", "EX-1"}, {"ServerKey", "SK-B"}, {"LinkedRecordKey", "L1"}}}}});
    HandBackList<acquisition::ExchangeDAQRecord>(c, StoryboardIds::ExchangeDAQRecord(), "WO-9102");
}

// The attendance row `row`, behind its confirmation, with a position known.
Tap2 SignRow(Client& c, bool checkedIn, int row) {
    c.KnowPosition();
    ui::TableView* table = c.Attendance(checkedIn)->MyTable();
    return [table, row] {
        TapRow(table, row);
        if (VisibleAlert()) TapAlertButton(app::AppTexts::Location::ArriveTitle());
    };
}

Tap2 CheckInRow(Client& c) { return SignRow(c, false, 0); }

Tap2 CheckOutRow(Client& c) { return SignRow(c, true, 1); }

// The password change with its three fields typed.
Tap2 PasswordChange(Client& c) {
    auto* change = PushScreen<account::ChangePasswordViewController>(c, StoryboardIds::ChangePassword());
    Type(change->TextOldPassword(), c.harness.Scenario().Password());
    Type(change->TextNewPassword(), QStringLiteral("n3w-secret"));
    Type(change->TextConfirmPassword(), QStringLiteral("n3w-secret"));
    return [change] { Tap(change->PostButton()); };
}

// The profile's test request row, ready to tap; the test request's user is set by the case.
Tap2 ProfileTestRequest(Client& c) {
    auto* profile = PushScreen<account::UserInfoViewController>(c, StoryboardIds::Profile());
    int row = 0;
    while (row < profile->SettingsRows().size() &&
           profile->SettingsRows()[row].Title != account::AccountTexts::Profile::Op40Row()) {
        ++row;
    }
    EXPECT_LT(row, profile->SettingsRows().size()) << "the test request's row";
    return [profile, row] { TapRow(profile->TableView(), row); };
}

// The feedback form with a text written.
Tap2 Feedback(Client& c) {
    auto* advice = PushScreen<account::AdviceViewController>(c, StoryboardIds::Advice());
    Tap(advice->TipButton());
    Type(advice->Text(), QStringLiteral("The order list could show the district."));
    return [advice] { Tap(advice->SendButton()); };
}

// The identity validation with a user id typed.
Tap2 IdentityValidation(Client& c) {
    auto* validate = PushScreen<account::ValidateUserViewController>(c, StoryboardIds::ValidateUser());
    Type(validate->TextUserId(), QStringLiteral("li.na@hz-west"));
    return [validate] { Tap(validate->PostButton()); };
}

// The password reset for the user id a validation accepted, with the new password typed twice.
Tap2 PasswordReset(Client& c) {
    auto* reset = qobject_cast<account::ResetPasswordViewController*>(
        app::PushFromStoryboard(c.harness.Top(), StoryboardIds::ResetPassword(), [](ui::ViewController* screen) {
            auto* made = qobject_cast<account::ResetPasswordViewController*>(screen);
            if (made) made->SetUserId(QStringLiteral("li.na@hz-west"));
            return made != nullptr;
        }));
    PumpEvents();
    Type(reset->TextPassword(), QStringLiteral("n3w-secret"));
    Type(reset->TextConfirmPassword(), QStringLiteral("n3w-secret"));
    return [reset] { Tap(reset->PostButton()); };
}

// The sign-in screen with a user id and its password typed.
Tap2 PasswordSignIn(Client& c) {
    auto* screen = SignInScreen(c, QStringLiteral("li.na@hz-west"));
    Type(screen->tbPassword(), c.harness.Scenario().Password());
    return [screen] { Tap(screen->SignInButton()); };
}

// The sign-in screen with a device technician's id typed.
Tap2 DeviceSignIn(Client& c) {
    auto* screen = SignInScreen(c, QStringLiteral("100231"));
    return [screen] { Tap(screen->SignInButton()); };
}

struct Case {
    const char* name;
    QString operation;
    // Brings the control up on its screen, ready to send; answers the one tap that sends (with what it
    // asks on the way).
    std::function<Tap2(Client&)> open;
    QList<QPair<QString, QString>> settings = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// On a 480-point screen the post buttons stay enabled while they post.
const QList<QPair<QString, QString>> kSmallScreen = {{QStringLiteral("screen-height"), QStringLiteral("480")}};

// The signed-in technician may send the profile's test request.
const QList<QPair<QString, QString>> kTestRequestUser = {{QStringLiteral("op40-user-id"), QStringLiteral("li.na@hz-west")}};

const Case kCases[] = {
    // The sign-in screen's one button, in each of its modes.
    {"SignInWithPassword", "SignIn", PasswordSignIn},
    {"SignInByDevice", "DeviceSignIn", DeviceSignIn},
    {"SignInWithTheChosenAccount", "DeviceSignIn",
     [](Client& c) -> Tap2 {
         auto* screen = SignInScreen(c, QStringLiteral("100231"));
         FirstStep(screen);
         Tap(screen->DropDownButton());
         TapRow(screen->UserDropDown(), 1);
         return [screen] { Tap(screen->SignInButton()); };
     }},
    {"SignInWithThePasswordTheServiceAsksFor", "PasswordSignIn",
     [](Client& c) -> Tap2 {
         auto* screen = SignInScreen(c, QStringLiteral("100877"));
         FirstStep(screen);
         Type(screen->tbPassword(), c.harness.Scenario().Password());
         return [screen] { Tap(screen->SignInButton()); };
     }},

    // The order detail's actions, each behind its confirmation.
    {"AcceptOnTheDetail", "AcceptOrder",
     [](Client& c) -> Tap2 {
         auto* detail = c.Detail("WO-1001");
         return [detail] { TapAndAnswer(detail->AcceptButton(), {CommonTexts::Confirm()}); };
     }},
    {"ArrivalOnSite", "ReportArrival",
     [](Client& c) -> Tap2 {
         c.KnowPosition();
         auto* detail = c.Detail("WO-2001");
         return [detail] { TapAndAnswer(detail->ArriveButton(), {app::AppTexts::Location::ArriveTitle()}); };
     }},
    {"CompletionOfARepair", "CompleteOrder",
     [](Client& c) -> Tap2 {
         auto* detail = c.Detail("WO-2004");
         return [detail] { TapAndAnswer(detail->CompleteButton(), {CommonTexts::Confirm()}); };
     }},
    {"DirectCompletion", "CompleteOrder",
     [](Client& c) -> Tap2 {
         auto* detail = c.Detail("WO-2006");
         return [detail] {
             TapAndAnswer(detail->CompleteButton(), {Actions::DirectCompletion(), CommonTexts::Confirm()});
         };
     }},
    {"CodedCompletionStarted", "StartCompletion",
     [](Client& c) -> Tap2 {
         auto* detail = c.Detail("WO-2006");
         return [detail] { TapAndAnswer(detail->CompleteButton(), {Actions::CodedCompletion()}); };
     }},
    {"AcceptOnANewOrdersCard", "AcceptOrder",
     [](Client& c) -> Tap2 {
         auto* card = c.FirstNewOrder();
         return [card] { TapAndAnswer(card->AcceptButton(), {CommonTexts::Confirm()}); };
     }},

    // The screens the detail opens.
    {"Refusal", "RefuseOrder",
     [](Client& c) -> Tap2 {
         auto* refusal = FromDetail<orders::RefuseItemViewController>(c, "WO-1001",
                                                                      &orders::ItemInstallViewController::RefuseButton);
         Tap(refusal->reason(0));
         return [refusal] { Tap(refusal->btRefuse()); };
     }},
    {"ChangeRequest", "ChangeOrder",
     [](Client& c) -> Tap2 {
         auto* change = FromDetail<orders::ChangeItemViewController>(c, "WO-2001",
                                                                     &orders::ItemInstallViewController::ChangeButton);
         Tap(change->btTip());
         Type(change->text(), QStringLiteral("Please come on Friday."));
         return [change] { Tap(change->btRefuse()); };
     }},
    {"CompletionWithTheCustomersCode", "CompleteOrderWithCode",
     [](Client& c) -> Tap2 {
         auto* detail = c.Detail("WO-2006");
         TapAndAnswer(detail->CompleteButton(), {Actions::CodedCompletion()});
         PumpUntil([&] { return c.harness.TopAs<orders::CompletItemViewController>(); },
                   QStringLiteral("the completion screen"));
         WaitForAlert();
         TapAlertButton(0);
         auto* completion = c.harness.TopAs<orders::CompletItemViewController>();
         Type(completion->textSatisCode(), QStringLiteral("482913"));
         return [completion] { Tap(completion->btPost()); };
     }},
    {"RepairSaveOnASmallScreen", "SubmitUnitRecord",
     [](Client& c) -> Tap2 {
         // A recorded unit brings its fault and item with it.
         c.harness.Scenario().AddOrder(
             {{"OrderId", "WO-7105"}, {"OrderType", "Repair record"}, {"status", "accepted"},
              {"ArrivalText", "Arrived"}, {"ProductType", "Split-type floor unit"},
              {"units", QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"TroubleText", "T0101"},
                                               {"ItemText", "I0101"}, {"ServerKey", "SK-1"}}}}});
         const auto order = c.LoadOrder("WO-7105");
         app::PushRole<app::UnitScreen>(c.harness.Top(), StoryboardIds::Repair(),
                                        [&](app::UnitScreen& screen) { screen.SetItem(order, 0); });
         auto* repair = c.harness.TopAs<orders::RepairViewController>();
         PumpUntil([repair] { return !repair->ItemField()->AccessibilityHint().isEmpty(); }, QStringLiteral("the unit shown"));
         return [repair] { Tap(repair->PostButton()); };
     },
     kSmallScreen},

    // Data acquisition: the unit post and the companion's values.
    {"UnitPostOnASmallScreen", "SubmitUnitRecord",
     [](Client& c) -> Tap2 {
         auto* form = c.EntryForm("Installation", 2);
         Client::EnterCodes(form, {kIndoor, kOutdoor});
         return [form] { Tap(form->PostButton()); };
     },
     kSmallScreen},
    {"UnitPostForACodeOnASmallScreen", "SubmitUnitRecordWithKey",
     [](Client& c) -> Tap2 {
         app::GlobalData::Instance().SetAltPostEnabled(true);
         auto* form = c.EntryOn("WO-2009");
         Client::EnterCodes(form, {QStringLiteral("CC140A00001")});
         return [form] { Tap(form->PostButton()); };
     },
     kSmallScreen},
    {"CompanionValueOnTheEntryForm", "SubmitCompanionValue",
     [](Client& c) -> Tap2 {
         app::GlobalData::Instance().SetCompanionAppEnabled(true);
         c.Post(c.EntryForm("Express installation", 2), {kIndoor, kOutdoor});
         TapAlertButton(acquisition::AcquisitionTexts::CompanionButton());
         return [&c] { c.HandBack(kIndoor, QStringLiteral("V-1")); };
     }},
    {"CompanionValueOnTheRecordedUnits", "SubmitCompanionValue",
     [](Client& c) -> Tap2 {
         HandBackList<acquisition::DAQRecordedViewController>(c, StoryboardIds::DAQRecorded(), "WO-2002");
         return [&c] { c.HandBack(QStringLiteral("MS30GA1000101"), QStringLiteral("WC-1")); };
     }},
    {"CompanionValueOnTheExchangeLines", "SubmitCompanionValue",
     [](Client& c) -> Tap2 {
         ExchangeLineList(c);
         return [&c] { c.HandBack(QStringLiteral("EX-1"), QStringLiteral("WC-9")); };
     }},

    // Attendance.
    {"CheckIn", "CheckIn", CheckInRow},
    {"CheckOut", "CheckOut", CheckOutRow},

    // The account screens.
    {"ProfileTestRequest", "Op40", ProfileTestRequest, kTestRequestUser},
    {"Feedback", "SubmitFeedback", Feedback},
    {"PasswordChange", "ChangePassword", PasswordChange},
    {"IdentityValidation", "ValidateIdentity", IdentityValidation},
    {"PasswordReset", "ResetPassword", PasswordReset},
};

// Answers every alert until each request of `operation` sent since `before` has had its outcome told,
// and counts them: a notice that the request is still being sent is no outcome.
void TellEveryOutcome(testservice::TestService& service, const QString& operation, qsizetype before) {
    qsizetype told = 0;
    while (told < Sent(service, operation).size() - before) {
        ASSERT_TRUE(WaitForAlert()) << "the outcome of request " << told + 1;
        const bool stillSending = AlertText().contains(CommonTexts::StillSending());
        TapAlertButton(0);
        if (!stillSending) ++told;
    }
    EXPECT_FALSE(VisibleAlert()) << "one outcome, told once: " << AlertText().toStdString();
}

// Brings the case's control up with its settings; the number of its requests sent so far. The service
// holds the control's requests from now on, until the test lets them go.
template <typename C>
qsizetype Prepare(const C& c, Client& client, std::list<ConfigOverride>& settings, Tap2& tap) {
    for (const auto& [key, value] : c.settings) settings.emplace_back(key, value);
    app::GlobalData::Instance().ResetForTesting();  // the screen class of the height set
    tap = c.open(client);
    EXPECT_FALSE(VisibleAlert()) << AlertText().toStdString();
    testservice::TestService& service = client.harness.Service();
    const qsizetype before = Sent(service, c.operation).size();
    Refuse(service, c.operation);
    service.Hold(c.operation);
    return before;
}

// Once the refusal is told, `tap` sends again.
void SendsAgain(testservice::TestService& service, const QString& operation, qsizetype before, const Tap2& tap) {
    tap();
    EXPECT_TRUE(WaitForRequests(service, operation, int(before) + 2));
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(0);
}

class OneTapOneRequest : public ::testing::TestWithParam<Case> {};

TEST_P(OneTapOneRequest, ASecondTapWhileTheReplyIsHeldSendsNothing) {
    const Case& c = GetParam();
    Client client;
    std::list<ConfigOverride> settings;
    Tap2 tap;
    const qsizetype before = Prepare(c, client, settings, tap);
    ASSERT_FALSE(HasFailure()) << "the control is up";
    testservice::TestService& service = client.harness.Service();

    tap();
    ASSERT_TRUE(WaitForRequests(service, c.operation, int(before) + 1));
    tap();
    service.LetGo(c.operation);

    TellEveryOutcome(service, c.operation, before);
    EXPECT_EQ(Sent(service, c.operation).size() - before, 1);
    SendsAgain(service, c.operation, before, tap);
}

INSTANTIATE_TEST_SUITE_P(EverySendingControl, OneTapOneRequest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A second way to a control that sends: taken while the first request's reply is held, it brings the same
// control (or the other one for the same action) up again and answers its tap.
struct SecondWay {
    const char* name;
    QString operation;
    // The control, ready to send; answers the tap that sends.
    std::function<Tap2(Client&)> open;
    // The second way in, taken while the request runs; answers the tap on the control it brings up.
    std::function<Tap2(Client&)> again;
    QList<QPair<QString, QString>> settings = {};
};

void PrintTo(const SecondWay& c, std::ostream* out) { *out << c.name; }

// Back from the top screen, as the navigation bar's back button goes.
void GoBack(Client& c) {
    TapBarButton(c.harness.Navigation(), BarButton::Back);
    PumpEvents();
}

using Open = std::function<Tap2(Client&)>;

// The second way in that leaves the screen by its back button and opens it again as `open` did.
Open BackAndAgain(Open open) {
    return [open](Client& c) {
        GoBack(c);
        return open(c);
    };
}

Tap2 CodedStartOnTheOrder(Client& c) {
    auto* detail = c.Detail("WO-2006");
    return [detail] { TapAndAnswer(detail->CompleteButton(), {Actions::CodedCompletion()}); };
}

// The detail's arrival, once the order on it has loaded, as a technician waits for the page.
Tap2 ArriveOn(orders::ItemInstallViewController* detail) {
    return [detail] {
        PumpUntil([detail] { return detail->LoadingLabel()->Text().isEmpty(); }, QStringLiteral("the order loaded"));
        TapAndAnswer(detail->ArriveButton(), {app::AppTexts::Location::ArriveTitle()});
    };
}

// The first card of the new orders on top.
orders::MyPendingCell* TheFirstCard(Client& c) {
    auto* list = c.harness.TopAs<orders::NewPendingItemsViewController>();
    return list ? qobject_cast<orders::MyPendingCell*>(ShowRow(list->TableView(), {0, 0})) : nullptr;
}

// The order of the first card of the new orders on top, opened from the card and loaded.
orders::ItemInstallViewController* OpenFromTheCard(Client& c) {
    Tap(TheFirstCard(c)->OpenButton());
    auto* detail = c.harness.TopAs<orders::ItemInstallViewController>();
    PumpUntil([&] { return detail->Item() != nullptr; }, QStringLiteral("the order loaded"));
    return detail;
}

Tap2 AcceptOn(orders::ItemInstallViewController* detail) {
    return [detail] { TapAndAnswer(detail->AcceptButton(), {CommonTexts::Confirm()}); };
}

// The detail's direct completion.
Tap2 CompleteDirectly(orders::ItemInstallViewController* detail) {
    return [detail] { TapAndAnswer(detail->CompleteButton(), {Actions::DirectCompletion(), CommonTexts::Confirm()}); };
}

Tap2 DirectCompletionOnTheOrder(Client& c) { return CompleteDirectly(c.Detail("WO-2006")); }

// The refusal screen from the detail, a reason chosen; answers its send button.
Tap2 RefusalFromTheDetail(orders::ItemInstallViewController* detail, Client& c) {
    Tap(detail->RefuseButton());
    auto* refusal = c.harness.TopAs<orders::RefuseItemViewController>();
    Tap(refusal->reason(0));
    return [refusal] { Tap(refusal->btRefuse()); };
}

// The change request from the detail, typed; answers its send button.
Tap2 ChangeFromTheDetail(orders::ItemInstallViewController* detail, Client& c) {
    Tap(detail->ChangeButton());
    auto* change = c.harness.TopAs<orders::ChangeItemViewController>();
    Tap(change->btTip());
    Type(change->text(), QStringLiteral("Please come on Friday."));
    return [change] { Tap(change->btRefuse()); };
}

// Leaves the top screen while it posts: its back button is hidden meanwhile, so the technician goes by
// another way (the navigation is taken back a step).
void Leave(Client& c) {
    c.harness.Navigation()->PopViewController(false);
    PumpEvents();
}

// The screen a row of `table` opens, in sight.
template <typename Screen>
Screen* FromRow(Client& c, ui::TableView* table, int row) {
    TapRow(table, row);
    PumpEvents();
    auto* screen = c.harness.TopAs<Screen>();
    EXPECT_TRUE(screen) << "the screen of row " << row;
    return screen;
}

// An order of one recorded unit that has its key, with its recorded units in sight.
acquisition::DAQRecordedViewController* RecordedUnitOf(Client& c, const QString& orderType) {
    c.harness.Scenario().AddOrder(
        {{"OrderId", "WO-7107"}, {"OrderType", orderType}, {"status", "accepted"}, {"ArrivalText", "Arrived"},
         {"ProductType", "Split-type wall unit"},
         {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", "Installation"}, {"Quantity", 2}}}},
         {"units", QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"OuterCode", kOutdoor}, {"TroubleText", "T0101"},
                                          {"ItemText", "I0101"}, {"ServerKey", "SK-7107-1"}}}}});
    HandBackList<acquisition::DAQRecordedViewController>(c, StoryboardIds::DAQRecorded(), "WO-7107");
    return c.harness.TopAs<acquisition::DAQRecordedViewController>();
}

// The entry form on the recorded unit in the first row of the list on top, ready to post.
Tap2 PostFromRecordedRow(Client& c) {
    auto* list = c.harness.TopAs<acquisition::DAQRecordedViewController>();
    auto* form = FromRow<acquisition::DAQMainViewController>(c, list->TableView(), 0);
    if (!form) return [] {};
    return [form] { Tap(form->PostButton()); };
}

// The repair screen on the recorded unit in the first row of the list on top, its unit shown.
Tap2 SaveFromRecordedRow(Client& c) {
    auto* list = c.harness.TopAs<acquisition::DAQRecordedViewController>();
    auto* repair = FromRow<orders::RepairViewController>(c, list->TableView(), 0);
    if (!repair) return [] {};
    PumpUntil([repair] { return !repair->ItemField()->AccessibilityHint().isEmpty(); }, QStringLiteral("the unit shown"));
    return [repair] { Tap(repair->PostButton()); };
}

// The entry form that a row of the list on top opens, waiting for the companion's hand-back of `value`
// for the unit of `code`.
template <typename List>
Tap2 HandBackOnTheRowsForm(Client& c, int row, const QString& code, const QString& value) {
    app::GlobalData::Instance().SetCompanionReturnScreen(StoryboardIds::DAQMain());
    FromRow<acquisition::DAQMainViewController>(c, c.harness.TopAs<List>()->TableView(), row);
    return [&c, code, value] { c.HandBack(code, value); };
}

const SecondWay kSecondWays[] = {
    // ---- The order detail and the screens it opens.
    {"ArrivalThenRefresh", "ReportArrival",
     [](Client& c) -> Tap2 {
         c.KnowPosition();
         return ArriveOn(c.Detail("WO-2001"));
     },
     [](Client& c) -> Tap2 {
         auto* detail = c.harness.TopAs<orders::ItemInstallViewController>();
         TapBarButton(c.harness.Navigation(), BarButton::Right);
         PumpUntil([] { return VisibleAlert() != nullptr; }, QStringLiteral("the order reloaded"));
         TapAlertButton(0);
         return ArriveOn(detail);
     }},
    {"ArrivalThenTheChangeScreenAndBack", "ReportArrival",
     [](Client& c) -> Tap2 {
         c.KnowPosition();
         return ArriveOn(c.Detail("WO-2001"));
     },
     [](Client& c) -> Tap2 {
         auto* detail = c.harness.TopAs<orders::ItemInstallViewController>();
         Tap(detail->ChangeButton());
         GoBack(c);
         return ArriveOn(detail);
     }},
    {"ArrivalThenTheOrderOpenedAgain", "ReportArrival",
     [](Client& c) -> Tap2 {
         c.KnowPosition();
         return ArriveOn(c.Detail("WO-2001"));
     },
     [](Client& c) -> Tap2 {
         GoBack(c);
         auto* detail = c.Detail("WO-2001");
         // The order opened again shows its report running.
         EXPECT_FALSE(detail->ArriveButton()->IsEnabled());
         EXPECT_EQ(detail->ArriveButton()->ShownTitle(), Actions::Reporting());
         SaveScreenshot(&c.harness.Window(), QStringLiteral("order-detail-arrival-running"));
         return ArriveOn(detail);
     }},
    {"CodedStartThenTheOrderOpenedAgain", "StartCompletion", CodedStartOnTheOrder, BackAndAgain(CodedStartOnTheOrder)},
    {"DirectCompletionThenTheOrderOpenedAgain", "CompleteOrder", DirectCompletionOnTheOrder,
     BackAndAgain(DirectCompletionOnTheOrder)},
    {"CardAcceptThenTheDetailsAccept", "AcceptOrder",
     [](Client& c) -> Tap2 {
         auto* card = c.FirstNewOrder();
         return [card] { TapAndAnswer(card->AcceptButton(), {CommonTexts::Confirm()}); };
     },
     [](Client& c) -> Tap2 { return AcceptOn(OpenFromTheCard(c)); }},
    {"DetailAcceptThenTheCardsAccept", "AcceptOrder",
     [](Client& c) -> Tap2 {
         c.FirstNewOrder();
         return AcceptOn(OpenFromTheCard(c));
     },
     [](Client& c) -> Tap2 {
         GoBack(c);
         auto* card = TheFirstCard(c);
         return [card] { TapAndAnswer(card->AcceptButton(), {CommonTexts::Confirm()}); };
     }},
    // Back on the order, its decision is not offered while the refusal runs: a tap on Refuse opens nothing.
    {"RefusalCancelledThenRefuseOnTheDetail", "RefuseOrder",
     [](Client& c) -> Tap2 { return RefusalFromTheDetail(c.Detail("WO-1001"), c); },
     [](Client& c) -> Tap2 {
         Tap(c.harness.TopAs<orders::RefuseItemViewController>()->btCancel());
         auto* detail = c.harness.TopAs<orders::ItemInstallViewController>();
         EXPECT_FALSE(detail->RefuseButton()->IsEnabled());
         EXPECT_FALSE(detail->AcceptButton()->IsEnabled());
         return [&c, detail] {
             Tap(detail->RefuseButton());
             if (auto* refusal = c.harness.TopAs<orders::RefuseItemViewController>()) {
                 Tap(refusal->reason(0));
                 Tap(refusal->btRefuse());
             }
         };
     }},
    {"ChangeLeftAndOpenedAgain", "ChangeOrder",
     [](Client& c) -> Tap2 { return ChangeFromTheDetail(c.Detail("WO-2001"), c); },
     [](Client& c) -> Tap2 {
         GoBack(c);
         return ChangeFromTheDetail(c.harness.TopAs<orders::ItemInstallViewController>(), c);
     }},

    // ---- Data acquisition.
    {"UnitPostThenTheUnitOpenedAgain", "SubmitUnitRecord",
     [](Client& c) -> Tap2 {
         RecordedUnitOf(c, QStringLiteral("Installation"));
         return PostFromRecordedRow(c);
     },
     [](Client& c) -> Tap2 {
         Leave(c);
         return PostFromRecordedRow(c);
     }},
    {"RepairSaveThenTheUnitOpenedAgain", "SubmitUnitRecord",
     [](Client& c) -> Tap2 {
         RecordedUnitOf(c, QStringLiteral("Repair"));
         return SaveFromRecordedRow(c);
     },
     [](Client& c) -> Tap2 {
         Leave(c);
         return SaveFromRecordedRow(c);
     }},
    {"CompanionValueOnTheRecordedUnitsThenOnItsUnitsForm", "SubmitCompanionValue",
     [](Client& c) -> Tap2 {
         HandBackList<acquisition::DAQRecordedViewController>(c, StoryboardIds::DAQRecorded(), "WO-2002");
         return [&c] { c.HandBack(QStringLiteral("MS30GA1000101"), QStringLiteral("WC-1")); };
     },
     [](Client& c) -> Tap2 {
         return HandBackOnTheRowsForm<acquisition::DAQRecordedViewController>(c, 0, QStringLiteral("MS30GA1000101"),
                                                                             QStringLiteral("WC-1"));
     }},
    {"CompanionValueOnTheExchangeLinesThenOnTheLinesForm", "SubmitCompanionValue",
     [](Client& c) -> Tap2 {
         ExchangeLineList(c);
         return [&c] { c.HandBack(QStringLiteral("EX-1"), QStringLiteral("WC-9")); };
     },
     [](Client& c) -> Tap2 {
         return HandBackOnTheRowsForm<acquisition::ExchangeDAQRecord>(c, 0, QStringLiteral("EX-1"), QStringLiteral("WC-9"));
     }},

    // ---- Attendance.
    {"CheckInThenAttendanceOpenedAgain", "CheckIn", CheckInRow, BackAndAgain(CheckInRow)},
    {"CheckOutThenAttendanceOpenedAgain", "CheckOut", CheckOutRow, BackAndAgain(CheckOutRow)},

    // ---- The sign-in and account screens.
    {"PasswordChangeCancelledAndOpenedAgain", "ChangePassword",
     [](Client& c) -> Tap2 { return PasswordChange(c); },
     [](Client& c) -> Tap2 {
         Tap(c.harness.TopAs<account::ChangePasswordViewController>()->CancelButton());
         PumpEvents();
         return PasswordChange(c);
     }},
    {"SignInLeftAndOpenedAgain", "SignIn", PasswordSignIn, BackAndAgain(PasswordSignIn)},
    {"DeviceSignInLeftAndOpenedAgain", "DeviceSignIn", DeviceSignIn, BackAndAgain(DeviceSignIn)},
    // A handed-in id signs in by itself whenever the screen appears: coming back to it from the forgotten
    // password is a second way in.
    {"DeviceSignInThenBackFromTheForgottenPassword", "DeviceSignIn", DeviceSignIn,
     [](Client& c) -> Tap2 {
         auto* screen = c.harness.TopAs<app::VeskDispatchViewController>();
         app::GlobalData::Instance().SetReturnUrl(QStringLiteral("https://dispatch.example/back"));
         app::GlobalData::Instance().SetHandedInUserId(QStringLiteral("100231"));
         return [&c, screen] {
             Tap(screen->ForgotPasswordButton());
             PumpEvents();
             GoBack(c);
         };
     }},
    {"IdentityValidationLeftAndOpenedAgain", "ValidateIdentity", IdentityValidation, BackAndAgain(IdentityValidation)},
    {"PasswordResetLeftAndOpenedAgain", "ResetPassword", PasswordReset, BackAndAgain(PasswordReset)},
    {"FeedbackCancelledAndOpenedAgain", "SubmitFeedback", Feedback,
     [](Client& c) -> Tap2 {
         Tap(c.harness.TopAs<account::AdviceViewController>()->CancelButton());
         PumpEvents();
         return Feedback(c);
     }},
    {"ProfileTestRequestThenProfileOpenedAgain", "Op40", ProfileTestRequest, BackAndAgain(ProfileTestRequest),
     kTestRequestUser},
};

class SecondWayIn : public ::testing::TestWithParam<SecondWay> {};

TEST_P(SecondWayIn, WhileTheReplyIsHeldSendsNothing) {
    const SecondWay& c = GetParam();
    Client client;
    std::list<ConfigOverride> settings;
    Tap2 tap;
    const qsizetype before = Prepare(c, client, settings, tap);
    ASSERT_FALSE(HasFailure()) << "the control is up";
    testservice::TestService& service = client.harness.Service();

    tap();
    ASSERT_TRUE(WaitForRequests(service, c.operation, int(before) + 1));
    const Tap2 again = c.again(client);
    ASSERT_FALSE(HasFailure()) << "the second way in";
    again();
    service.LetGo(c.operation);

    TellEveryOutcome(service, c.operation, before);
    EXPECT_EQ(Sent(service, c.operation).size() - before, 1);
    SendsAgain(service, c.operation, before, again);
}

INSTANTIATE_TEST_SUITE_P(EverySecondWayIn, SecondWayIn, ::testing::ValuesIn(kSecondWays),
                         [](const ::testing::TestParamInfo<SecondWay>& info) { return std::string(info.param.name); });

// ---- Where an answer lands.
//
// The answer to a request is finished by whatever screen shows its intention when it lands: the screen that
// sent it, the same screen opened again, the other way in, a list on top, or nothing of another user who
// signed in meanwhile. The service holds the request while the technician goes on; each row then reads the
// alerts that tell the outcome (once), waits for what the answer does on screen, and tries the action again
// as the technician would: no second request goes out for what is done or still being sent.

// The client of these walks: the main menu, of the newest version, under the screens (a password's success
// returns to it), and the intention of the request under way, for the rows where another user signs in.
struct Walk : Client {
    Walk() { app::PushFromStoryboard(harness.Top(), StoryboardIds::MainMenu()); }
    const ConfigOverride newest{QStringLiteral("bundle-version"), QStringLiteral("1.1.0")};
    int Count(const QString& operation) { return int(Sent(harness.Service(), operation).size()); }
    // The service is slow for `operation` until the answers are let go.
    void Hold(const QString& operation) {
        harness.Service().Hold(operation);
        held << operation;
    }
    void LetGo() {
        for (const QString& operation : std::as_const(held)) harness.Service().LetGo(operation);
        held.clear();
    }

    app::Intention asked;
    QString order;
    int loads = 0;
    QStringList held;
};

const QString kColleague = QStringLiteral("100877");

// The technician signs out (as from the profile, back to the main menu) and `userId` signs in.
void SignsIn(Walk& w, const QString& userId) {
    app::SignOut();
    w.harness.Navigation()->PopToViewController(w.harness.Navigation()->ViewControllers().value(0), false);
    ASSERT_TRUE(w.harness.SignIn(userId, w.harness.Scenario().Password()));
    app::PushFromStoryboard(w.harness.Top(), StoryboardIds::MainMenu());
}

void ColleagueSignsIn(Walk& w) { SignsIn(w, kColleague); }

// The order's detail opened without waiting for it to load.
orders::ItemInstallViewController* Opening(Walk& w, const QString& orderId) {
    app::PushRole<app::OrderIdScreen>(w.harness.Top(), StoryboardIds::ItemInstall(),
                                      [&](app::OrderIdScreen& screen) { screen.SetItemId(orderId); });
    return w.harness.TopAs<orders::ItemInstallViewController>();
}

bool Loaded(orders::ItemInstallViewController* detail) {
    return detail && detail->Item() && detail->LoadingLabel()->Text().isEmpty();
}

// The new orders, and the order detail opened from the first card.
orders::ItemInstallViewController* DetailFromTheFirstCard(Walk& w) {
    w.FirstNewOrder();
    auto* detail = OpenFromTheCard(w);
    w.order = detail->ItemId();
    return detail;
}

// The card of `orderId` on the new orders on top, when it is there.
orders::MyPendingCell* CardOf(Walk& w, const QString& orderId) {
    auto* list = w.harness.TopAs<orders::NewPendingItemsViewController>();
    if (!list || !list->ItemList()) return nullptr;
    for (int row = 0; row < list->ItemList()->size(); ++row) {
        if (list->ItemList()->at(row).OrderId == orderId) {
            return qobject_cast<orders::MyPendingCell*>(ShowRow(list->TableView(), {0, row}));
        }
    }
    return nullptr;
}

bool NoCardOf(Walk& w, const QString& orderId) {
    return w.harness.TopAs<orders::NewPendingItemsViewController>() && !CardOf(w, orderId);
}

// The technician tries to accept the order again, on the detail or the card on top.
void AcceptAgain(Walk& w) {
    if (auto* detail = w.harness.TopAs<orders::ItemInstallViewController>()) {
        TapAndAnswer(detail->AcceptButton(), {CommonTexts::Confirm()});
    } else if (auto* card = CardOf(w, w.order)) {
        TapAndAnswer(card->AcceptButton(), {CommonTexts::Confirm()});
    }
}

// The technician tries to refuse the order again from the detail on top.
void RefuseAgain(Walk& w) {
    auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
    if (!detail) return;
    Tap(detail->RefuseButton());
    if (auto* refusal = w.harness.TopAs<orders::RefuseItemViewController>()) {
        Tap(refusal->reason(0));
        Tap(refusal->btRefuse());
    }
}

// The refusal of WO-1001 with a reason chosen; the service takes its time.
Tap2 RefusalOfTheNewOrder(Walk& w) {
    auto* detail = w.Detail("WO-1001");
    w.order = detail->ItemId();
    Tap(detail->RefuseButton());
    auto* refusal = w.harness.TopAs<orders::RefuseItemViewController>();
    Tap(refusal->reason(0));
    w.Hold("RefuseOrder");
    return [refusal] { Tap(refusal->btRefuse()); };
}

// Back from the refusal screen to its order, loaded; later loads of the order are slow.
void BackToTheOrderThenSlowLoads(Walk& w) {
    Tap(w.harness.TopAs<orders::RefuseItemViewController>()->btCancel());
    PumpUntil([&] { return Loaded(w.harness.TopAs<orders::ItemInstallViewController>()); },
              QStringLiteral("the order loaded"));
    w.harness.Service().Hold("GetOrder");
}

// The grouped list of mode 2, and the order's detail opened from it.
orders::ItemInstallViewController* DetailFromTheGroupedList(Walk& w, const QString& orderId) {
    auto* list = dynamic_cast<orders::SubItemsViewController*>(app::PushRole<app::ListModeScreen>(
        w.harness.Top(), StoryboardIds::SubItems(), [](app::ListModeScreen& screen) { screen.SetListMode(2); }));
    PumpUntil([&] { return list->ItemList() && !list->ItemList()->isEmpty(); }, QStringLiteral("the grouped list"));
    list->OpenItem(orderId);
    auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
    PumpUntil([&] { return Loaded(detail); }, QStringLiteral("the order loaded"));
    return detail;
}

// The identity form filled in as the technician's company recorded them.
account::ValidateUserViewController* IdentityForm(Walk& w) {
    auto* validate = PushScreen<account::ValidateUserViewController>(w, StoryboardIds::ValidateUser());
    Type(validate->TextUserId(), QStringLiteral("li.na@hz-west"));
    Type(validate->TextUserName(), QStringLiteral("李娜"));
    Type(validate->TextMobileNo(), QStringLiteral("13957100871"));
    Type(validate->TextIdCard(), QStringLiteral("330106199001011234"));
    return validate;
}

// The detail's arrival on WO-2001, its answer scripted and held; later loads of the order fail.
Tap2 ArrivalWhoseReloadFails(Walk& w, const QByteArray& answer) {
    w.KnowPosition();
    auto* detail = w.Detail("WO-2001");
    w.harness.Scenario().Replace("ReportArrival", answer);
    w.Hold("ReportArrival");
    w.harness.Scenario().Fault("GetOrder", QStringLiteral("The order service is down."));
    return ArriveOn(detail);
}

struct Landing {
    const char* name;
    QString operation;
    // The control, ready to send, with its answer held.
    std::function<Tap2(Walk&)> open;
    // Where the technician goes while the request runs.
    std::function<void(Walk&)> meanwhile;
    // The titles of the alerts that tell the outcome, in turn; each is answered by its first button.
    QStringList told;
    // What the answer does on screen, waited for.
    std::function<bool(Walk&)> landed;
    // The technician tries the action again from the screen on top.
    std::function<void(Walk&)> again;
    // The requests of `operation` sent in all.
    int sent = 1;
};

void PrintTo(const Landing& c, std::ostream* out) { *out << c.name; }

void Nothing(Walk&) {}

const Landing kLandings[] = {
    // ---- Accept and refusal: one decision.
    {"CardAcceptLandsOnTheOrderOpenedFromTheCard", "AcceptOrder",
     [](Walk& w) -> Tap2 {
         auto* card = w.FirstNewOrder();
         w.order = card->Item().OrderId;
         w.Hold("AcceptOrder");
         return [card] { TapAndAnswer(card->AcceptButton(), {CommonTexts::Confirm()}); };
     },
     [](Walk& w) {
         OpenFromTheCard(w);
         w.harness.Service().Hold("GetOrder");  // a reload of the order is slow
     },
     {}, [](Walk& w) { return NoCardOf(w, w.order); }, AcceptAgain},
    {"DetailAcceptLandsOnTheNewOrders", "AcceptOrder",
     [](Walk& w) -> Tap2 {
         auto* detail = DetailFromTheFirstCard(w);
         w.Hold("AcceptOrder");
         return AcceptOn(detail);
     },
     GoBack, {}, [](Walk& w) { return NoCardOf(w, w.order); }, AcceptAgain},
    {"RefusalLandsOnItsOrderWhoseReloadIsSlow", "RefuseOrder", RefusalOfTheNewOrder, BackToTheOrderThenSlowLoads,
     {CommonTexts::NoticeTitle()},
     [](Walk& w) { return w.harness.TopAs<orders::ItemInstallViewController>() != nullptr; }, RefuseAgain},
    {"RefusalRunningThenAcceptOnTheOrder", "AcceptOrder",
     [](Walk& w) -> Tap2 {
         const Tap2 refuse = RefusalOfTheNewOrder(w);
         return [&w, refuse] {
             refuse();
             WaitForRequests(w.harness.Service(), "RefuseOrder");
             BackToTheOrderThenSlowLoads(w);
             AcceptAgain(w);
         };
     },
     Nothing, {CommonTexts::NoticeTitle()},
     [](Walk& w) { return w.harness.TopAs<orders::ItemInstallViewController>() != nullptr; }, AcceptAgain, 0},
    {"AcceptRunningThenRefuseOnTheOrder", "RefuseOrder",
     [](Walk& w) -> Tap2 {
         auto* detail = DetailFromTheFirstCard(w);
         w.Hold("AcceptOrder");
         return [&w, detail] {
             AcceptOn(detail)();
             WaitForRequests(w.harness.Service(), "AcceptOrder");
             RefuseAgain(w);
         };
     },
     Nothing, {}, [](Walk& w) { return NoCardOf(w, w.order); }, RefuseAgain, 0},

    // ---- The action screens opened again.
    {"ChangeLandsOnItsScreenOpenedAgain", "ChangeOrder",
     [](Walk& w) -> Tap2 {
         auto* detail = DetailFromTheGroupedList(w, "WO-2001");
         w.Hold("ChangeOrder");
         return ChangeFromTheDetail(detail, w);
     },
     [](Walk& w) {
         GoBack(w);
         ChangeFromTheDetail(w.harness.TopAs<orders::ItemInstallViewController>(), w);
     },
     {CommonTexts::NoticeTitle()},
     [](Walk& w) { return w.harness.TopAs<orders::SubItemsViewController>() != nullptr; },
     [](Walk& w) {
         if (auto* change = w.harness.TopAs<orders::ChangeItemViewController>()) Tap(change->btRefuse());
     }},
    {"PasswordChangeLandsOnItsFormOpenedAgain", "ChangePassword",
     [](Walk& w) -> Tap2 {
         w.Hold("ChangePassword");
         return PasswordChange(w);
     },
     [](Walk& w) {
         Tap(w.harness.TopAs<account::ChangePasswordViewController>()->CancelButton());
         PasswordChange(w);
     },
     {CommonTexts::SuccessTitle()},
     [](Walk& w) {
         return w.harness.TopAs<app::VeskDispatchViewController>() && !service::ServiceManager::Instance().CurrentUser();
     },
     [](Walk& w) {
         if (auto* change = w.harness.TopAs<account::ChangePasswordViewController>()) Tap(change->PostButton());
     }},
    {"PasswordResetLandsOnItsFormOpenedAgain", "ResetPassword",
     [](Walk& w) -> Tap2 {
         w.harness.Scenario().Replace("ResetPassword", TextReply("ResetPassword", "ok"));
         w.Hold("ResetPassword");
         return PasswordReset(w);
     },
     [](Walk& w) {
         GoBack(w);
         PasswordReset(w);
     },
     {CommonTexts::SuccessTitle()},
     [](Walk& w) { return w.harness.TopAs<app::VeskDispatchViewController>() != nullptr; },
     [](Walk& w) {
         if (auto* reset = w.harness.TopAs<account::ResetPasswordViewController>()) Tap(reset->PostButton());
     }},
    {"ValidationLandsOnItsFormOpenedAgain", "ValidateIdentity",
     [](Walk& w) -> Tap2 {
         w.Hold("ValidateIdentity");
         auto* validate = IdentityForm(w);
         return [validate] { Tap(validate->PostButton()); };
     },
     [](Walk& w) {
         GoBack(w);
         IdentityForm(w);
     },
     {CommonTexts::SuccessTitle()},
     [](Walk& w) {
         auto* reset = w.harness.TopAs<account::ResetPasswordViewController>();
         return reset && reset->UserId() == QStringLiteral("li.na@hz-west");
     },
     Nothing},

    // ---- Another user signed in meanwhile: nothing of theirs is touched.
    {"CheckInLandsAfterAColleagueSignedIn", "CheckIn",
     [](Walk& w) -> Tap2 {
         w.asked = app::Intentions::CheckIn();
         w.Hold("CheckIn");
         return CheckInRow(w);
     },
     [](Walk& w) {
         ColleagueSignsIn(w);
         w.Attendance(false);
     },
     {},
     [](Walk& w) {
         auto* menu = w.harness.TopAs<attendance::SignTableViewController>();
         return !app::RunningRequests::Instance().IsRunning(w.asked) && menu &&
                RowDetailText(menu->MyTable(), 0) == attendance::AttendanceTexts::Menu::NotDone();
     },
     Nothing},
    {"PasswordChangeLandsAfterAColleagueSignedIn", "ChangePassword",
     [](Walk& w) -> Tap2 {
         w.asked = app::Intentions::ChangePassword();
         w.Hold("ChangePassword");
         return PasswordChange(w);
     },
     ColleagueSignsIn, {},
     [](Walk& w) {
         const auto& user = service::ServiceManager::Instance().CurrentUser();
         return !app::RunningRequests::Instance().IsRunning(w.asked) && user && user->UserId == kColleague;
     },
     Nothing},
    {"CodedStartLandsOnAColleaguesOrder", "StartCompletion",
     [](Walk& w) -> Tap2 {
         w.asked = app::Intentions::Complete("WO-2006");
         w.Hold("StartCompletion");
         return CodedStartOnTheOrder(w);
     },
     [](Walk& w) {
         ColleagueSignsIn(w);
         w.Detail("WO-2006");
     },
     {},
     [](Walk& w) {
         return !app::RunningRequests::Instance().IsRunning(w.asked) &&
                w.harness.TopAs<orders::ItemInstallViewController>();
     },
     // The first technician, back, enters the code their start sent the customer: no second start.
     [](Walk& w) {
         SignsIn(w, w.harness.Scenario().UserId());
         CodedStartOnTheOrder(w)();
         EXPECT_TRUE(PumpUntil([&] { return w.harness.TopAs<orders::CompletItemViewController>(); },
                               QStringLiteral("the code entry")));
     }},

    // A unit post the service answers silently: the form that sent it is gone with its user, and the
    // colleague's device looks nothing up for them.
    {"SilentUnitPostLandsAfterAColleagueSignedIn", "SubmitUnitRecord",
     [](Walk& w) -> Tap2 {
         auto* form = w.EntryForm("Installation", 2);
         Client::EnterCodes(form, {kIndoor, kOutdoor});
         w.harness.Scenario().Fault("SubmitUnitRecord", service::ServiceTexts::SilentError());
         w.Hold("SubmitUnitRecord");
         return [form] { Tap(form->PostButton()); };
     },
     [](Walk& w) {
         ColleagueSignsIn(w);
         w.loads = w.Count("GetOrder");
     },
     {}, [](Walk& w) { return w.harness.Service().HeldCalls() == 0; },
     [](Walk& w) {
         w.Settle();
         EXPECT_EQ(w.Count("GetOrder"), w.loads) << "nothing looked up for the colleague";
     }},

    // ---- One tap, one outcome.
    {"FailedArrivalLoadsNothingAgain", "ReportArrival",
     [](Walk& w) -> Tap2 {
         const Tap2 arrive = ArrivalWhoseReloadFails(w, FailedReply("ReportArrival", "Too far from the customer."));
         w.loads = w.Count("GetOrder");
         return arrive;
     },
     Nothing, {CommonTexts::FailureTitle()},
     [](Walk& w) {
         auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
         return detail->ArriveButton()->IsEnabled() && detail->ArriveButton()->ShownTitle() == app::AppTexts::Location::ArriveTitle();
     },
     [](Walk& w) { EXPECT_EQ(w.Count("GetOrder"), w.loads) << "no load after a failed report"; }},
    {"ArrivalWhoseReloadFailsIsToldOnce", "ReportArrival",
     [](Walk& w) -> Tap2 { return ArrivalWhoseReloadFails(w, TextReply("ReportArrival", "ok")); }, Nothing,
     {CommonTexts::SuccessTitle()},
     [](Walk& w) {
         auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
         return detail->LoadingLabel()->Text() == orders::OrderTexts::Detail::NotUpdated() &&
                !detail->ArriveButton()->IsEnabled();
     },
     [](Walk& w) {
         SaveScreenshot(&w.harness.Window(), QStringLiteral("order-detail-reported-not-updated"));
         TapAndAnswer(w.harness.TopAs<orders::ItemInstallViewController>()->ArriveButton(),
                      {app::AppTexts::Location::ArriveTitle()});
     }},
    {"FailedArrivalOnTheOrderOpenedAgain", "ReportArrival",
     [](Walk& w) -> Tap2 {
         w.KnowPosition();
         auto* detail = w.Detail("WO-2001");
         w.harness.Scenario().Replace("ReportArrival", FailedReply("ReportArrival", "Too far."));
         w.Hold("ReportArrival");
         return ArriveOn(detail);
     },
     [](Walk& w) {
         GoBack(w);
         w.Detail("WO-2001");
         w.harness.Service().Hold("GetOrder");  // a further load does not answer while the row waits
     },
     {CommonTexts::FailureTitle()},
     [](Walk& w) {
         auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
         return detail->ArriveButton()->IsEnabled() && detail->ArriveButton()->ShownTitle() == app::AppTexts::Location::ArriveTitle();
     },
     Nothing},
    {"RefreshFailedThenArrivalIsToldOnce", "ReportArrival",
     [](Walk& w) -> Tap2 {
         w.KnowPosition();
         auto* detail = w.Detail("WO-2001");
         w.harness.Scenario().Fault("GetOrder", QStringLiteral("The order service is down."));
         TapBarButton(w.harness.Navigation(), BarButton::Right);
         WaitForAlert();
         TapAlertButton(0);
         w.harness.Scenario().Forget("GetOrder");
         w.Hold("ReportArrival");
         return ArriveOn(detail);
     },
     Nothing, {CommonTexts::SuccessTitle()},
     [](Walk& w) {
         auto* detail = w.harness.TopAs<orders::ItemInstallViewController>();
         return Loaded(detail) && !detail->Item()->ArrivalText.trimmed().isEmpty();
     },
     Nothing},
    {"CodedStartWhoseReloadWouldFailOpensItsCodeEntry", "StartCompletion",
     [](Walk& w) -> Tap2 {
         const Tap2 start = CodedStartOnTheOrder(w);
         w.harness.Scenario().Fault("GetOrder", QStringLiteral("The order service is down."));
         w.Hold("StartCompletion");
         return start;
     },
     Nothing, {orders::OrderTexts::Complete::HintTitle()},
     [](Walk& w) { return w.harness.TopAs<orders::CompletItemViewController>() != nullptr; }, Nothing},
    {"CodedStartLandsWhileTheOrderOpenedAgainLoads", "StartCompletion",
     [](Walk& w) -> Tap2 {
         w.Hold("StartCompletion");
         return CodedStartOnTheOrder(w);
     },
     [](Walk& w) {
         GoBack(w);
         w.Hold("GetOrder");  // let go after the start
         Opening(w, "WO-2006");
     },
     {orders::OrderTexts::Complete::HintTitle()},
     [](Walk& w) { return w.harness.TopAs<orders::CompletItemViewController>() != nullptr; }, Nothing},
};

class AnswerLands : public ::testing::TestWithParam<Landing> {};

TEST_P(AnswerLands, WhereItsIntentionIsShownOnceAndForItsUser) {
    const Landing& c = GetParam();
    Walk walk;
    const Tap2 send = c.open(walk);
    ASSERT_FALSE(HasFailure()) << "the control is up";
    const int before = walk.Count(c.operation);
    send();
    c.meanwhile(walk);
    ASSERT_FALSE(HasFailure()) << "the way the technician went";
    walk.LetGo();

    for (const QString& title : c.told) {
        ASSERT_TRUE(WaitForAlert()) << title.toStdString();
        EXPECT_EQ(AlertTitle(), title) << AlertText().toStdString();
        TapAlertButton(0);
    }
    EXPECT_TRUE(PumpUntil([&] { return c.landed(walk); }, QStringLiteral("what the answer does")));
    walk.Settle();
    EXPECT_FALSE(VisibleAlert()) << "told once: " << AlertText().toStdString();

    c.again(walk);
    walk.Settle();
    EXPECT_EQ(walk.Count(c.operation) - before, c.sent);
}

INSTANTIATE_TEST_SUITE_P(ActionsAndScreens, AnswerLands, ::testing::ValuesIn(kLandings),
                         [](const ::testing::TestParamInfo<Landing>& info) { return std::string(info.param.name); });

// A coded start kept after its order was left is void once the order loads completed: the customer's code
// went with that completion, so a later "with code" (the order reopened) starts a new one.
TEST(KeptCodedStart, IsDroppedWhenTheOrderLoadsCompleted) {
    Walk w;
    w.Hold("StartCompletion");
    CodedStartOnTheOrder(w)();
    ASSERT_TRUE(WaitForRequests(w.harness.Service(), "StartCompletion"));
    GoBack(w);
    w.LetGo();
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertMessage(), Actions::CompletionStartedLeft());
    TapAlertButton(0);

    w.harness.Scenario().Replace("GetOrder", RecordReply("GetOrder", "ItemRecord.xml",
                                                         {{"OrderId", "WO-2006"}, {"StatusText", service::StatusText5}}));
    auto* completed = w.Detail("WO-2006");
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->StatusCode(), 4);
    GoBack(w);
    w.harness.Scenario().Forget("GetOrder");

    CodedStartOnTheOrder(w)();
    EXPECT_TRUE(WaitForRequests(w.harness.Service(), "StartCompletion", 2)) << "a new start, not the void one";
    EXPECT_TRUE(PumpUntil([&] { return w.harness.TopAs<orders::CompletItemViewController>(); },
                          QStringLiteral("the code entry")));
}

}  // namespace
