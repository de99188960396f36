// The entry form driven like a technician against the test service: the form by product type and
// mode, codes and posting, photographs and the companion application.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include "MainStoryboard.h"
#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/DAQSumViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "acquisition/DAQMainViewController.h"
#include "app/AppConfig.h"
#include "app/AppTexts.h"
#include "app/BarCodeInput.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Intentions.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/PhotoFiles.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "platform/device/Application.h"
#include "platform/media/CaptureView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "service/ServiceValues.h"
#include "support/AppHarness.h"
#include "support/Attachments.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedPositionSource.h"
#include "support/Screenshot.h"
#include "support/Unreadable.h"
#include "support/Vocabulary.h"

namespace {

using acquisition::DAQMainViewController;
using Texts = acquisition::AcquisitionTexts::Entry;
using Layout = acquisition::EntryFormLayout;
using namespace testsupport;

// Stand in for the order detail, the summary and the exchange list, which the form returns to.
class StandIn : public ui::ViewController {
    Q_OBJECT
public:
    // As the detail and list screens do, the screens pushed from here show an empty back button.
    void ViewDidLoad() override {
        NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QString(), ui::BarButtonItem::Style::Plain, {}));
    }
};
class DetailStandIn : public StandIn {
    Q_OBJECT
};
class SummaryStandIn : public StandIn {
    Q_OBJECT
};
class ExchangeListStandIn : public StandIn {
    Q_OBJECT
};

const QString kIndoor = QStringLiteral("KF35GA0800001");
const QString kOutdoor = QStringLiteral("KF35WA0800002");

class EntryFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Storyboard::Main().Register<DetailStandIn>(app::StoryboardIds::ItemInstall());
        ui::Storyboard::Main().Register<SummaryStandIn>(app::StoryboardIds::DAQSum());
        ui::Storyboard::Main().Register<ExchangeListStandIn>(app::StoryboardIds::ExchangeDAQRecord());
        harness.Show();
        bool done = false;
        bool ok = false;
        service::ServiceManager::Instance().SignIn(harness.Scenario().UserId(), harness.Scenario().Password(),
                                                   [&](bool success, const QString&) {
                                                       ok = success;
                                                       done = true;
                                                   });
        PumpUntil([&] { return done; }, QStringLiteral("signed in"));
        ASSERT_TRUE(ok);
    }
    void TearDown() override {
        while (VisibleAlert()) TapAlertButton(0);
        app::GlobalData::Instance().ResetForTesting();
        for (const QString& id : {app::StoryboardIds::ItemInstall(), app::StoryboardIds::DAQSum(),
                                  app::StoryboardIds::ExchangeDAQRecord()}) {
            ui::Storyboard::Main().Unregister(id);
        }
    }

    // An accepted order of the test's own, over the scenario's order defaults.
    void AddOrder(const QString& id, const QString& type, const QString& product, int quantity,
                  const QJsonArray& units = {}) {
        harness.Scenario().AddOrder({{"OrderId", id},
                                     {"OrderType", type},
                                     {"status", "accepted"},
                                     {"ProductType", product},
                                     {"CustomerName", "Ann & Bo #1"},
                                     {"lines", QJsonArray{QJsonObject{{"LineKey", id + "-L1"},
                                                                      {"LineKind", service::LineKindA},
                                                                      {"Quantity", quantity}}}},
                                     {"units", units}});
    }

    std::shared_ptr<service::ItemRecord> Load(const QString& id) {
        std::shared_ptr<service::ItemRecord> order;
        bool done = false;
        service::ServiceManager::Instance().GetOrder(
            id, [&](bool ok, const QString& message, const std::optional<service::ItemRecord>& record) {
                EXPECT_TRUE(ok) << message.toStdString();
                if (record) order = std::make_shared<service::ItemRecord>(*record);
                done = true;
            });
        PumpUntil([&] { return done; }, QStringLiteral("order loaded"));
        return order;
    }

    // The detail and the summary (or exchange list) below, then the form from the storyboard.
    DAQMainViewController* Open(const std::function<void(app::UnitEntryScreen&)>& prepare, bool exchange = false) {
        harness.Navigation()->PushViewController(new DetailStandIn, false);
        ui::ViewController* list = exchange ? static_cast<ui::ViewController*>(new ExchangeListStandIn)
                                            : static_cast<ui::ViewController*>(new SummaryStandIn);
        harness.Navigation()->PushViewController(list, false);
        PumpEvents();
        app::PushRole<app::UnitEntryScreen>(list, app::StoryboardIds::DAQMain(), prepare);
        PumpUntil([&] { return qobject_cast<DAQMainViewController*>(harness.Top()) != nullptr; },
                  QStringLiteral("the form on top"));
        form = qobject_cast<DAQMainViewController*>(harness.Top());
        PumpUntil([&] { return form->IsVisible() && form->ScrollView(); }, QStringLiteral("the form in sight"));
        PumpEvents();  // its first layout pass
        return form;
    }
    DAQMainViewController* OpenUnit(const QString& id, bool isNew, int index) {
        order = Load(id);
        return Open([&](app::UnitEntryScreen& screen) { screen.SetItem(order, isNew, index); });
    }
    DAQMainViewController* OpenLine(const QString& id, int lineIndex) {
        order = Load(id);
        return Open([&](app::UnitEntryScreen& screen) { screen.SetExchangeItem(order, lineIndex); }, true);
    }
    // The one unit of a new order `id` on the form, its first photograph taken where the location is
    // known and both codes entered; false when that failed.
    bool OpenUnitWithPhotoAndCodes(const QString& id) {
        app::LocationHelper::Instance().CurrentLocation().Address = QStringLiteral("North Street 1");
        AddOrder(id, "Installation", "Split-type wall unit", 1);
        OpenUnit(id, true, 0);
        camera.AddJpeg(QSize(800, 600));
        TapOn(form->PhotoButton(0));
        if (!WaitForCaptureView(media::CaptureView::Kind::Photo)) return false;
        TapTake();
        if (!PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(form->Unit().PhotoPath1); }, QStringLiteral("stored"))) {
            return false;
        }
        Enter(3, kIndoor);
        Enter(5, kOutdoor);
        return true;
    }
    // The real screen `identifier` (the summary or the exchange list) of the order above the detail, as the
    // detail's record button opens it.
    template <typename Screen>
    Screen* OpenReal(const QString& identifier, const QString& id) {
        ui::Storyboard::Main().Unregister(identifier);
        LoadMainStoryboard();
        order = Load(id);
        harness.Navigation()->PushViewController(new DetailStandIn, false);
        app::PushRole<app::OrderScreen>(harness.Top(), identifier, [&](app::OrderScreen& screen) { screen.SetItem(order); });
        PumpEvents();
        return qobject_cast<Screen*>(harness.Top());
    }
    acquisition::DAQSumViewController* OpenSummary(const QString& id) {
        return OpenReal<acquisition::DAQSumViewController>(app::StoryboardIds::DAQSum(), id);
    }
    // The form another screen opened, once it is in sight.
    DAQMainViewController* FormOnTop() {
        PumpUntil([&] { return qobject_cast<DAQMainViewController*>(harness.Top()) != nullptr; }, QStringLiteral("the form"));
        form = qobject_cast<DAQMainViewController*>(harness.Top());
        if (!form) return nullptr;
        PumpUntil([&] { return form->IsVisible() && form->ScrollView(); }, QStringLiteral("the form in sight"));
        PumpEvents();
        return form;
    }
    // The summary's record button: the form on the next unit.
    DAQMainViewController* RecordFrom(acquisition::DAQSumViewController* sum) {
        Tap(sum->RecordButton());
        return FormOnTop();
    }
    // A row of a list screen: the form on that row's unit.
    DAQMainViewController* FormFromRow(ui::TableView* table, int row) {
        TapRow(table, row);
        return FormOnTop();
    }
    // The summary's view button, then the recorded unit in `row`.
    DAQMainViewController* ReopenRecorded(acquisition::DAQSumViewController* sum, int row) {
        while (harness.Top() != sum && harness.Navigation()->ViewControllers().contains(sum)) {
            TapBarButton(harness.Navigation(), BarButton::Back);
        }
        Tap(sum->ViewButton());
        auto* recorded = harness.TopAs<acquisition::DAQRecordedViewController>();
        EXPECT_TRUE(recorded);
        return recorded ? FormFromRow(recorded->TableView(), row) : nullptr;
    }

    // The companion hands `value` back for the unit of indoor code `code`, by URL, as it does on the device.
    void HandBack(const QString& code, const QString& value) {
        harness.Delegate().OpenUrl(app::AppConfig::UrlSchemePrefix() + "x@" + code + "@" + value,
                                   app::AppConfig::AllowedCallers().value(0));
        PumpEvents();
    }
    // Scrolls the form so that `view` is in sight, as the technician would.
    void Reveal(ui::View* view) {
        ui::ScrollView* scroll = form->ScrollView();
        if (!scroll->ContentView()->isAncestorOf(view)) return;
        const double y = view->mapTo(scroll->ContentView(), QPoint(0, 0)).y();
        const double most = std::max(0.0, scroll->ContentSize().height() - scroll->Frame().height());
        scroll->SetContentOffset(QPointF(0, std::clamp(y - 60, 0.0, most)));
        PumpEvents();
    }
    void TapOn(ui::View* view) {
        Reveal(view);
        Tap(view);
        PumpEvents();
    }
    // Back to the root screen, once the screens above it are gone.
    void BackToRoot() {
        harness.Navigation()->PopToRootViewController(false);
        ASSERT_TRUE(PumpUntil([&] { return form.isNull(); }, QStringLiteral("the form released")));
    }
    // Takes the form off the stack while its post runs (its own way back is locked meanwhile), and waits
    // until it is released, before the reply comes.
    void LeaveWhilePosting() {
        QPointer<DAQMainViewController> gone(form);
        harness.Navigation()->PopToRootViewController(false);
        ASSERT_TRUE(PumpUntil([&] { return gone.isNull(); }, QStringLiteral("the form released")));
        form = nullptr;
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the form was gone";
    }
    void Enter(int field, const QString& text) {
        if (!form) return ADD_FAILURE() << "no form to type into";
        Reveal(form->CodeField(field));
        ReplaceText(form->CodeField(field), text);
        form->CodeField(field)->ResignFirstResponder();
        PumpEvents();
    }
    void Switch(ui::Switch* control) {
        Reveal(control);
        Toggle(control);
        PumpEvents();
    }
    bool Shown(ui::View* view) const { return view->isVisibleTo(form->ScrollView()); }
    // The headings shown over the code sections, top first.
    QStringList SectionTexts() const {
        QStringList texts;
        for (int block : {Layout::SectionATitleBlock, Layout::SectionATipBlock}) {
            if (!Shown(form->Block(block))) continue;
            for (ui::View* view : form->Block(block)->Subviews()) {
                if (auto* label = qobject_cast<ui::Label*>(view)) texts << label->Text();
            }
        }
        return texts;
    }
    QList<int> ShownCodeFields() const {
        QList<int> shown;
        for (int i = 0; i < DAQMainViewController::kCodeCount; ++i) {
            if (Shown(form->CodeField(i))) shown << i;
        }
        return shown;
    }

    // The form takes input and posts again: its way back shown, its scan, photo and post buttons enabled.
    bool FormUsable() const {
        return form && !form->IsPosting() && form->ScanButton(3)->IsEnabled() && form->PhotoButton(0)->IsEnabled() &&
               form->PostButton()->IsEnabled();
    }
    // The posts of a unit without a key, so far.
    int PostsAsNew() {
        int count = 0;
        for (const SentRequest& sent : Sent(harness.Service(), "SubmitUnitRecord")) {
            if (sent.Arg("unit/ServerKey").value_or(QString()).isEmpty()) ++count;
        }
        return count;
    }
    // Taps post and waits for the request and the alert that answers it.
    SentRequest Post(const QString& operation = QStringLiteral("SubmitUnitRecord")) {
        const int before = int(Sent(harness.Service(), operation).size());
        if (!form) {
            ADD_FAILURE() << "no form to post";
            return SentRequest(testservice::Request());
        }
        TapOn(form->PostButton());
        EXPECT_TRUE(WaitForRequests(harness.Service(), operation, before + 1));
        EXPECT_TRUE(WaitForAlert());
        return LastSent(harness.Service(), operation);
    }
    // Taps post where a check stops it: the alert's message.
    QString PostRefused() {
        // Only posts count: a position being resolved or a code list may come in meanwhile.
        const auto posts = [this] {
            return Sent(harness.Service(), "SubmitUnitRecord").size() + Sent(harness.Service(), "SubmitUnitRecordWithKey").size();
        };
        const qsizetype before = posts();
        if (!form) {
            ADD_FAILURE() << "no form to post";
            return QString();
        }
        TapOn(form->PostButton());
        EXPECT_TRUE(WaitForAlert());
        EXPECT_EQ(posts(), before) << "nothing was sent";
        const QString message = VisibleAlert() ? VisibleAlert()->Message() : QString();
        TapAlertButton(0);
        PumpEvents();
        return message;
    }
    // The form from its top, or scrolled to `at`.
    void Shot(const QString& name, ui::View* at = nullptr) {
        form->ScrollView()->SetContentOffset(QPointF(0, 0));
        if (at) Reveal(at);
        PumpEvents();
        SaveScreenshot(&harness.Window(), name);
    }

    AppHarness harness;
    ScriptedCamera camera;
    ScriptedPositionSource::Scope scriptedLocation;
    std::shared_ptr<service::ItemRecord> order;
    // The form on top; null once it is gone, so that a check on a form that left fails instead of crashing.
    QPointer<DAQMainViewController> form;
};

// ---- The form ----

TEST_F(EntryFormTest, EachProductTypeShowsItsRowsAndPostsWhatIsShown) {
    struct Case {
        QString product;
        QList<int> fields;  // code fields in sight
        std::set<int> shownSwitchBlocks;
        bool secondIndoor;  // turn the second indoor switch on first
        QString inner2;
        QString outer;
        QString status;
    };
    const QList<Case> cases = {
        {"Window unit 1 HP", {3}, {}, false, "", "", "Indoor and outdoor"},
        {"Split-type wall unit", {3, 5}, {8, 10, 12}, false, "", kOutdoor, "Indoor and outdoor"},
        {"Multi-split 1 + 2", {3, 4, 5}, {8, 9, 10, 12}, true, "KF35GA0800003", kOutdoor, "Indoor and outdoor"},
        {"Commercial Split-type ducted", {3, 5}, {8, 10, 11, 12}, false, "", "KF35WA08002", "Indoor and outdoor"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product.toStdString());
        const QString id = QStringLiteral("WO-71%1").arg(++n, 2, 10, QLatin1Char('0'));
        AddOrder(id, "Installation", c.product, 1);
        OpenUnit(id, true, 0);
        if (c.secondIndoor) Switch(form->SecondIndoorSwitch());
        EXPECT_EQ(ShownCodeFields(), c.fields);
        for (int block = Layout::StandardBlock; block <= Layout::UnitKindBlock; ++block) {
            EXPECT_EQ(Shown(form->Block(block)), c.shownSwitchBlocks.count(block) == 1) << "block " << block;
        }
        EXPECT_TRUE(Shown(form->HeaderLabel()));
        EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(1).arg(1));
        // Leftover text in a hidden field is not saved.
        form->CodeField(4)->SetText(QStringLiteral("LEFTOVER"));
        Enter(3, kIndoor);
        if (c.fields.contains(4)) Enter(4, c.inner2);
        if (c.fields.contains(5)) Enter(5, c.outer);
        const SentRequest sent = Post();
        EXPECT_EQ(sent.Arg("unit/InnerCode"), kIndoor);
        EXPECT_EQ(sent.Arg("unit/InnerCode2").value_or("<nil>"), c.inner2);
        EXPECT_EQ(sent.Arg("unit/OuterCode").value_or("<nil>"), c.outer);
        EXPECT_EQ(sent.Arg("unit/UnitStatus"), c.status);
        EXPECT_EQ(sent.Arg("unit/SwitchState2"), c.secondIndoor ? "true" : "false");
        EXPECT_TRUE(sent.IsValid());
        EXPECT_EQ(AlertTitle(), Texts::DoneTitle());
        TapAlertButton(0);
        PumpEvents();
        EXPECT_TRUE(qobject_cast<DetailStandIn*>(harness.Top())) << "the last unit returns to the detail";
        harness.Navigation()->PopToRootViewController(false);
        PumpEvents();
    }
}

TEST_F(EntryFormTest, SwitchesExcludeEachOtherAndOutdoorOnlyNeedsTheOutdoorCode) {
    AddOrder("WO-7201", "Installation", "Multi-split 1 + 2", 1);
    OpenUnit("WO-7201", true, 0);
    EXPECT_TRUE(form->StandardSwitch()->IsOn()) << "a record with both modes off";

    Switch(form->SingleCodeSwitch());
    EXPECT_FALSE(form->StandardSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3}));
    EXPECT_EQ(form->FirstCaptionB()->Text(), app::AppTexts::UnitCaptions::EntrySingleCodeCaption() + Texts::CaptionSuffix());
    EXPECT_FALSE(Shown(form->Block(Layout::UnitKindBlock)));
    Switch(form->SecondIndoorSwitch());
    EXPECT_FALSE(form->SingleCodeSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3, 4, 5}));
    Switch(form->StandardSwitch());
    EXPECT_FALSE(form->SecondIndoorSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3, 5}));
    EXPECT_EQ(form->FirstCaptionB()->Text(), Texts::StandardCaption());

    Switch(form->NoOuterSwitch());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3}));
    Shot(QStringLiteral("entry-form-no-outdoor"));
    Switch(form->OuterOnlySwitch());
    EXPECT_FALSE(form->NoOuterSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({5}));
    Shot(QStringLiteral("entry-form-outdoor-only"));
    Shot(QStringLiteral("entry-form-switches"), form->Block(Layout::SecondIndoorBlock));

    // Indoor text typed before the switch is hidden now: the empty outdoor field stops the post.
    form->CodeField(3)->SetText(kIndoor);
    EXPECT_EQ(PostRefused(), Texts::MissingCodeBMessage());
    Enter(5, kOutdoor);
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/InnerCode").value_or("<nil>"), "");
    EXPECT_EQ(sent.Arg("unit/OuterCode"), kOutdoor);
    EXPECT_EQ(sent.Arg("unit/UnitStatus"), QString(service::UnitStatusOuterOnly));
}

TEST_F(EntryFormTest, AnExistingUnitGoesBackWholeWithWhatWasChanged) {
    // The scenario's express order has one multi-split unit with elements the client does not know.
    OpenUnit("WO-2002", false, 0);
    EXPECT_FALSE(Shown(form->HeaderLabel()));
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("MS30GA1000101"));
    EXPECT_EQ(form->MaterialField(5)->Text(), QStringLiteral("Living room and main bedroom"));
    EXPECT_TRUE(form->SecondIndoorSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3, 4, 5}));
    Switch(form->MaterialsSwitch());
    Shot(QStringLiteral("entry-form-existing-unit-materials"), form->MaterialField(0));

    // A value the companion handed back for the indoor code the unit was opened with.
    order->Units[0].ServerCode = QStringLiteral("WC20240002");
    Reveal(form->MaterialField(5));
    ReplaceText(form->MaterialField(5), QStringLiteral("  Living room only  "));
    Enter(3, QStringLiteral("MS30GA1000199"));
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/Remark"), QStringLiteral("Living room only"));
    EXPECT_EQ(sent.Arg("unit/UnitId"), QStringLiteral("U-2002-1"));
    EXPECT_TRUE(sent.Has("unit/InstallDate"));
    EXPECT_EQ(sent.Arg("unit/ServerKey"), QStringLiteral("SK-2002-1"));
    EXPECT_EQ(sent.Arg("unit/MaterialText2"), QStringLiteral("Wall bracket"));
    EXPECT_EQ(sent.Arg("unit/PhotoPath1"), QStringLiteral("IMG_2002_1.jpg"));
    // The companion's value belonged to the old indoor code.
    EXPECT_EQ(sent.Arg("unit/ServerCode").value_or("<nil>"), "");
    // A stored path outside the photo folder is no photograph of this device.
    EXPECT_TRUE(RequestAttachments(sent.Raw()).isEmpty());
    EXPECT_TRUE(sent.IsValid());
    EXPECT_EQ(order->Units.size(), 1) << "an existing unit is not added again";
    EXPECT_EQ(order->Units[0].Remark, QStringLiteral("Living room only"));

    // One of two units recorded: back to the summary.
    TapAlertButton(0);
    PumpEvents();
    EXPECT_TRUE(qobject_cast<SummaryStandIn*>(harness.Top()));
}

TEST_F(EntryFormTest, ExchangeLinesOfEachKind) {
    // The scenario's exchange: line 0 has its unit (indoor only), line 1 records an old unit.
    OpenLine("WO-2003", 0);
    EXPECT_EQ(form->Title(), service::LineKindA + Texts::ExchangeTitleSuffix());
    // Each section says whose codes it holds, and the post button says what it confirms.
    EXPECT_EQ(SectionTexts(), QStringList({"Codes of the old unit", "Codes of the new unit"}));
    EXPECT_EQ(form->PostButton()->Title(ui::Button::State::Normal), QStringLiteral("Confirm Installation"));
    EXPECT_EQ(form->CodeField(0)->Text(), QStringLiteral("CC140A2019000000033B"));
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("CC140A2024000000071A"));
    EXPECT_TRUE(form->NoOuterSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({0, 3}));
    EXPECT_TRUE(Shown(form->Block(Layout::OptionsBlock)));
    Shot(QStringLiteral("entry-form-exchange-new-unit"));
    harness.Navigation()->PopToRootViewController(false);
    PumpEvents();

    OpenLine("WO-2003", 1);
    EXPECT_EQ(form->Title(), service::LineKindB + Texts::ExchangeTitleSuffix());
    EXPECT_EQ(SectionTexts(), QStringList({"Codes of the old unit"}));
    EXPECT_EQ(form->PostButton()->Title(ui::Button::State::Normal), QStringLiteral("Confirm Return"));
    for (int block = Layout::SectionATipBlock; block <= Layout::MaterialsBlock; ++block) {
        EXPECT_FALSE(Shown(form->Block(block))) << block;
    }
    EXPECT_TRUE(Shown(form->Block(Layout::OptionsBlock)));
    EXPECT_EQ(ShownCodeFields(), QList<int>({0, 2}));
    Shot(QStringLiteral("entry-form-exchange-old-unit"));
    Enter(0, QStringLiteral("CC140A2019000000099B"));
    Enter(2, QStringLiteral("CC140W2019000000099C"));
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/SectionACode1"), QStringLiteral("CC140A2019000000099B"));
    EXPECT_EQ(sent.Arg("unit/SectionACode3"), QStringLiteral("CC140W2019000000099C"));
    EXPECT_EQ(sent.Arg("unit/LinkedRecordKey"), QStringLiteral("WO-2003-L2"));
    EXPECT_EQ(sent.Arg("unit/InnerCode").value_or("<nil>"), "<nil>") << "section B is not in use";
    // Appended once, and the line knows its unit.
    ASSERT_EQ(order->Units.size(), 3);
    EXPECT_FALSE(order->Units[2].ServerKey.isEmpty());
    EXPECT_EQ(order->Lines[1].LineUnitKey, order->Units[2].ServerKey);
    TapAlertButton(0);
    PumpEvents();
    EXPECT_TRUE(qobject_cast<ExchangeListStandIn*>(harness.Top())) << "the scrap line is still open";
}

TEST_F(EntryFormTest, OnASmallScreenThePostButtonMovesAndStaysEnabledButPostsOnce) {
    ConfigOverride small(QStringLiteral("screen-height"), QStringLiteral("480"));
    app::GlobalData::Instance().ResetForTesting();  // the screen class is taken afresh
    AddOrder("WO-7301", "Installation", "Split-type wall unit", 1);
    OpenUnit("WO-7301", true, 0);
    EXPECT_EQ(form->PostButton()->Frame().y(), 444);
    EXPECT_EQ(form->ScrollView()->ContentSize().height(), form->Block(Layout::OptionsBlock)->Frame().bottom() + 120);
    form->DidReceiveMemoryWarning();
    EXPECT_TRUE(form->IsViewLoaded());
    EXPECT_EQ(form->PostButton()->Frame().y(), 444);
    Shot(QStringLiteral("entry-form-480"));

    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    harness.Scenario().Reply("SubmitUnitRecord", TextReply("SubmitUnitRecord", "SK-LATE"), 400);
    Tap(form->PostButton());
    PumpEvents();
    EXPECT_TRUE(form->IsPosting());
    EXPECT_TRUE(form->PostButton()->IsEnabled());
    EXPECT_FALSE(form->ScanButton(3)->IsEnabled());
    EXPECT_FALSE(form->PhotoButton(0)->IsEnabled());
    Tap(form->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), 1);
    EXPECT_FALSE(form->IsPosting());
    EXPECT_TRUE(form->ScanButton(3)->IsEnabled());
    EXPECT_EQ(order->Units.size(), 1);
    EXPECT_EQ(order->Units[0].ServerKey, QStringLiteral("SK-LATE"));
}

TEST_F(EntryFormTest, CodesUpTo22CharactersShowWholeOnTheUnitAndExchangeFormsInBothHeights) {
    const QStringList codes = {QStringLiteral("KF35GA0800001"), QStringLiteral("CC140A2019000000099B"),
                               QStringLiteral("CC140W2024000000072A01")};
    AddOrder("WO-7401", "Installation", "Split-type wall unit", 1);
    for (const int height : {568, 480}) {
        harness.SetScreenHeight(height);
        SCOPED_TRACE(std::to_string(height) + " points");

        // As the service sent them: the old and the new unit's 20-character indoor codes.
        OpenLine("WO-2003", 0);
        EXPECT_TRUE(ShowsWholeText(form->CodeField(0)));
        EXPECT_TRUE(ShowsWholeText(form->CodeField(3)));
        harness.Navigation()->PopToRootViewController(false);
        PumpEvents();

        for (const QString& code : codes) {
            SCOPED_TRACE(std::to_string(code.size()) + " characters");
            // The code typed into the indoor and the outdoor field of the form on top.
            const auto typeInto = [&](const QString& shot, int indoor, int outdoor) {
                Enter(indoor, code);
                Enter(outdoor, code);
                Shot(QStringLiteral("%1-%2-%3").arg(shot).arg(code.size()).arg(height));
                EXPECT_TRUE(ShowsWholeText(form->CodeField(indoor)));
                EXPECT_TRUE(ShowsWholeText(form->CodeField(outdoor)));
                harness.Navigation()->PopToRootViewController(false);
                PumpEvents();
            };
            OpenUnit("WO-7401", true, 0);
            typeInto(QStringLiteral("entry-form-codes"), 3, 5);
            OpenLine("WO-2003", 1);
            typeInto(QStringLiteral("exchange-codes"), 0, 2);
        }
    }
}

// ---- Codes and posting ----

TEST_F(EntryFormTest, CodeChecksNameTheCodeAndRestoreTheUnit) {
    OpenLine("WO-2003", 0);
    // The outdoor code of the other unit, which is outdoor only.
    Enter(3, QStringLiteral("CC140W2024000000072A"));
    EXPECT_EQ(PostRefused(), Texts::CodePrefix() + "CC140W2024000000072A" + Texts::DuplicateSuffix());
    EXPECT_EQ(order->Units[0].InnerCode, QStringLiteral("CC140A2024000000071A")) << "the unit's codes restored";
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("CC140W2024000000072A")) << "the form keeps the input";
    Enter(3, QStringLiteral("CC140A20240000000"));
    EXPECT_EQ(PostRefused(), Texts::CodePrefix() + "CC140A20240000000" + Texts::LengthSuffix());

    // A disallowed character and a field without a code.
    Reveal(form->CodeField(3));
    ClearText(form->CodeField(3));
    Type(form->CodeField(3), QStringLiteral("A-"));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), app::BarCodeInput::NotAllowedMessage());
    TapAlertButton(0);
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("A"));
    ClearText(form->CodeField(3));
    form->CodeField(3)->ResignFirstResponder();
    EXPECT_EQ(PostRefused(), Texts::MissingCodeBMessage());
}

TEST_F(EntryFormTest, ScanningAsksOverACodeAndACancelledScanChangesNothing) {
    AddOrder("WO-7401", "Installation", "Split-type wall unit", 1);
    OpenUnit("WO-7401", true, 0);
    camera.AddCode128(kIndoor);
    camera.AddJpeg(QSize(640, 480));  // no code: the view stays until cancelled
    camera.AddJpeg(QSize(640, 480));
    Enter(3, QStringLiteral("12345678"));
    TapOn(form->ScanButton(3));
    EXPECT_EQ(VisibleAlert(), nullptr) << "8 characters scan at once";
    PumpUntil([&] { return form->CodeField(3)->Text() == kIndoor; }, QStringLiteral("the code read"));
    EXPECT_TRUE(form->ScanButton(3)->IsEnabled());

    // A cancelled scan leaves the field as it was. The scanner says what the repair screen's says.
    TapOn(form->ScanButton(5));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    EXPECT_EQ(ScanViewTexts(), QStringList({app::BarCodeInput::ScanTopText(), app::BarCodeInput::ScanBottomText(),
                                            app::BarCodeInput::ScanCancelText(), app::BarCodeInput::ScanFlashText()}));
    EXPECT_FALSE(form->ScanButton(5)->IsEnabled());
    TapCancel();
    PumpEvents();
    EXPECT_TRUE(form->CodeField(5)->Text().isEmpty());
    EXPECT_TRUE(form->ScanButton(5)->IsEnabled());

    // A code already there (9 characters and more): the question names the row.
    TapOn(form->ScanButton(3));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_TRUE(VisibleAlert()->Message().startsWith(app::AppTexts::UnitCaptions::EntryCodeCaption(0) + Texts::CaptionSuffix()));
    TapAlertButton(1);
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    TapCancel();
    PumpEvents();
    EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);
    EXPECT_TRUE(form->ScanButton(3)->IsEnabled());
}

TEST_F(EntryFormTest, AFailureRestoresTheCodesAndTheReloadMarkerReloadsTheOrder) {
    AddOrder("WO-7501", "Installation", "Split-type wall unit", 2,
             QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"OuterCode", kOutdoor}, {"ServerKey", "SK-7501-1"},
                                    {"UnitStatus", "Indoor and outdoor"}, {"UnitId", "U-7501-1"}}});
    OpenUnit("WO-7501", false, 0);
    // Meanwhile the service got the second unit from elsewhere.
    harness.Scenario().AddUnit("WO-7501", {{"InnerCode", "KF35GA0800005"}, {"OuterCode", "KF35WA0800006"},
                                           {"ServerKey", "SK-7501-2"}, {"UnitId", "U-7501-2"}});
    Enter(5, QStringLiteral("KF35WA0800006"));
    Reveal(form->MaterialField(0));
    ReplaceText(form->MaterialField(0), QStringLiteral("20 A"));
    Post();
    EXPECT_EQ(AlertTitle(), Texts::PostFailedTitle());
    EXPECT_TRUE(AlertMessage().contains(service::ReloadMarker));
    EXPECT_FALSE(form->IsPosting());
    EXPECT_EQ(form->Unit().OuterCode, kOutdoor) << "codes restored";
    EXPECT_EQ(form->CodeField(5)->Text(), QStringLiteral("KF35WA0800006")) << "input kept";
    TapAlertButton(0);
    ASSERT_TRUE(WaitForRequests(harness.Service(), "GetOrder", 2));
    PumpUntil([&] { return order->Units.size() == 2; }, QStringLiteral("units reloaded"));

    // Bound to its unit again: its own codes are no duplicates, the other unit's are.
    EXPECT_EQ(form->Unit().ServerKey, QStringLiteral("SK-7501-1"));
    EXPECT_EQ(form->Unit().MaterialText1, QStringLiteral("20 A"));
    EXPECT_EQ(PostRefused(), Texts::CodePrefix() + "KF35WA0800006" + Texts::DuplicateSuffix());
    Enter(5, QStringLiteral("KF35WA0800009"));
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/ServerKey"), QStringLiteral("SK-7501-1"));
    EXPECT_EQ(sent.Arg("unit/UnitId"), QStringLiteral("U-7501-1"));
    EXPECT_EQ(sent.Arg("unit/MaterialText1"), QStringLiteral("20 A"));
    EXPECT_EQ(AlertTitle(), Texts::DoneTitle());
    EXPECT_EQ(order->Units.size(), 2);
    EXPECT_EQ(order->Units[0].OuterCode, QStringLiteral("KF35WA0800009"));
}

TEST_F(EntryFormTest, NextUnitAppendsEachPostedUnitOnceAndReturnsToTheDetail) {
    AddOrder("WO-7601", "Installation", "Split-type wall unit", 2);
    OpenUnit("WO-7601", true, 0);
    Shot(QStringLiteral("entry-form-new-split-unit"));
    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    Post();
    EXPECT_EQ(AlertTitle(), Texts::MoreUnitsTitlePrefix() + "1" + Texts::MoreUnitsTitleSuffix());
    EXPECT_EQ(AlertButtonTitles(), QStringList({Texts::StayButton(), acquisition::AcquisitionTexts::NextUnitButton()}));
    EXPECT_EQ(order->Units.size(), 1);
    TapAlertButton(1);
    PumpEvents();
    EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(2).arg(2));
    EXPECT_TRUE(form->CodeField(3)->Text().isEmpty());
    EXPECT_TRUE(form->StandardSwitch()->IsOn());
    EXPECT_EQ(ShownCodeFields(), QList<int>({3, 5}));

    // The first unit's codes are now another unit's.
    Enter(3, kIndoor);
    Enter(5, QStringLiteral("KF35WA0800007"));
    EXPECT_EQ(PostRefused(), Texts::CodePrefix() + kIndoor + Texts::DuplicateSuffix());
    Enter(3, QStringLiteral("KF35GA0800008"));
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/ServerKey").value_or(""), "") << "a new unit";
    EXPECT_EQ(AlertTitle(), Texts::DoneTitle());
    EXPECT_EQ(order->Units.size(), 2);
    EXPECT_NE(order->Units[0].ServerKey, order->Units[1].ServerKey);
    TapAlertButton(0);
    PumpEvents();
    EXPECT_TRUE(qobject_cast<DetailStandIn*>(harness.Top()));
}

TEST_F(EntryFormTest, TheKeyedPostStoresCodeAndKey) {
    app::GlobalData::Instance().SetAltPostEnabled(true);
    // The scenario's two cassettes: one long code each.
    OpenUnit("WO-2009", true, 0);
    EXPECT_EQ(ShownCodeFields(), QList<int>({3}));
    Enter(3, QStringLiteral("CC140A00001"));
    Post("SubmitUnitRecordWithKey");
    const service::UnitRecord& unit = order->Units.value(0);
    ASSERT_EQ(order->Units.size(), 1);
    EXPECT_TRUE(unit.ServerKey.startsWith("SK-"));
    EXPECT_TRUE(unit.ServerCode.startsWith("WC"));
    EXPECT_TRUE(AlertTitle().endsWith(unit.ServerCode));
    TapAlertButton(1);
    PumpEvents();

    // A failure unlocks the form and keeps the input.
    Enter(3, QStringLiteral("CC140A0000000000002A"));
    harness.Scenario().Failed("SubmitUnitRecordWithKey", "The service is busy.");
    Post("SubmitUnitRecordWithKey");
    EXPECT_EQ(AlertTitle(), Texts::PostFailedTitle());
    EXPECT_EQ(AlertMessage(), QStringLiteral("The service is busy."));
    EXPECT_FALSE(form->IsPosting());
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("CC140A0000000000002A"));
}

TEST_F(EntryFormTest, AKeyedPostAnsweredWithoutACodeKeepsTheUnitOnceAndTheSummaryCountsIt) {
    app::GlobalData::Instance().SetAltPostEnabled(true);
    auto* sum = OpenSummary("WO-2009");
    ASSERT_TRUE(sum);
    RecordFrom(sum);
    Enter(3, QStringLiteral("CC140A00001"));
    harness.Scenario().Reply("SubmitUnitRecordWithKey", TextReply("SubmitUnitRecordWithKey", "saved"));
    Post("SubmitUnitRecordWithKey");
    EXPECT_EQ(AlertTitle(), Texts::KeyedNoCodeTitle());
    TapAlertButton(0);
    PumpEvents();
    ASSERT_EQ(order->Units.size(), 1);
    EXPECT_EQ(order->Units[0].InnerCode, QStringLiteral("CC140A00001"));

    // The service has it without a key: this form does not send it again as a new unit.
    EXPECT_EQ(PostRefused(), app::AppTexts::UnitRecords::WithoutKey());
    EXPECT_EQ(order->Units.size(), 1);

    TapBarButton(harness.Navigation(), BarButton::Back);
    PumpEvents();
    ASSERT_EQ(harness.Top(), sum);
    EXPECT_EQ(sum->RecordedLabel()->Text(), QStringLiteral("1"));
    EXPECT_EQ(sum->RecordingLabel()->Text(), QStringLiteral("1"));

    // The next form records the second unit, and the first one's code counts as taken.
    RecordFrom(sum);
    EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(2).arg(2));
    Enter(3, QStringLiteral("CC140A00001"));
    EXPECT_EQ(PostRefused(), Texts::CodePrefix() + "CC140A00001" + Texts::DuplicateSuffix());
    Enter(3, QStringLiteral("CC140A00002"));
    harness.Service().ClearScript();
    const SentRequest sent = Post("SubmitUnitRecordWithKey");
    EXPECT_EQ(sent.Arg("unit/InnerCode"), QStringLiteral("CC140A00002"));
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecordWithKey").size(), 2);
    EXPECT_EQ(order->Units.size(), 2);
}

// The service took a unit without saying under which key: however the unit is opened again, a post would
// record it twice, so nothing is sent and the form keeps what was typed. Where the order as the service
// has it names the unit's key, the unit takes it and is posted under it.
TEST_F(EntryFormTest, AUnitTheServiceHoldsWithoutItsKeyIsNeverPostedAsANewUnit) {
    // The order as the service has it is asked for the unit's key; where it names none, the unit stays as
    // it is, whenever the answer comes.
    const auto waitForKeyAsked = [&](qsizetype loadsBefore) {
        ASSERT_TRUE(WaitForRequests(harness.Service(), "GetOrder", int(loadsBefore + 1)));
    };
    const auto refusedWithInputKept = [&](int field, const QString& typed) {
        ASSERT_TRUE(form) << "the form is gone";
        Enter(field, typed);
        EXPECT_EQ(PostRefused(), app::AppTexts::UnitRecords::WithoutKey());
        ASSERT_TRUE(form) << "the form left after the post";
        EXPECT_EQ(form->CodeField(field)->Text(), typed);
        EXPECT_FALSE(form->IsPosting());
    };

    // A keyed post answered without a code; the unit reopened from the recorded units.
    app::GlobalData::Instance().SetAltPostEnabled(true);
    auto* sum = OpenSummary("WO-2009");
    ASSERT_TRUE(sum);
    RecordFrom(sum);
    Enter(3, QStringLiteral("CC140A00001"));
    harness.Scenario().Replace("SubmitUnitRecordWithKey", TextReply("SubmitUnitRecordWithKey", "saved"));
    qsizetype loads = Sent(harness.Service(), "GetOrder").size();
    Post("SubmitUnitRecordWithKey");
    EXPECT_EQ(AlertTitle(), Texts::KeyedNoCodeTitle());
    TapAlertButton(0);
    waitForKeyAsked(loads);
    ASSERT_TRUE(ReopenRecorded(sum, 0));
    EXPECT_EQ(form->CodeField(3)->Text(), QStringLiteral("CC140A00001"));
    ASSERT_NO_FATAL_FAILURE(refusedWithInputKept(3, QStringLiteral("CC140A00009")));
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecordWithKey").size(), 1);
    ASSERT_EQ(order->Units.size(), 1);
    harness.Navigation()->PopToRootViewController(false);
    PumpEvents();

    // A post answered with an empty key; the unit reopened from its exchange line.
    app::GlobalData::Instance().SetAltPostEnabled(false);
    auto* exchange = OpenReal<acquisition::ExchangeDAQRecord>(app::StoryboardIds::ExchangeDAQRecord(), "WO-2003");
    ASSERT_TRUE(exchange);
    ASSERT_TRUE(FormFromRow(exchange->TableView(), 1));
    Enter(0, QStringLiteral("CC140A2019000000099B"));
    Enter(2, QStringLiteral("CC140W2019000000099C"));
    harness.Scenario().Replace("SubmitUnitRecord", TextReply("SubmitUnitRecord", ""));
    loads = Sent(harness.Service(), "GetOrder").size();
    Post();
    EXPECT_EQ(AlertTitle(), Texts::DoneTitle());
    TapAlertButton(0);
    waitForKeyAsked(loads);
    ASSERT_EQ(harness.Top(), exchange);
    ASSERT_TRUE(FormFromRow(exchange->TableView(), 1));
    EXPECT_EQ(form->CodeField(0)->Text(), QStringLiteral("CC140A2019000000099B"));
    ASSERT_NO_FATAL_FAILURE(refusedWithInputKept(0, QStringLiteral("CC140A2019000000098B")));
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), 1);
    harness.Navigation()->PopToRootViewController(false);
    PumpEvents();

    // The service holds the unit under a key its order names: the unit takes it and is posted under it.
    app::GlobalData::Instance().SetAltPostEnabled(true);
    sum = OpenSummary("WO-2009");
    ASSERT_TRUE(sum);
    RecordFrom(sum);
    Enter(3, QStringLiteral("CC140A00002"));
    harness.Scenario().AddUnit("WO-2009", {{"InnerCode", "CC140A00002"}, {"ServerKey", "SK-HELD"}, {"ServerCode", "WC-HELD"}});
    harness.Scenario().Replace("SubmitUnitRecordWithKey", TextReply("SubmitUnitRecordWithKey", "saved"));
    loads = Sent(harness.Service(), "GetOrder").size();
    Post("SubmitUnitRecordWithKey");
    harness.Scenario().Forget("SubmitUnitRecordWithKey");
    TapAlertButton(0);
    ASSERT_TRUE(WaitForRequests(harness.Service(), "GetOrder", int(loads + 1)));
    ASSERT_TRUE(PumpUntil([&] { return !order->Units.value(0).ServerKey.isEmpty(); }, QStringLiteral("the key learnt")));
    EXPECT_EQ(order->Units.value(0).ServerKey, QStringLiteral("SK-HELD"));
    ASSERT_TRUE(ReopenRecorded(sum, 0));
    Enter(3, QStringLiteral("CC140A00003"));
    const SentRequest sent = Post("SubmitUnitRecordWithKey");
    EXPECT_EQ(sent.Arg("unit/ServerKey"), QStringLiteral("SK-HELD"));
    EXPECT_EQ(sent.Arg("unit/InnerCode"), QStringLiteral("CC140A00003"));
    EXPECT_EQ(AlertTitle(), Texts::KeyedDoneTitle() + "WC-HELD");
    TapAlertButton(0);
    EXPECT_EQ(order->Units.size(), 1);
}

// An answer that does not say whether the service recorded the unit leaves the form usable with its input,
// and the unit is looked up in the order: recorded, the form goes on as after a success and the unit is
// never posted again as new; not recorded, the technician is told so and the next post sends it, once.
TEST_F(EntryFormTest, AnUnclearAnswerIsLookedUpInTheOrderBeforeTheUnitIsSentAgain) {
    const ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    const QString moreUnits = Texts::MoreUnitsTitlePrefix() + "1" + Texts::MoreUnitsTitleSuffix();
    int n = 0;
    for (const bool recorded : {true, false}) {
        for (const auto& answer : testservice::UnclearAnswers("SubmitUnitRecord", service::ServiceTexts::SilentError(), recorded)) {
            SCOPED_TRACE((answer.what + (recorded ? ", recorded" : ", not recorded")).toStdString());
            const QString id = QStringLiteral("WO-73%1").arg(++n, 2, 10, QLatin1Char('0'));
            AddOrder(id, "Installation", "Split-type wall unit", 2);
            OpenUnit(id, true, 0);
            Enter(3, kIndoor);
            Enter(5, kOutdoor);
            harness.Service().Script("SubmitUnitRecord", answer.response);
            TapOn(form->PostButton());
            ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitUnitRecord"));
            harness.Scenario().Forget("SubmitUnitRecord");
            ASSERT_TRUE(WaitForAlert());
            EXPECT_TRUE(FormUsable());
            EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);
            if (recorded) {
                EXPECT_EQ(AlertTitle(), moreUnits);
                EXPECT_TRUE(AlertMessage().startsWith(app::AppTexts::UnitRecords::FoundRecorded())) << AlertText().toStdString();
                ASSERT_EQ(order->Units.size(), 1);
                EXPECT_TRUE(order->Units[0].ServerKey.startsWith("SK-"));
                TapAlertButton(0);  // stay on the posted unit
                EXPECT_EQ(Post().Arg("unit/ServerKey"), order->Units[0].ServerKey);
            } else {
                EXPECT_EQ(AlertText(), AlertTextOf(Texts::PostFailedTitle(), app::AppTexts::UnitRecords::FoundNotRecorded()));
                EXPECT_TRUE(order->Units.isEmpty());
                TapAlertButton(0);
                Post();
                ASSERT_EQ(order->Units.size(), 1);
            }
            EXPECT_EQ(AlertTitle(), moreUnits);
            EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), 2);
            EXPECT_EQ(PostsAsNew(), recorded ? 1 : 2);
            TapAlertButton(0);
            ASSERT_NO_FATAL_FAILURE(BackToRoot());
            harness.Service().ClearRequests();
        }
    }
}

// Where the order could not be loaded either, the unit stays unknown: the next post looks it up first, and
// finds it.
TEST_F(EntryFormTest, AUnitWhoseOrderCouldNotBeLoadedIsLookedUpAgainBeforeItIsSent) {
    AddOrder("WO-7320", "Installation", "Split-type wall unit", 2);
    OpenUnit("WO-7320", true, 0);
    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    harness.Service().Script("SubmitUnitRecord",
                             testservice::UnclearAnswers("SubmitUnitRecord", QString(), true).at(1).response);
    harness.Scenario().Fault("GetOrder", "The order service is down.");
    const qsizetype loads = Sent(harness.Service(), "GetOrder").size();
    TapOn(form->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(app::AppTexts::UnitRecords::UnknownTitle(), app::AppTexts::UnitRecords::NotChecked()));
    EXPECT_TRUE(FormUsable());
    EXPECT_TRUE(order->Units.isEmpty());
    Shot(QStringLiteral("entry-form-unclear-answer-not-checked"));
    TapAlertButton(0);
    harness.Scenario().Forget("GetOrder").Forget("SubmitUnitRecord");

    TapOn(form->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(Sent(harness.Service(), "GetOrder").size(), loads + 2);
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), 1);
    EXPECT_EQ(AlertTitle(), Texts::MoreUnitsTitlePrefix() + "1" + Texts::MoreUnitsTitleSuffix());
    EXPECT_TRUE(AlertMessage().startsWith(app::AppTexts::UnitRecords::FoundRecorded()));
    ASSERT_EQ(order->Units.size(), 1);
    EXPECT_TRUE(order->Units[0].ServerKey.startsWith("SK-"));
    EXPECT_TRUE(FormUsable());
}

// The keyed post is looked up alike, and takes the code and key the order shows; an unclear answer that
// lands after the form is gone is looked up too, and the unit found joins the order.
TEST_F(EntryFormTest, AnUnclearAnswerToTheKeyedPostOrAfterTheFormIsGoneIsLookedUpToo) {
    const auto withoutResult = [](const QString& operation, int delayMs) {
        testservice::Response answer = testservice::UnclearAnswers(operation, QString(), true).at(1).response;
        answer.delayMs = delayMs;
        return answer;
    };
    app::GlobalData::Instance().SetAltPostEnabled(true);
    OpenUnit("WO-2009", true, 0);
    Enter(3, QStringLiteral("CC140A00001"));
    harness.Service().Script("SubmitUnitRecordWithKey", withoutResult("SubmitUnitRecordWithKey", 0));
    TapOn(form->PostButton());
    ASSERT_TRUE(WaitForAlert());
    ASSERT_EQ(order->Units.size(), 1);
    const service::UnitRecord& unit = order->Units[0];
    EXPECT_TRUE(unit.ServerKey.startsWith("SK-"));
    EXPECT_TRUE(unit.ServerCode.startsWith("WC"));
    EXPECT_EQ(AlertTitle(), Texts::MoreUnitsTitlePrefix() + "1" + Texts::KeyedTitleSuffix() + unit.ServerCode);
    EXPECT_TRUE(AlertMessage().startsWith(app::AppTexts::UnitRecords::FoundRecorded()));
    EXPECT_TRUE(FormUsable());
    Shot(QStringLiteral("entry-form-unclear-answer-found"));
    TapAlertButton(0);
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecordWithKey").size(), 1);
    ASSERT_NO_FATAL_FAILURE(BackToRoot());

    app::GlobalData::Instance().SetAltPostEnabled(false);
    AddOrder("WO-7321", "Installation", "Split-type wall unit", 1);
    OpenUnit("WO-7321", true, 0);
    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    harness.Service().Script("SubmitUnitRecord", withoutResult("SubmitUnitRecord", 600));
    TapOn(form->PostButton());
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitUnitRecord"));
    ASSERT_NO_FATAL_FAILURE(LeaveWhilePosting());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::DoneTitle(), app::AppTexts::UnitRecords::FoundRecorded()));
    TapAlertButton(0);
    ASSERT_EQ(order->Units.size(), 1);
    EXPECT_EQ(order->Units[0].InnerCode, kIndoor);
    EXPECT_TRUE(order->Units[0].ServerKey.startsWith("SK-"));
}

// The form is taken off the stack while a new unit's post runs: the unit still joins the order once, with
// the key the service gave it, so the summary below counts it and it is not recorded twice.
TEST_F(EntryFormTest, ANewUnitPostedAfterTheFormIsGoneJoinsTheOrder) {
    const struct {
        const char* why;
        const char* operation;
        QByteArray reply;
        QString title, key, code;
    } cases[] = {
        {"plain", "SubmitUnitRecord", TextReply("SubmitUnitRecord", "SK-LATE"), Texts::DoneTitle(), "SK-LATE", ""},
        {"keyed", "SubmitUnitRecordWithKey", TextReply("SubmitUnitRecordWithKey", "C-9@SK-KEYED"),
         Texts::KeyedDoneTitle() + "C-9", "SK-KEYED", "C-9"},
        {"keyed without a code", "SubmitUnitRecordWithKey", TextReply("SubmitUnitRecordWithKey", "saved"),
         Texts::KeyedNoCodeTitle(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString operation = QString::fromLatin1(c.operation);
        app::GlobalData::Instance().SetAltPostEnabled(operation == "SubmitUnitRecordWithKey");
        harness.Service().ClearScript();
        harness.Scenario().Reply(operation, c.reply, 600);
        OpenUnit("WO-2009", true, 0);
        const qsizetype units = order->Units.size();
        Enter(3, QStringLiteral("CC140A00007"));
        TapOn(form->PostButton());
        ASSERT_TRUE(WaitForRequests(harness.Service(), operation));
        ASSERT_NO_FATAL_FAILURE(LeaveWhilePosting());
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), c.title);
        TapAlertButton(0);
        ASSERT_EQ(order->Units.size(), units + 1);
        EXPECT_EQ(order->Units.last().InnerCode, QStringLiteral("CC140A00007"));
        EXPECT_EQ(order->Units.last().ServerKey, c.key);
        EXPECT_EQ(order->Units.last().ServerCode, c.code);
        harness.Service().ClearRequests();
    }
}

// A unit is in the order only because the service sent it or took its post. Listed without its key, it is
// refused when opened from its row, whatever held it before, and its companion value is not sent.
TEST_F(EntryFormTest, AUnitTheOrderListsWithoutItsKeyIsNeitherPostedAsNewNorGivenAValue) {
    AddOrder("WO-7702", "Express installation", "Split-type wall unit", 2,
             QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"OuterCode", kOutdoor}}});
    auto* sum = OpenSummary("WO-7702");
    ASSERT_TRUE(sum);
    ASSERT_TRUE(ReopenRecorded(sum, 0));
    EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);
    Enter(5, QStringLiteral("KF35WA0800003"));
    EXPECT_EQ(PostRefused(), app::AppTexts::UnitRecords::WithoutKey());
    EXPECT_EQ(form->CodeField(5)->Text(), QStringLiteral("KF35WA0800003"));
    EXPECT_FALSE(form->IsPosting());

    app::GlobalData::Instance().SetCompanionReturnScreen(app::StoryboardIds::DAQMain());
    HandBack(kIndoor, QStringLiteral("V-1"));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), acquisition::AcquisitionTexts::ValueWithoutKeyMessage());
    TapAlertButton(0);
    PumpEvents();
    EXPECT_TRUE(Sent(harness.Service(), "SubmitCompanionValue").isEmpty());
    EXPECT_TRUE(Sent(harness.Service(), "SubmitUnitRecord").isEmpty());
}

// An exchange line the service gave no key of its own shows the unit recorded for it, found by the line's
// unit key, and opens that unit, which is then posted under its key; a key learnt later reaches the line.
TEST_F(EntryFormTest, AnExchangeLineWithoutAKeyOpensTheUnitItShows) {
    const QJsonObject line{{"LineKey", ""}, {"LineKind", service::LineKindB}, {"Quantity", 1}};
    harness.Scenario().AddOrder({{"OrderId", "WO-7703"}, {"OrderType", "Exchange"}, {"status", "accepted"},
                                 {"ProductType", "Commercial Split-type ceiling cassette 5 HP"},
                                 {"lines", QJsonArray{line, line}}});
    auto* exchange = OpenReal<acquisition::ExchangeDAQRecord>(app::StoryboardIds::ExchangeDAQRecord(), "WO-7703");
    ASSERT_TRUE(exchange);
    ASSERT_TRUE(FormFromRow(exchange->TableView(), 0));
    Enter(0, QStringLiteral("CC140A2019000000091B"));
    Enter(2, QStringLiteral("CC140W2019000000091C"));
    Post();
    TapAlertButton(0);
    PumpEvents();
    ASSERT_EQ(harness.Top(), exchange);
    ASSERT_EQ(order->Units.size(), 1);
    const QString key = order->Units[0].ServerKey;
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(order->Lines[0].LineUnitKey, key);
    EXPECT_TRUE(RowDetailText(exchange->TableView(), 0).contains(QStringLiteral("CC140A2019000000091B")));

    ASSERT_TRUE(FormFromRow(exchange->TableView(), 0));
    EXPECT_EQ(form->CodeField(0)->Text(), QStringLiteral("CC140A2019000000091B"));
    Enter(2, QStringLiteral("CC140W2019000000092C"));
    const SentRequest sent = Post();
    EXPECT_EQ(sent.Arg("unit/ServerKey"), key);
    EXPECT_EQ(sent.Arg("unit/SectionACode3"), QStringLiteral("CC140W2019000000092C"));
    TapAlertButton(0);
    PumpEvents();
    EXPECT_EQ(order->Units.size(), 1);
    ASSERT_EQ(harness.Top(), exchange);

    // The second line's post is answered without a key; the order as the service has it names the unit.
    ASSERT_TRUE(FormFromRow(exchange->TableView(), 1));
    Enter(0, QStringLiteral("CC140A2019000000093B"));
    Enter(2, QStringLiteral("CC140W2019000000093C"));
    harness.Scenario().AddUnit("WO-7703", {{"SectionACode1", "CC140A2019000000093B"},
                                           {"SectionACode3", "CC140W2019000000093C"}, {"ServerKey", "SK-LEARNT"}});
    harness.Scenario().Replace("SubmitUnitRecord", TextReply("SubmitUnitRecord", ""));
    Post();
    harness.Scenario().Forget("SubmitUnitRecord");
    TapAlertButton(0);
    ASSERT_TRUE(PumpUntil([&] { return order->Lines[1].LineUnitKey == QStringLiteral("SK-LEARNT"); },
                          QStringLiteral("the line's unit key learnt")));
    EXPECT_EQ(order->Units.value(1).ServerKey, QStringLiteral("SK-LEARNT"));
    ASSERT_EQ(harness.Top(), exchange);
    ASSERT_TRUE(FormFromRow(exchange->TableView(), 1));
    EXPECT_EQ(form->CodeField(0)->Text(), QStringLiteral("CC140A2019000000093B"));
    EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), 3);
}

// ---- Photographs ----

TEST_F(EntryFormTest, TwoPhotographsGoWithTheirSlotsAndTheFormSurvivesTheReview) {
    app::LocationHelper::Instance().CurrentLocation().Address = QStringLiteral("North Street 1");
    AddOrder("WO-7701", "Installation", "Split-type wall unit", 1);
    OpenUnit("WO-7701", true, 0);
    Switch(form->PhotosSwitch());
    QStringList paths;
    for (int slot : {2, 4, 5}) {
        camera.AddJpeg(QSize(1200, 1600));
        TapOn(form->PhotoButton(slot));
        ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
        TapTake();
        PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(form->Unit().PhotoPath3); }, QStringLiteral("stored"));
    }
    PumpUntil([&] { return !form->Unit().PhotoPath6.isEmpty(); }, QStringLiteral("three stored"));
    Shot(QStringLiteral("entry-form-photos"));
    // The file of slot 5 goes away before the post.
    QFile::remove(form->Unit().PhotoPath6);

    // Typed text stays while the review is on top, through a memory warning.
    Enter(3, kIndoor);
    TapOn(form->PhotoButton(2));
    ASSERT_TRUE(PumpUntil([&] { return harness.Top() != form; }, QStringLiteral("the review")));
    form->DidReceiveMemoryWarning();
    harness.Navigation()->PopViewController(false);
    PumpEvents();
    EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);

    Enter(5, kOutdoor);
    const SentRequest sent = Post();
    const QList<RecordedAttachment> photos = RequestAttachments(sent.Raw());
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].slotIndex, 2);
    EXPECT_EQ(photos[1].slotIndex, 4);
    QFile stamped(form->Unit().PhotoPath5);
    ASSERT_TRUE(stamped.open(QIODevice::ReadOnly));
    EXPECT_EQ(photos[1].data, stamped.readAll());
}

TEST_F(EntryFormTest, APhotographThatCannotBeReadStopsThePostAndKeepsTheForm) {
    ASSERT_TRUE(OpenUnitWithPhotoAndCodes("WO-7703"));
    {
        Unreadable unreadable(form->Unit().PhotoPath1);
        ASSERT_TRUE(unreadable.IsUnreadable());
        TapOn(form->PostButton());
        ASSERT_TRUE(WaitForAlert());
    }
    EXPECT_EQ(VisibleAlert()->Title(), Texts::PostFailedTitle());
    EXPECT_TRUE(VisibleAlert()->Message().startsWith(app::AppTexts::UnreadablePhotoMessage()));
    TapAlertButton(0);
    EXPECT_TRUE(Sent(harness.Service(), "SubmitUnitRecord").isEmpty());
    EXPECT_FALSE(form->IsPosting());
    EXPECT_EQ(form->Unit().InnerCode, QString()) << "codes restored";
    EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);
    EXPECT_TRUE(order->Units.isEmpty());

    // Readable again, it goes with the post.
    const QList<RecordedAttachment> photos = RequestAttachments(Post().Raw());
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].slotIndex, 0);
    EXPECT_EQ(AlertTitle(), Texts::DoneTitle());
}

// A folder where the photograph was is no missing photograph either; and a post refused before anything
// was sent leaves the camera due after the location pause to open.
TEST_F(EntryFormTest, AFolderInAPhotographsPlaceStopsThePostAndTheCameraDueAfterThePauseStillOpens) {
    ASSERT_TRUE(OpenUnitWithPhotoAndCodes("WO-7704"));
    const QString path = form->Unit().PhotoPath1;
    ASSERT_TRUE(QFile::remove(path) && QDir().mkdir(path));

    app::LocationHelper::Instance().CurrentLocation().Address.clear();
    camera.AddJpeg(QSize(800, 600));
    TapOn(form->PhotoButton(2));
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(1);  // continue: the camera is due in 500 ms
    TapOn(form->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(AlertText(), AlertTextOf(Texts::PostFailedTitle(), app::AppTexts::UnreadablePhotoMessage() + "\n" +
                                                                     QFileInfo(path).fileName() + ": " +
                                                                     app::AppTexts::NotAFileReason()));
    TapAlertButton(0);
    EXPECT_TRUE(Sent(harness.Service(), "SubmitUnitRecord").isEmpty());
    EXPECT_FALSE(form->IsPosting());
    EXPECT_EQ(form->CodeField(3)->Text(), kIndoor);

    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo)) << AlertText().toStdString();
    TapTake();
    EXPECT_TRUE(PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(form->Unit().PhotoPath3); }, QStringLiteral("slot 2 stored")));
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

TEST_F(EntryFormTest, APostTappedDuringThePhotoPauseOpensNoCameraAndKeepsNoUnsentPhotograph) {
    AddOrder("WO-7702", "Installation", "Split-type wall unit", 1);
    const QString done = AlertTextOf(Texts::DoneTitle(), "");
    const QString notice = AlertTextOf(app::CommonTexts::NoticeTitle(), app::UnitPhotoSlots::PostStartedMessage());
    // The reply comes before the pause is over, or after it: the alerts come in that order.
    const QList<QPair<int, QStringList>> cases = {{0, {done, notice}}, {1500, {notice, done}}};
    for (const auto& [replyDelay, alerts] : cases) {
        SCOPED_TRACE(replyDelay);
        camera.AddJpeg(QSize(800, 600));
        harness.Scenario().Replace("SubmitUnitRecord", TextReply("SubmitUnitRecord", "SK-P"), replyDelay);
        OpenUnit("WO-7702", true, 0);
        Enter(3, kIndoor);
        Enter(5, kOutdoor);
        TapOn(form->PhotoButton(0));
        ASSERT_TRUE(WaitForAlert());
        TapAlertButton(1);  // continue: the camera is due in 500 ms
        const SentRequest sent = Post();
        EXPECT_TRUE(RequestAttachments(sent.Raw()).isEmpty());
        if (replyDelay > 0) {
            EXPECT_TRUE(form->IsPosting()) << "said while the post runs";
        }
        ASSERT_TRUE(PumpUntil([&] { return order->Units.size() == 1; }, QStringLiteral("the unit posted")));
        QTest::qWait(700);  // past the pause in any case
        PumpEvents();
        EXPECT_TRUE(camera.Shown().isEmpty());
        EXPECT_EQ(order->Units[0].PhotoPath1, QString());
        QStringList shown;
        while (VisibleAlert()) {
            shown << AlertText();
            TapAlertButton(0);
            PumpEvents();
        }
        EXPECT_EQ(shown, alerts);
        harness.Navigation()->PopToRootViewController(false);
        PumpEvents();
    }
}

// ---- The companion application ----

TEST_F(EntryFormTest, CompanionOffersFollowTheirRule) {
    struct Case {
        const char* what;
        QString type;
        QString product;
        int line;  // exchange line, or -1
        bool enabled;
        QString serverCode;
        bool expected;
    };
    const QList<Case> cases = {
        {"express split unit", "Express installation", "Split-type", -1, true, "", true},
        {"relaunch asked", "Express installation", "Multi-split", -1, true, "RELAUNCH", true},
        {"a value already there", "Express installation", "Split-type", -1, true, "WC1", false},
        {"companion turned off", "Express installation", "Split-type", -1, false, "", false},
        {"no split product", "Express installation", "Window unit", -1, true, "", false},
        {"ordinary installation", "Installation", "Split-type", -1, true, "", false},
        {"exchange, new unit", "Exchange", "Split-type", 0, true, "", true},
        {"exchange, old unit", "Exchange", "Split-type", 1, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::GlobalData::Instance().SetCompanionAppEnabled(c.enabled);
        auto item = std::make_shared<service::ItemRecord>();
        item->OrderType = c.type;
        item->ProductType = c.product;
        service::OrderLine line;
        line.LineKey = "L1";
        line.LineKind = service::LineKindA;
        service::OrderLine old = line;
        old.LineKey = "L2";
        old.LineKind = service::LineKindB;
        item->Lines = {line, old};
        service::UnitRecord unit;
        unit.ServerCode = c.serverCode;
        unit.LinkedRecordKey = c.line >= 0 ? item->Lines[c.line].LineKey : QString();
        item->Units = {unit};
        auto* screen = new DAQMainViewController;
        if (c.line >= 0) {
            screen->SetExchangeItem(item, c.line);
        } else {
            screen->SetItem(item, false, 0);
        }
        harness.Navigation()->PushViewController(screen, false);
        PumpEvents();
        EXPECT_EQ(screen->CanLaunchCompanionApp(), c.expected);
        harness.Navigation()->PopViewController(false);
        PumpEvents();
    }
}

TEST_F(EntryFormTest, TheCompanionIsOpenedAndItsHandBackSentForThisUnit) {
    device::Application& application = device::Application::Instance();
    ConfigOverride settings({{QStringLiteral("companion-url-prefix"), QStringLiteral("wotestcompanion://")},
                             {QStringLiteral("companion-address-format"),
                              QStringLiteral("wotestcompanion://r?code={1}&name={3}&phone={4}")}});
    QStringList opened;
    application.SetUrlHandler(QStringLiteral("wotestcompanion"), [&](const QString& url) {
        opened << url;
        return true;
    });
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    harness.Scenario().AddOrder({{"OrderId", "WO-7801"}, {"OrderType", "Express installation"}, {"status", "accepted"},
                                 {"ProductType", "Split-type wall unit"}, {"CustomerName", "Ann & Bo #1"},
                                 {"Phone", ""},
                                 {"lines", QJsonArray{QJsonObject{{"LineKey", "L1"}, {"LineKind", service::LineKindA}, {"Quantity", 1}}}}});
    OpenUnit("WO-7801", true, 0);
    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    Post();
    EXPECT_EQ(AlertButtonTitles(), QStringList({app::CommonTexts::Ok(), acquisition::AcquisitionTexts::CompanionButton()}));
    TapAlertButton(1);
    PumpEvents();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], "wotestcompanion://r?code=" + kIndoor + "&name=Ann%20%26%20Bo%20%231&phone=");
    EXPECT_EQ(app::GlobalData::Instance().CompanionReturnScreen(), app::StoryboardIds::DAQMain());
    application.SetUrlHandler(QStringLiteral("wotestcompanion"), nullptr);

    // Hand-backs: another code and another letter case are ignored; spaces around the code are not.
    HandBack(QStringLiteral("KF35GA0800999"), QStringLiteral("V-0"));
    HandBack(kIndoor.toLower(), QStringLiteral("V-0"));
    PumpEvents();
    EXPECT_TRUE(Sent(harness.Service(), "SubmitCompanionValue").isEmpty());
    HandBack(QStringLiteral(" ") + kIndoor + QStringLiteral(" "), QStringLiteral("V-1"));
    ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue"));
    const SentRequest sent = LastSent(harness.Service(), "SubmitCompanionValue");
    EXPECT_EQ(sent.Arg("serverKey"), order->Units.value(0).ServerKey);
    EXPECT_EQ(sent.Arg("companionValue"), QStringLiteral("V-1"));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), acquisition::AcquisitionTexts::ValueSentTitle());
    EXPECT_EQ(order->Units.value(0).ServerCode, QStringLiteral("V-1"));
    TapAlertButton(0);
    PumpEvents();
    EXPECT_TRUE(qobject_cast<DetailStandIn*>(harness.Top()));

    // The form is gone: a late hand-back reaches nobody.
    HandBack(kIndoor, QStringLiteral("V-2"));
    PumpEvents();
    EXPECT_EQ(Sent(harness.Service(), "SubmitCompanionValue").size(), 1);
}

// Two values the companion hands back for the unit just posted: an answer moves the form on only while the
// form still shows that unit, so the form never moves twice, and an answer that comes after it moved on is
// only told.
TEST_F(EntryFormTest, ValuesForAPostedUnitMoveTheFormOnOnlyWhileItShowsThatUnit) {
    app::GlobalData::Instance().SetCompanionAppEnabled(true);
    AddOrder("WO-7802", "Express installation", "Split-type wall unit", 3);
    OpenUnit("WO-7802", true, 0);
    app::GlobalData::Instance().SetCompanionReturnScreen(app::StoryboardIds::DAQMain());
    // Posts the unit on the form, stays on it, and hands two values back, answered after these delays.
    const auto postAndHandBackTwo = [&](const QString& indoor, const QString& outdoor, const QStringList& values,
                                        int firstDelay, int secondDelay) {
        Enter(3, indoor);
        Enter(5, outdoor);
        Post();
        TapAlertButton(0);  // stay on the posted unit
        harness.Scenario()
            .Replace("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), firstDelay)
            .Reply("SubmitCompanionValue", TextReply("SubmitCompanionValue", "Saved."), secondDelay);
        const int sent = int(Sent(harness.Service(), "SubmitCompanionValue").size());
        HandBack(indoor, values[0]);
        HandBack(indoor, values[1]);
        ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitCompanionValue", sent + 2));
    };
    const auto frontValue = [](const QString& value) {
        return PumpUntil([&] { return VisibleAlert() && VisibleAlert()->Message() == value; }, "the alert of " + value);
    };

    // Both answered while the posted unit is shown (their alerts wait one behind the other): the first Next
    // unit moves the form on, the other does not.
    ASSERT_NO_FATAL_FAILURE(postAndHandBackTwo(kIndoor, kOutdoor, {"V-1", "V-2"}, 100, 300));
    ASSERT_TRUE(frontValue("V-1"));
    const app::Intention second = app::Intentions::CompanionValue("WO-7802", order->Units.value(0).ServerKey, "V-2");
    ASSERT_TRUE(PumpUntil([&] { return !app::RunningRequests::Instance().IsRunning(second); }, "the second answer"));
    TapAlertButton(acquisition::AcquisitionTexts::NextUnitButton());
    ASSERT_TRUE(frontValue("V-2"));
    TapAlertButton(acquisition::AcquisitionTexts::NextUnitButton());
    EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(2).arg(3));
    EXPECT_EQ(form->UnitIndex(), 1);

    // The second answered after the form moved on: told, over the next unit's form, without moving it.
    ASSERT_NO_FATAL_FAILURE(postAndHandBackTwo("KF35GA0800011", "KF35WA0800012", {"V-3", "V-4"}, 100, 2500));
    ASSERT_TRUE(frontValue("V-3"));
    TapAlertButton(acquisition::AcquisitionTexts::NextUnitButton());
    ASSERT_TRUE(frontValue("V-4"));
    EXPECT_EQ(AlertButtonTitles(), QStringList({app::CommonTexts::Dismiss()}));
    TapAlertButton(0);
    EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(3).arg(3));
    ASSERT_EQ(order->Units.size(), 2);
    EXPECT_EQ(order->Units[1].ServerCode, QStringLiteral("V-4"));
    EXPECT_TRUE(form->CodeField(3)->Text().isEmpty());
}

TEST_F(EntryFormTest, FailuresAreSaidAndALateReplyIsStillTold) {
    AddOrder("WO-7901", "Express installation", "Split-type wall unit", 1,
             QJsonArray{QJsonObject{{"InnerCode", kIndoor}, {"OuterCode", kOutdoor}, {"ServerKey", "SK-7901-1"}}});
    OpenUnit("WO-7901", false, 0);

    // The companion's value that the service refuses stays on the unit, and the message is shown.
    harness.Scenario().Failed("SubmitCompanionValue", "The value was refused.");
    app::GlobalData::Instance().SetCompanionReturnScreen(app::StoryboardIds::DAQMain());
    form->LookupAndSubmit(kIndoor, QStringLiteral("V-9"));
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), QStringLiteral("The value was refused."));
    EXPECT_EQ(form->Unit().ServerCode, QStringLiteral("V-9"));
    TapAlertButton(0);

    // A reload that fails is said after the post's own failure.
    harness.Scenario().Failed("SubmitUnitRecord", QStringLiteral("Stale. ") + service::ReloadMarker);
    harness.Scenario().Fault("GetOrder", "The order is locked.");
    Post();
    // One alert after the other.
    EXPECT_EQ(AlertTitle(), Texts::PostFailedTitle());
    ASSERT_TRUE(WaitForRequests(harness.Service(), "GetOrder", 2));
    TapAlertButton(0);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), app::CommonTexts::FailureTitle());
    EXPECT_TRUE(VisibleAlert()->Message().contains(QStringLiteral("The order is locked.")))
        << VisibleAlert()->Message().toStdString();
    TapAlertButton(0);
    EXPECT_EQ(form->Unit().ServerKey, QStringLiteral("SK-7901-1"));

    // An answer kept silent: the form is usable again, and the unit, under its key, may be posted again.
    harness.Scenario().Forget("GetOrder").Forget("SubmitUnitRecord").Fault("SubmitUnitRecord", service::ServiceTexts::SilentError());
    Post();
    EXPECT_EQ(AlertText(), AlertTextOf(app::AppTexts::UnitRecords::UnknownTitle(), app::AppTexts::UnitRecords::AnswerLost()));
    TapAlertButton(0);
    EXPECT_TRUE(FormUsable());

    // The form is taken off the stack while the post runs (its own way back is locked meanwhile): the
    // reply still tells the outcome.
    const struct {
        const char* why;
        QByteArray reply;
        QString title, message;
    } cases[] = {
        {"posted", TextReply("SubmitUnitRecord", "SK-7901-1"), Texts::DoneTitle(), ""},
        {"refused", FailedReply("SubmitUnitRecord", "The order is locked."), Texts::PostFailedTitle(), "The order is locked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (!form) OpenUnit("WO-7901", false, 0);
        harness.Service().ClearScript();
        harness.Scenario().Reply("SubmitUnitRecord", c.reply, 600);
        const int sent = int(Sent(harness.Service(), "SubmitUnitRecord").size());
        TapOn(form->PostButton());
        ASSERT_TRUE(WaitForRequests(harness.Service(), "SubmitUnitRecord", sent + 1));
        ASSERT_NO_FATAL_FAILURE(LeaveWhilePosting());
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertText(), AlertTextOf(c.title, c.message));
        TapAlertButton(0);
        EXPECT_EQ(Sent(harness.Service(), "SubmitUnitRecord").size(), sent + 1);
    }
}

// With the real summary below it: the summary opens the form on the next unit, and the form returns to
// the summary while units remain.
TEST_F(EntryFormTest, TheSummaryOpensTheFormAndGetsItsUnit) {
    auto* sum = OpenSummary("WO-2001");
    ASSERT_TRUE(sum);
    RecordFrom(sum);
    EXPECT_EQ(form->HeaderLabel()->Text(), Texts::HeaderFormat().arg(1).arg(2));
    Enter(3, kIndoor);
    Enter(5, kOutdoor);
    Post();
    TapAlertButton(0);  // stay on the posted unit
    TapBarButton(harness.Navigation(), BarButton::Back);
    PumpEvents();
    EXPECT_EQ(harness.Top(), sum);
    EXPECT_EQ(sum->RecordedLabel()->Text(), QStringLiteral("1"));
    EXPECT_EQ(sum->RecordingLabel()->Text(), QStringLiteral("1"));
}

}  // namespace

#include "EntryFormTest.moc"
