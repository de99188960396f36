// The repair record screen, driven as a technician would against the local test service: the two
// cascading code pickers (lists cached or not, blank names, failed and broken lists, a recorded unit
// reopened), the bar-code fields, the photographs and the post with its checks and replies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <memory>

#include "app/AppTexts.h"
#include "app/BarCodeInput.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/PhotoFiles.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "orders/ItemInstallViewController.h"
#include "orders/OrderTexts.h"
#include "orders/RepairViewController.h"
#include "orders/ShowImageViewController.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Toolbar.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"
#include "support/Attachments.h"
#include "support/Settings.h"
#include "support/CodeListFixtures.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedPositionSource.h"
#include "support/Unreadable.h"
#include "support/Vocabulary.h"

namespace {

using app::CommonTexts;
using app::StoryboardIds;
using orders::RepairViewController;
using service::PickListModel;
using Texts = orders::OrderTexts::Repair;
using namespace testsupport;

// The order that SetUp adds to the scenario, and the default id for LoadOrder.
const QString kOrderId = QStringLiteral("WO-9105");

// Stands in for the order detail the screen returns to.
class DetailStandIn : public ui::ViewController {
    Q_OBJECT
};

// Before each test the service has a Repair order WO-9105 in progress and a technician is signed
// in. The fixture owns the app harness, the scripted camera and a scripted location scope for the
// whole test. order_ holds the order shared with the screen, so tests can read its units after a
// post.
class RepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.Scenario().AddOrder({{"OrderId", kOrderId}, {"OrderType", "Repair"}, {"status", "inProgress"}});
        // An ASSERT in SetUp skips the test body if the sign-in fails.
        ASSERT_TRUE(harness.SignIn(QStringLiteral("li.na@hz-west"), QStringLiteral("demo1234")));
    }

    testservice::TestService& Service() { return harness.Service(); }
    // Counts the requests the local service recorded for one operation, narrowed to int so it
    // compares directly with int counts in the tests.
    int Requests(const QString& operation) { return int(Service().RequestsFor(operation).size()); }
    // Setting an address on the current location is what lets a photo button open the camera
    // without the no-location question, as the photo tests show.
    static void KnowLocation() { app::LocationHelper::Instance().CurrentLocation().Address = QStringLiteral("West Lake Road 8"); }

    // The order as the service gives it now.
    std::shared_ptr<service::ItemRecord> LoadOrder(const QString& id = kOrderId) {
        // The callback copies the record into a new shared object only when the call succeeded and
        // gave a record; otherwise order stays null.
        std::shared_ptr<service::ItemRecord> order;
        service::ServiceManager::Instance().GetOrder(id, [&](bool ok, const QString&, const auto& record) {
            order = ok && record ? std::make_shared<service::ItemRecord>(*record) : nullptr;
        });
        // PumpUntil runs the event loop until the callback has filled order. On a timeout the
        // EXPECT records a failure and the helper returns null.
        EXPECT_TRUE(PumpUntil([&] { return order != nullptr; }, QStringLiteral("the order loaded")));
        return order;
    }

    // Fills both cached lists as the order detail does before the screen opens.
    void CacheCodeLists() {
        int answers = 0;
        // Each answer is counted whether or not it succeeded. The helper only needs both lists to
        // have been requested and answered before the screen opens.
        service::ServiceManager::Instance().GetTroubleCodes(false, [&](bool, const QString&, const auto&) { ++answers; });
        service::ServiceManager::Instance().GetItemCodes(false, [&](bool, const QString&, const auto&) { ++answers; });
        ASSERT_TRUE(PumpUntil([&] { return answers == 2; }, QStringLiteral("both code lists cached")));
    }

    // The screen above the order detail: on a new unit, or on the recorded unit at `unitIndex`.
    RepairViewController* Open(std::shared_ptr<service::ItemRecord> order, int unitIndex = -1) {
        // The order is kept in order_, which the role lambdas below capture by reference, and
        // which tests read after posting to see units added or replaced.
        order_ = std::move(order);
        ui::Storyboard::Main().Register<DetailStandIn>(StoryboardIds::ItemInstall());
        harness.Show(ui::Storyboard::Main().Instantiate(StoryboardIds::ItemInstall()));
        // A negative index opens the screen in the order role, for a new unit. Otherwise it opens
        // in the unit role on the recorded unit at that index.
        if (unitIndex < 0) {
            app::PushRole<app::OrderScreen>(harness.Top(), StoryboardIds::Repair(),
                                            [&](app::OrderScreen& screen) { screen.SetItem(order_); });
        } else {
            app::PushRole<app::UnitScreen>(harness.Top(), StoryboardIds::Repair(),
                                           [&](app::UnitScreen& screen) { screen.SetItem(order_, unitIndex); });
        }
        PumpEvents();
        // TopAs gives null when the top screen is not a RepairViewController, which the tests
        // check with ASSERT_NE.
        return harness.TopAs<RepairViewController>();
    }
    RepairViewController* OpenNew() {
        RepairViewController* repair = Open(LoadOrder());
        // Waits until both pickers have all three columns, so choices made right after opening hit
        // filled lists.
        WaitForLists(repair);
        return repair;
    }
    // A new record with its slot-3 photograph taken where the location is known; null when that failed.
    RepairViewController* OpenNewWithPhoto() {
        KnowLocation();
        camera.AddJpeg(QSize(800, 600));
        RepairViewController* repair = OpenNew();
        Tap(repair->PhotoButton(3));
        // A missing capture view or an unstored file returns null, and each caller stops on
        // ASSERT_TRUE(repair).
        if (!WaitForCaptureView(media::CaptureView::Kind::Photo)) return nullptr;
        TapTake();
        const bool stored = PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(repair->Unit().PhotoPath4); },
                                      QStringLiteral("the photograph stored"));
        return stored ? repair : nullptr;
    }
    static void WaitForLists(RepairViewController* repair) {
        // Three columns on each picker means both code lists have arrived; a failed list leaves a
        // single placeholder column instead.
        PumpUntil([&] { return repair->TroublePicker()->NumberOfComponents() == 3 && repair->ItemPicker()->NumberOfComponents() == 3; },
                  QStringLiteral("both pickers with their lists"));
    }

    // Taps into a picker field, picks one row per column, left to right, and taps Done.
    static void Choose(ui::TextField* field, ui::PickerView* picker, ui::BarButtonItem* done, const QList<int>& rows) {
        Tap(field);
        ASSERT_TRUE(field->IsFirstResponder());
        // Rows are given per column from column 0. A shorter list leaves the later columns on
        // whatever the picker shows after the earlier picks.
        for (int column = 0; column < rows.size(); ++column) {
            PickRow(picker, rows[column], column);
        }
        TapDone(field, done);
    }
    static void TapDone(ui::TextField* field, ui::BarButtonItem* done) {
        // Done is a bar button in the toolbar set as the field's input accessory view. The helper
        // finds the Qt button drawn for it and taps its centre, as a finger would.
        auto* toolbar = qobject_cast<ui::Toolbar*>(field->InputAccessoryView());
        ASSERT_NE(toolbar, nullptr);
        QAbstractButton* button = toolbar->ButtonFor(done);
        ASSERT_NE(button, nullptr);
        TapAt(button, button->rect().center());
    }
    // The names each column of a picker marks.
    static QStringList Marked(ui::PickerView* picker) {
        QStringList names;
        // The view model's own model is read, so the names are the items behind the selected rows,
        // not the text drawn in the columns.
        auto* model = dynamic_cast<orders::RepairPickViewModel*>(picker->Model().get());
        for (int column = 0; column < picker->NumberOfComponents(); ++column) {
            const auto item = model->Model()->GetItem(column, picker->SelectedRowInComponent(column));
            names.append(item ? item->Name : QStringLiteral("<none>"));
        }
        return names;
    }
    // A typical fault and item: Outdoor unit / Compressor noise / Loose mounting; Refrigeration parts /
    // Compressors / Rotary compressor 1.5 HP.
    static void ChooseFaultAndItem(RepairViewController* repair) {
        Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {1, 1, 0});
        Choose(repair->ItemField(), repair->ItemPicker(), repair->ItemDone(), {1, 0, 1});
    }
    // Answers the visible alert after checking its title and message.
    static void ExpectAlert(const QString& title, const QString& message) {
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(VisibleAlert()->Title(), title);
        EXPECT_EQ(VisibleAlert()->Message(), message);
        // The first button answers every alert checked this way.
        TapAlertButton(0);
    }
    // Taps post and waits for the request and the saved alert, which it answers: the photographs sent.
    QList<RecordedAttachment> PostForPhotos(RepairViewController* repair) {
        // The count is taken before the tap, so the wait is for one more request than were already
        // sent, even when earlier loops posted too.
        const int before = Requests(QStringLiteral("SubmitUnitRecord"));
        Tap(repair->PostButton());
        EXPECT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), before + 1));
        // The saved alert's message is empty; answering it lets the screen finish its return.
        ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
        return RequestAttachments(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Raw());
    }
    static bool FormLocked(RepairViewController* repair) {
        // Locked means all four at once: the back button hidden, and the inner bar-code field,
        // scan button 0 and photo button 5 disabled. Any of them still usable counts as unlocked.
        return repair->NavigationItem()->HidesBackButton() && !repair->InnerBarcodeField()->IsEnabled() &&
               !repair->ScanButton(0)->IsEnabled() && !repair->PhotoButton(5)->IsEnabled();
    }

    AppHarness harness;
    ScriptedCamera camera;
    // The scope lives as long as the fixture, so location answers stay scripted for the whole
    // test.
    ScriptedPositionSource::Scope scriptedLocation;
    std::shared_ptr<service::ItemRecord> order_;
};

TEST(RepairChoice, DoneAndStoredCodesReadTheThreeLevelList) {
    // A12 and A21 have blank names; A2 (level 1) too; C has no children.
    struct Case {
        const char* what;
        QList<int> rows;
        std::optional<QString> text;
        QString code;
    } cases[] = {
        {"a named level-3 item", {0, 0, 0}, QStringLiteral("Refrigerant low"), QStringLiteral("A11")},
        {"a blank level-3 name shows its parent's", {0, 0, 1}, QStringLiteral("No cooling"), QStringLiteral("A12")},
        {"blank above too: only one level up", {0, 1, 0}, QStringLiteral(""), QStringLiteral("A21")},
        {"a top item without children: nothing", {2}, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        PickListModel model;
        model.CopyFrom(CodeListFixtureModel(QStringLiteral("codes-three-levels.xml")));
        for (int level = 0; level < c.rows.size(); ++level) model.SelectRow(level, c.rows[level]);
        const auto choice = RepairViewController::ChoiceOnDone(model);
        // The check compares only whether a choice came back, so a case expecting none skips the
        // text and code checks.
        ASSERT_EQ(choice.has_value(), c.text.has_value()) << c.what;
        if (!choice) continue;
        EXPECT_EQ(choice->text, *c.text) << c.what;
        EXPECT_EQ(choice->code, c.code) << c.what;
    }
    // A default-built model is the placeholder list left after a failed load, and Done on it
    // chooses nothing.
    EXPECT_FALSE(RepairViewController::ChoiceOnDone(PickListModel()).has_value()) << "the placeholder";

    PickListModel model;
    model.CopyFrom(CodeListFixtureModel(QStringLiteral("codes-three-levels.xml")));
    // SelectStoredCode turns a stored code into the name the field shows: A12 shows its parent's
    // "No cooling", as Done does, and a code absent from the list gives nullopt.
    EXPECT_EQ(RepairViewController::SelectStoredCode(model, QStringLiteral("A12")), QStringLiteral("No cooling"));
    EXPECT_EQ(RepairViewController::SelectStoredCode(model, QStringLiteral("A2")), QStringLiteral("Indoor unit"));
    EXPECT_EQ(RepairViewController::SelectStoredCode(model, QStringLiteral("B11")), QStringLiteral("Fan blade"));
    EXPECT_EQ(RepairViewController::SelectStoredCode(model, QStringLiteral("ZZ")), std::nullopt);
}

TEST_F(RepairTest, BothPickersShowEveryColumnWhetherTheListsWereCachedOrNot) {
    // The fetched pass runs first. The cached pass then fills both lists before opening, so
    // opening must send no further GetItemCodes request.
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "fetched");
        if (cached) CacheCodeLists();
        // The count is taken after any caching, so it measures only the requests sent by opening
        // the screen.
        const int fetched = Requests(QStringLiteral("GetItemCodes"));
        RepairViewController* repair = OpenNew();
        ASSERT_NE(repair, nullptr);
        EXPECT_EQ(Requests(QStringLiteral("GetItemCodes")), cached ? fetched : fetched + 1);
        EXPECT_EQ(repair->ItemPicker()->NumberOfComponents(), 3);
        EXPECT_EQ(repair->TroublePicker()->NumberOfComponents(), 3);

        Tap(repair->TroubleField());
        // Only column 2 is moved, to row 2. The columns above keep the rows shown on opening, and
        // Done records T010103, with the code kept in the accessibility hint.
        PickRow(repair->TroublePicker(), 2, 2);
        if (!cached) SaveScreenshot(&harness.Window(), QStringLiteral("repair-trouble-picker"));
        TapDone(repair->TroubleField(), repair->TroubleDone());
        EXPECT_EQ(repair->TroubleField()->Text(), QStringLiteral("温度传感器故障 (temperature sensor)"));
        EXPECT_EQ(repair->TroubleField()->AccessibilityHint(), QStringLiteral("T010103"));

        // The item picker shows all its columns before any touch, and Done records what they show.
        Tap(repair->ItemField());
        // Before any touch each column already marks its first row's chain, and Done without picks
        // would record that chain.
        EXPECT_EQ(Marked(repair->ItemPicker()),
                  QStringList({"Electrical parts", "Control boards", "Indoor control board"}));
        // Picking row 1 in column 0 refills the lower columns with that row's children and marks
        // their first rows: two compressors in column 1.
        PickRow(repair->ItemPicker(), 1, 0);
        EXPECT_EQ(repair->ItemPicker()->ComponentList(1)->count(), 2);
        EXPECT_EQ(Marked(repair->ItemPicker()),
                  QStringList({"Refrigeration parts", "Compressors", "Rotary compressor 1 HP"}));
        PickRow(repair->ItemPicker(), 1, 2);
        if (!cached) SaveScreenshot(&harness.Window(), QStringLiteral("repair-item-picker"));
        TapDone(repair->ItemField(), repair->ItemDone());
        EXPECT_EQ(repair->ItemField()->Text(), QStringLiteral("Rotary compressor 1.5 HP"));
        EXPECT_EQ(repair->ItemField()->AccessibilityHint(), QStringLiteral("I020102"));

        // A picker field takes no typing.
        Type(repair->ItemField(), QStringLiteral("X"));
        EXPECT_EQ(repair->ItemField()->Text(), QStringLiteral("Rotary compressor 1.5 HP"));
        // Giving up the responder closes the picker, so the cached pass starts from a screen with
        // no open field.
        repair->ItemField()->ResignFirstResponder();
        PumpEvents();
    }
}

TEST_F(RepairTest, EachPickerColumnShadesItsChosenRowAndAPickerFieldShowsNoTextCursor) {
    // The same checks run on the 568-point and the 480-point layout, each on a fresh screen.
    for (const int height : {568, 480}) {
        harness.SetScreenHeight(height);
        SCOPED_TRACE(std::to_string(height) + " points");
        RepairViewController* repair = OpenNew();
        ASSERT_NE(repair, nullptr);
        for (const auto& [field, picker] : {std::pair{repair->TroubleField(), repair->TroublePicker()},
                                             std::pair{repair->ItemField(), repair->ItemPicker()}}) {
            Tap(field);
            ASSERT_TRUE(field->IsFirstResponder());
            const QImage tapped = Screenshot(&harness.Window());
            // Nothing dark in the empty field: no cursor before its light placeholder.
            EXPECT_TRUE(InkBounds(tapped, AreaOf(field).adjusted(3, 3, -3, -3), 4.5).isNull());

            const int last = picker->NumberOfComponents() - 1;
            // Row 1 is picked in the first and the last column, so the chosen row is not row 0 in
            // every column.
            PickRow(picker, 1, 0);
            PickRow(picker, 1, last);
            const QImage shot = Screenshot(&harness.Window());
            SaveScreenshot(&harness.Window(),
                           QStringLiteral("repair-picker-%1-%2").arg(field == repair->TroubleField() ? "fault" : "item").arg(height));
            for (int column = 0; column < picker->NumberOfComponents(); ++column) {
                SCOPED_TRACE(column);
                QListWidget* list = picker->ComponentList(column);
                const auto areaOfRow = [&](int row) {
                    const QRect rect = list->visualItemRect(list->item(row));
                    // The row rectangle is mapped from the list's viewport into window
                    // coordinates, to match the screenshot, and trimmed by 2 pixels top and bottom
                    // so neighbouring rows do not blend into the sampled colour.
                    return QRect(list->viewport()->mapTo(list->window(), rect.topLeft()), rect.size()).adjusted(0, 2, 0, -2);
                };
                const int chosen = picker->SelectedRowInComponent(column);
                if (list->count() < 2) continue;  // nothing unchosen beside it
                // The row compared against is row 1 when row 0 is chosen, otherwise row 0.
                const int other = chosen == 0 ? 1 : 0;
                const QColor shade = BackgroundColor(shot, areaOfRow(chosen));
                const QColor plain = BackgroundColor(shot, areaOfRow(other));
                // The chosen row's shade must be more than 20 lightness points darker than a plain
                // row, and its text must keep a contrast ratio of at least 4.5.
                EXPECT_LT(shade.lightness(), plain.lightness() - 20) << shade.name().toStdString() << " on "
                                                                     << plain.name().toStdString();
                EXPECT_GE(ContrastRatio(shot, areaOfRow(chosen)), 4.5);
            }
            TapDone(field, field == repair->TroubleField() ? repair->TroubleDone() : repair->ItemDone());
        }
    }
}

TEST_F(RepairTest, BlankNamesShowTheNameAbove) {
    // The three-level fixture replaces the service's trouble list, so rows {0, 0, 1} land on A12,
    // whose blank name shows its parent's "No cooling", as in ChoiceOnDone.
    harness.Scenario().Reply(QStringLiteral("GetTroubleCodes"), CodeListFixture(QStringLiteral("codes-three-levels.xml")));
    RepairViewController* repair = OpenNew();
    Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {0, 0, 1});
    EXPECT_EQ(repair->TroubleField()->Text(), QStringLiteral("No cooling"));
    EXPECT_EQ(repair->TroubleField()->AccessibilityHint(), QStringLiteral("A12"));
}

// A failed trouble list shows the failure alert and leaves one column holding one placeholder row.
// The item list still loads on its own.
TEST_F(RepairTest, AFailedListLeavesThePlaceholderWhichChoosesNothing) {
    harness.Scenario().Fault(QStringLiteral("GetTroubleCodes"), QStringLiteral("The code service is down."));
    RepairViewController* repair = Open(LoadOrder());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), CommonTexts::FailureTitle());
    EXPECT_FALSE(VisibleAlert()->Message().isEmpty());
    TapAlertButton(0);
    PumpUntil([&] { return repair->ItemPicker()->NumberOfComponents() == 3; }, QStringLiteral("the item list"));
    ASSERT_EQ(repair->TroublePicker()->NumberOfComponents(), 1);
    EXPECT_EQ(repair->TroublePicker()->ComponentList(0)->count(), 1);

    // Done on the placeholder leaves the text empty and the hint null, so the post is refused with
    // the no-fault message and nothing is sent.
    Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {0});
    EXPECT_EQ(repair->TroubleField()->Text(), QStringLiteral(""));
    EXPECT_EQ(repair->TroubleField()->AccessibilityHint(), QString());
    Choose(repair->ItemField(), repair->ItemPicker(), repair->ItemDone(), {0, 0, 0});
    Tap(repair->PostButton());
    ExpectAlert(CommonTexts::AlertTitle(), Texts::NoFaultMessage());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 0);
}

TEST_F(RepairTest, AListWithSkippedLevelsOrDanglingParentsOffersNothingBelowAndRecordsNothing) {
    // The broken fixture has top items whose lower levels are skipped or point at missing parents.
    // Picking either top row must leave both lower columns empty, record no code and raise no
    // alert.
    harness.Scenario().Reply(QStringLiteral("GetTroubleCodes"), CodeListFixture(QStringLiteral("codes-broken-levels.xml")));
    RepairViewController* repair = OpenNew();
    for (int top : {0, 1}) {
        Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {top});
        EXPECT_EQ(repair->TroublePicker()->ComponentList(1)->count(), 0);
        EXPECT_EQ(repair->TroublePicker()->ComponentList(2)->count(), 0);
        EXPECT_EQ(repair->TroubleField()->AccessibilityHint(), QString());
    }
    EXPECT_EQ(VisibleAlert(), nullptr);
}

TEST_F(RepairTest, ARecordedUnitShowsItsCodesNamesAndAncestors) {
    // The stored unit has fault T010102 and item I020102. Opening it must show the names for those
    // codes and mark each level's ancestor in both pickers.
    harness.Scenario().AddUnit(kOrderId, {{"InnerCode", "KF35GW01"}, {"OuterCode", "KF35W02"}, {"ServerKey", "SK-R1"},
                                          {"TroubleText", "T010102"}, {"ItemText", "I020102"}, {"OldCode", "OLD-1"},
                                          {"NewCode", "NEW-1"}, {"Remark", "Replaced"}});
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "fetched");
        if (cached) CacheCodeLists();
        // Index 0 opens the screen in the unit role on this recorded unit, not as a new unit.
        RepairViewController* repair = Open(LoadOrder(), 0);
        WaitForLists(repair);
        // The names arrive only once the lists are in, so the test pumps until both fields have
        // text.
        PumpUntil([&] { return !repair->TroubleField()->Text().isEmpty() && !repair->ItemField()->Text().isEmpty(); },
                  QStringLiteral("both names shown"));
        EXPECT_FALSE(repair->IsNewUnit());
        EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KF35GW01"));
        EXPECT_EQ(repair->OldCodeField()->Text(), QStringLiteral("OLD-1"));
        EXPECT_EQ(repair->RemarkField()->Text(), QStringLiteral("Replaced"));
        EXPECT_EQ(repair->TroubleField()->Text(), QStringLiteral("Remote receiver faulty"));
        EXPECT_EQ(repair->ItemField()->Text(), QStringLiteral("Rotary compressor 1.5 HP"));
        EXPECT_EQ(Marked(repair->TroublePicker()),
                  QStringList({"Indoor unit", "Not cooling or heating", "Remote receiver faulty"}));
        EXPECT_EQ(Marked(repair->ItemPicker()),
                  QStringList({"Refrigeration parts", "Compressors", "Rotary compressor 1.5 HP"}));
        // The deeper columns show the ancestors' children, not the first row's.
        EXPECT_EQ(repair->ItemPicker()->ComponentList(2)->count(), 2);
    }
}

TEST_F(RepairTest, ARecordedUnitWhoseCodesAreNotInTheListsKeepsThem) {
    // Codes missing from both lists are shown as they stand and posted back unchanged.
    harness.Scenario().AddUnit(kOrderId, {{"ServerKey", "SK-R2"}, {"TroubleText", "GONE-1"}, {"ItemText", "GONE-2"}});
    RepairViewController* repair = Open(LoadOrder(), 0);
    WaitForLists(repair);
    PumpUntil([&] { return repair->TroubleField()->Text() == QStringLiteral("GONE-1"); }, QStringLiteral("the code shown"));
    EXPECT_EQ(repair->ItemField()->Text(), QStringLiteral("GONE-2"));
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord")));
    const SentRequest sent = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/TroubleText")), QStringLiteral("GONE-1"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/ItemText")), QStringLiteral("GONE-2"));
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
}

TEST_F(RepairTest, BarCodesFollowTheSharedRuleAndAScanIsPostedAsDecoded) {
    RepairViewController* repair = OpenNew();
    // '#' is outside the shared bar-code rule: a notice alert appears and the field keeps "KF".
    Type(repair->OuterBarcodeField(), QStringLiteral("KF#"));
    ExpectAlert(CommonTexts::NoticeTitle(), app::BarCodeInput::NotAllowedMessage());
    EXPECT_EQ(repair->OuterBarcodeField()->Text(), QStringLiteral("KF"));
    repair->OuterBarcodeField()->ResignFirstResponder();

    // The scanner says what the entry form's scanner says; a cancelled scan changes nothing.
    camera.AddJpeg(QSize(640, 480));  // no code: the view stays until cancelled
    Tap(repair->ScanButton(1));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    // The four texts on the scan view are the shared ones from BarCodeInput, the same as on the
    // entry form.
    EXPECT_EQ(ScanViewTexts(), QStringList({app::BarCodeInput::ScanTopText(), app::BarCodeInput::ScanBottomText(),
                                            app::BarCodeInput::ScanCancelText(), app::BarCodeInput::ScanFlashText()}));
    TapCancel();
    // The scan button is disabled while a scan runs; waiting for it to come back means the
    // cancelled scan has closed.
    PumpUntil([&] { return repair->ScanButton(1)->IsEnabled(); }, QStringLiteral("the cancelled scan's button back"));
    EXPECT_EQ(repair->OuterBarcodeField()->Text(), QStringLiteral("KF"));
    // Escape cancels as Cancel does, also while the field keeps the keyboard behind the scanner.
    camera.AddJpeg(QSize(640, 480));
    Tap(repair->OuterBarcodeField());
    Tap(repair->ScanButton(1));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Scan));
    QTest::keyClick(harness.Window().windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(PumpUntil([&] { return !VisibleCaptureView() && repair->ScanButton(1)->IsEnabled(); },
                          QStringLiteral("the scanner closed by Escape")));
    EXPECT_EQ(repair->OuterBarcodeField()->Text(), QStringLiteral("KF"));
    repair->OuterBarcodeField()->ResignFirstResponder();

    // A Code 128 image of MS30GA1000201 is queued. Scan button 0 fills the inner field, and scan
    // button 1 filled the outer one above.
    camera.AddCode128(QStringLiteral("MS30GA1000201"));
    Tap(repair->ScanButton(0));
    PumpUntil([&] { return repair->InnerBarcodeField()->Text() == QStringLiteral("MS30GA1000201"); }, QStringLiteral("the scan"));
    // Three scan views so far: the two cancelled ones and this one.
    EXPECT_EQ(camera.Shown(), QList<media::CaptureView::Kind>(3, media::CaptureView::Kind::Scan));
    PumpUntil([&] { return repair->ScanButton(0)->IsEnabled(); }, QStringLiteral("the scan button back"));
    // A code is there now: asked first.
    Tap(repair->ScanButton(0));
    // With the field already filled, the scan asks before replacing the code; the first button
    // answers, and the post below still sends the scanned code.
    ExpectAlert(CommonTexts::Confirm(), app::BarCodeInput::RescanQuestion());

    ChooseFaultAndItem(repair);
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord")));
    const SentRequest sent = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/InnerCode")), QStringLiteral("MS30GA1000201"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/OuterCode")), QStringLiteral("KF"));
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
}

TEST_F(RepairTest, TypedAndScannedCodesUpTo22CharactersShowWholeInBothHeights) {
    // Codes of 13, 20 and 22 characters, each typed into the inner field and scanned into the
    // outer one on both screen heights.
    const QStringList codes = {QStringLiteral("MS30GA1000201"), QStringLiteral("CC140A2019000000033B"),
                               QStringLiteral("CC140W2024000000072A01")};
    for (const int height : {568, 480}) {
        harness.SetScreenHeight(height);
        for (const QString& code : codes) {
            SCOPED_TRACE(QStringLiteral("%1 points, %2 characters").arg(height).arg(code.size()).toStdString());
            RepairViewController* repair = OpenNew();
            ASSERT_NE(repair, nullptr);
            Type(repair->InnerBarcodeField(), code);
            // While it is typed, the code keeps the field's size.
            EXPECT_EQ(repair->InnerBarcodeField()->ShownFont().pixelSize(), 13);
            repair->InnerBarcodeField()->ResignFirstResponder();
            camera.AddCode128(code);
            Tap(repair->ScanButton(1));
            ASSERT_TRUE(PumpUntil([&] { return repair->OuterBarcodeField()->Text() == code; }, QStringLiteral("the scan")));
            EXPECT_TRUE(ShowsWholeText(repair->InnerBarcodeField()));
            EXPECT_TRUE(ShowsWholeText(repair->OuterBarcodeField()));
            SaveScreenshot(&harness.Window(), QStringLiteral("repair-codes-%1-%2").arg(code.size()).arg(height));
        }
    }
}

TEST_F(RepairTest, TheScanIconKeepsItsProportionsInItsSquareButton) {
    // The icon's own ink, over white as on the form.
    const QImage icon = device::Bundle::Image(app::BarCodeInput::ScanIconImage());
    QImage onWhite(icon.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, icon);
    const QRect iconInk = InkBounds(onWhite, onWhite.rect());
    ASSERT_FALSE(iconInk.isNull());
    const double proportions = double(iconInk.width()) / iconInk.height();

    RepairViewController* repair = OpenNew();
    const QImage shot = Screenshot(&harness.Window());
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const QRect ink = InkBounds(shot, AreaOf(repair->ScanButton(index)->Control()));
        ASSERT_FALSE(ink.isNull());
        // Width over height of the ink in each scan button must stay within 0.1 of the icon's own,
        // so a stretched icon fails.
        EXPECT_NEAR(double(ink.width()) / ink.height(), proportions, 0.1)
            << ink.width() << " x " << ink.height() << " for an icon of " << iconInk.width() << " x " << iconInk.height();
    }
}

TEST_F(RepairTest, PhotographsAreAskedForStampedReviewedAndSentWithTheirSlots) {
    // Four 1200 by 1600 photographs are queued for the camera views this test opens.
    camera.AddJpeg(QSize(1200, 1600));
    camera.AddJpeg(QSize(1200, 1600));
    camera.AddJpeg(QSize(1200, 1600));
    camera.AddJpeg(QSize(1200, 1600));
    RepairViewController* repair = OpenNew();

    // No location yet: asked, then the camera after the pause.
    Tap(repair->PhotoButton(1));
    // With no known location, the first tap only tells the technician: the notice is answered with
    // button 0 and no camera opens.
    ExpectAlert(CommonTexts::NoticeTitle(), app::UnitPhotoSlots::NoLocationMessage());
    EXPECT_EQ(VisibleCaptureView(), nullptr);
    Tap(repair->PhotoButton(1));
    ASSERT_TRUE(WaitForAlert());
    // The second tap asks again, and button 1 goes on to the camera.
    TapAlertButton(1);
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapTake();
    PumpUntil([&] { return !repair->Unit().PhotoPath2.isEmpty(); }, QStringLiteral("slot 1 stored"));
    const QString first = repair->Unit().PhotoPath2;
    QImageReader reader(first);
    // The 1200 by 1600 capture is stored as a 600 by 800 JPEG.
    EXPECT_EQ(reader.size(), QSize(600, 800));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));

    KnowLocation();
    Tap(repair->PhotoButton(4));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapTake();
    PumpUntil([&] { return !repair->Unit().PhotoPath5.isEmpty(); }, QStringLiteral("slot 4 stored"));

    // A stored photograph opens the review; a retake comes back to its slot.
    Tap(repair->PhotoButton(1));
    auto* review = harness.TopAs<orders::ShowImageViewController>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->Slot(), 1);
    Tap(review->RetakeButton());
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapTake();
    // The retake must return to the repair screen and change slot 1's path, again to a 600 by 800
    // file.
    PumpUntil([&] { return harness.Top() == repair && repair->Unit().PhotoPath2 != first; }, QStringLiteral("the retake"));
    EXPECT_EQ(QImageReader(repair->Unit().PhotoPath2).size(), QSize(600, 800));

    // A deleted file opens the camera instead; cancelled, the slot keeps its path.
    QFile::remove(repair->Unit().PhotoPath5);
    Tap(repair->PhotoButton(4));
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
    TapCancel();
    PumpEvents();

    ChooseFaultAndItem(repair);
    QFile retaken(repair->Unit().PhotoPath2);
    ASSERT_TRUE(retaken.open(QIODevice::ReadOnly));
    // The retaken file's bytes are read before the post, to compare with the attachment actually
    // sent.
    const QByteArray bytes = retaken.readAll();
    // Scrolling 300 points down brings the photo buttons into the saved screenshot.
    repair->ScrollView()->SetContentOffset(QPointF(0, 300));
    PumpEvents();
    SaveScreenshot(&harness.Window(), QStringLiteral("repair-photos"));
    const QList<RecordedAttachment> sent = PostForPhotos(repair);
    // Slot 4 still has a path but no file behind it, so only slot 1 goes with the post.
    ASSERT_EQ(sent.size(), 1);  // slot 4's file is gone
    EXPECT_EQ(sent[0].slotIndex, 1);
    EXPECT_EQ(sent[0].data, bytes);
}

TEST_F(RepairTest, APostTappedDuringThePhotoPauseOpensNoCameraAndKeepsNoUnsentPhotograph) {
    // The reply comes before the pause is over, or after it.
    for (const int replyDelay : {0, 1500}) {
        SCOPED_TRACE(replyDelay);
        camera.AddJpeg(QSize(800, 600));
        harness.Scenario().Replace(QStringLiteral("SubmitUnitRecord"),
                                   TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-P")), replyDelay);
        const int posts = Requests(QStringLiteral("SubmitUnitRecord"));
        RepairViewController* repair = OpenNew();
        ChooseFaultAndItem(repair);
        Tap(repair->PhotoButton(2));
        ASSERT_TRUE(WaitForAlert());
        // Button 1 goes on without a location; the camera is then due after the pause, and the
        // post below is tapped within it.
        TapAlertButton(1);  // continue: the camera is due in 500 ms
        Tap(repair->PostButton());
        ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), posts + 1));
        // With the 1500 ms delay the post is still running when the pause ends, so a notice says a
        // post has started instead of a camera opening, and the form stays locked.
        if (replyDelay > 0) {
            ASSERT_TRUE(WaitForAlert());
            SaveScreenshot(&harness.Window(), QStringLiteral("repair-photo-after-post-started"));
            ExpectAlert(CommonTexts::NoticeTitle(), app::UnitPhotoSlots::PostStartedMessage());
            EXPECT_TRUE(FormLocked(repair));
        }
        ASSERT_TRUE(PumpUntil([&] { return order_->Units.size() == 1; }, QStringLiteral("the unit saved")));
        // Waiting 700 ms is past the 500 ms pause either way, so a camera that was going to open
        // would have opened.
        QTest::qWait(700);  // past the pause in any case
        PumpEvents();
        EXPECT_TRUE(camera.Shown().isEmpty());
        EXPECT_TRUE(RequestAttachments(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Raw()).isEmpty());
        // Slot 2 fills PhotoPath3. It must stay empty in the saved unit and the request must carry
        // no attachment.
        EXPECT_EQ(order_->Units[0].PhotoPath3, QString());
        ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
        // After the saved alert is answered, no further alert may follow.
        EXPECT_EQ(VisibleAlert(), nullptr);
    }
}

TEST_F(RepairTest, TwoFilledSlotsSendExactlyTwoAttachments) {
    KnowLocation();
    camera.AddJpeg(QSize(800, 600));
    camera.AddJpeg(QSize(800, 600));
    RepairViewController* repair = OpenNew();
    // With the location known, buttons 1 and 4 open the camera directly and fill PhotoPath2 and
    // PhotoPath5.
    for (int slot : {1, 4}) {
        Tap(repair->PhotoButton(slot));
        ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo));
        TapTake();
        PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(slot == 1 ? repair->Unit().PhotoPath2 : repair->Unit().PhotoPath5); },
                  QStringLiteral("the slot stored"));
    }
    ChooseFaultAndItem(repair);
    const QList<RecordedAttachment> sent = PostForPhotos(repair);
    ASSERT_EQ(sent.size(), 2);
    // The attachments carry the button indices 1 and 4, in that order.
    EXPECT_EQ(sent[0].slotIndex, 1);
    EXPECT_EQ(sent[1].slotIndex, 4);
}

TEST_F(RepairTest, APhotographThatCannotBeReadStopsThePostAndKeepsTheForm) {
    RepairViewController* repair = OpenNewWithPhoto();
    ASSERT_TRUE(repair);
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KF35GW01"));
    ChooseFaultAndItem(repair);
    {
        // The file is unreadable only inside this scope; the alert is awaited inside it, so the
        // check runs while the file cannot be read.
        Unreadable unreadable(repair->Unit().PhotoPath4);
        ASSERT_TRUE(unreadable.IsUnreadable());
        Tap(repair->PostButton());
        ASSERT_TRUE(WaitForAlert());
    }
    SaveScreenshot(&harness.Window(), QStringLiteral("repair-photo-unreadable"));
    EXPECT_EQ(VisibleAlert()->Title(), Texts::FailedTitle());
    // The message only has to begin with the shared unreadable-photo text, since more can follow
    // it.
    EXPECT_TRUE(VisibleAlert()->Message().startsWith(app::AppTexts::UnreadablePhotoMessage()));
    TapAlertButton(0);
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 0);
    EXPECT_FALSE(FormLocked(repair));
    EXPECT_TRUE(repair->PostButton()->IsEnabled());
    // After the refusal the unit's inner code is empty again, while the field keeps the typed
    // KF35GW01 for the next post.
    EXPECT_EQ(repair->Unit().InnerCode, QString()) << "codes restored";
    EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KF35GW01"));

    // Readable again, it goes with the post.
    const QList<RecordedAttachment> sent = PostForPhotos(repair);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].slotIndex, 3);
}

// A folder where the photograph was is no missing photograph either; and a save refused before anything
// was sent leaves the camera due after the location pause to open.
TEST_F(RepairTest, AFolderInAPhotographsPlaceStopsThePostAndTheCameraDueAfterThePauseStillOpens) {
    RepairViewController* repair = OpenNewWithPhoto();
    ASSERT_TRUE(repair);
    const QString path = repair->Unit().PhotoPath4;
    // The stored file is swapped for a directory of the same name, so the path exists but is not a
    // file.
    ASSERT_TRUE(QFile::remove(path) && QDir().mkdir(path));
    ChooseFaultAndItem(repair);

    // Clearing the address makes photo button 0 ask about the missing location, and going on
    // schedules the camera after the pause.
    app::LocationHelper::Instance().CurrentLocation().Address.clear();
    camera.AddJpeg(QSize(800, 600));
    Tap(repair->PhotoButton(0));
    ASSERT_TRUE(WaitForAlert());
    TapAlertButton(1);  // continue: the camera is due in 500 ms
    Tap(repair->PostButton());
    // The failure message is the unreadable-photo text, a newline, then the file name, ": " and
    // the not-a-file reason.
    ExpectAlert(Texts::FailedTitle(), app::AppTexts::UnreadablePhotoMessage() + "\n" + QFileInfo(path).fileName() +
                                          ": " + app::AppTexts::NotAFileReason());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 0);
    EXPECT_FALSE(FormLocked(repair));

    // The refused post sent nothing, so the camera due after the pause still opens, and its
    // photograph is stored in PhotoPath1.
    ASSERT_TRUE(WaitForCaptureView(media::CaptureView::Kind::Photo)) << AlertText().toStdString();
    TapTake();
    EXPECT_TRUE(PumpUntil([&] { return app::PhotoFiles::IsStoredPhoto(repair->Unit().PhotoPath1); }, QStringLiteral("slot 0 stored")));
    EXPECT_EQ(VisibleAlert(), nullptr) << AlertText().toStdString();
}

TEST_F(RepairTest, PostingWithoutFaultOrItemIsRefusedAndSendsNothing) {
    RepairViewController* repair = OpenNew();
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KF35GW01"));
    repair->InnerBarcodeField()->ResignFirstResponder();
    Tap(repair->PostButton());
    // The fault is checked before the item, so with both missing only the no-fault message shows.
    ExpectAlert(CommonTexts::AlertTitle(), Texts::NoFaultMessage());  // the item is missing too
    EXPECT_EQ(repair->Unit().InnerCode, QString());                    // codes restored

    // With a fault chosen but no item, the refusal changes to the no-item message, and no request
    // is sent either time.
    Choose(repair->TroubleField(), repair->TroublePicker(), repair->TroubleDone(), {0, 0, 0});
    Tap(repair->PostButton());
    ExpectAlert(CommonTexts::AlertTitle(), Texts::NoItemMessage());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 0);
    EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KF35GW01"));
}

TEST_F(RepairTest, AFailedPostSaysWhyUnlocksAndKeepsTheForm) {
    // The service refuses the post with a reason, which the failure alert must show word for word.
    harness.Scenario().Failed(QStringLiteral("SubmitUnitRecord"), QStringLiteral("The order is locked by the office."));
    RepairViewController* repair = OpenNew();
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KF35GW01"));
    ReplaceText(repair->RemarkField(), QStringLiteral("  Fan replaced  "));
    ChooseFaultAndItem(repair);
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord")));
    // The remark is sent trimmed: "  Fan replaced  " goes out as "Fan replaced".
    EXPECT_EQ(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Arg(QStringLiteral("unit/Remark")), QStringLiteral("Fan replaced"));
    ExpectAlert(Texts::FailedTitle(), QStringLiteral("The order is locked by the office."));
    EXPECT_FALSE(FormLocked(repair));
    EXPECT_TRUE(repair->PostButton()->IsEnabled());
    EXPECT_EQ(repair->Unit().InnerCode, QString());
    EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KF35GW01"));
    // The chosen fault code stays on the field after the refusal, ready for another post.
    EXPECT_EQ(repair->TroubleField()->AccessibilityHint(), QStringLiteral("T020201"));
    EXPECT_EQ(harness.Top(), repair);
    EXPECT_TRUE(order_->Units.isEmpty());
}

TEST_F(RepairTest, ANewUnitIsAppendedOnceAndTheScreenReturnsToTheDetail) {
    // One unit is already recorded, and the reply is delayed 400 ms so the locked form can be
    // checked while the post runs.
    harness.Scenario().AddUnit(kOrderId, {{"ServerKey", "SK-R3"}, {"TroubleText", "T0101"}});
    harness.Scenario().Reply(QStringLiteral("SubmitUnitRecord"), TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-NEW")), 400);
    RepairViewController* repair = OpenNew();
    ASSERT_EQ(order_->Units.size(), 1);
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KF35GW01"));
    ChooseFaultAndItem(repair);
    Tap(repair->PostButton());
    // Right after the tap, the form is locked and the post button disabled until the reply.
    EXPECT_TRUE(FormLocked(repair));
    EXPECT_FALSE(repair->PostButton()->IsEnabled());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Texts::SavedTitle());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 1);
    ASSERT_EQ(order_->Units.size(), 2);
    EXPECT_EQ(order_->Units.last().InnerCode, QStringLiteral("KF35GW01"));
    EXPECT_EQ(order_->Units.last().TroubleText, QStringLiteral("T020201"));
    EXPECT_NE(harness.TopAs<DetailStandIn>(), nullptr);
    TapAlertButton(0);
}

TEST_F(RepairTest, ARecordedUnitIsReplacedInTheOrderNotAdded) {
    // The recorded unit carries its service key SK-R4, so the post goes out under that key with
    // the stored codes.
    harness.Scenario().AddUnit(kOrderId, {{"InnerCode", "KF35GW01"}, {"ServerKey", "SK-R4"}, {"TroubleText", "T010101"},
                                          {"ItemText", "I010101"}});
    RepairViewController* repair = Open(LoadOrder(), 0);
    WaitForLists(repair);
    ReplaceText(repair->NewCodeField(), QStringLiteral("NEW-9"));
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord")));
    const SentRequest sent = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/ServerKey")), QStringLiteral("SK-R4"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/TroubleText")), QStringLiteral("T010101"));
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
    // The order still holds one unit: the recorded one is replaced, now with NEW-9.
    ASSERT_EQ(order_->Units.size(), 1);
    EXPECT_EQ(order_->Units[0].NewCode, QStringLiteral("NEW-9"));
    EXPECT_NE(harness.TopAs<DetailStandIn>(), nullptr);
}

// A unit the order lists without its key is there because the service has it: it is not saved as new.
TEST_F(RepairTest, ARecordedUnitWithoutItsKeyIsRefusedAndSendsNothing) {
    // This recorded unit has no ServerKey. The post is refused with the without-key alert and the
    // input stays for the technician.
    harness.Scenario().AddUnit(kOrderId, {{"InnerCode", "KF35GW01"}, {"TroubleText", "T010101"}, {"ItemText", "I010101"}});
    RepairViewController* repair = Open(LoadOrder(), 0);
    WaitForLists(repair);
    ReplaceText(repair->NewCodeField(), QStringLiteral("NEW-9"));
    Tap(repair->PostButton());
    ExpectAlert(CommonTexts::AlertTitle(), app::AppTexts::UnitRecords::WithoutKey());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 0);
    EXPECT_EQ(repair->NewCodeField()->Text(), QStringLiteral("NEW-9"));
    EXPECT_EQ(harness.Top(), repair);
}

// The key the service gives a saved record stays with its unit: opened again before the order is loaded
// anew, the unit is saved under it, not refused as held; an answer kept silent leaves it usable to save again.
TEST_F(RepairTest, ASavedRecordKeepsTheKeyTheServiceGaveIt) {
    // Three answers are queued for the three posts in order: a saved reply with key SK-NEW, a
    // silent error, then a saved reply again.
    harness.Scenario()
        .Reply(QStringLiteral("SubmitUnitRecord"), TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-NEW")))
        .Fault(QStringLiteral("SubmitUnitRecord"), service::ServiceTexts::SilentError())
        .Reply(QStringLiteral("SubmitUnitRecord"), TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-NEW")));
    RepairViewController* repair = OpenNew();
    ChooseFaultAndItem(repair);
    Tap(repair->PostButton());
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
    ASSERT_EQ(order_->Units.size(), 1);
    EXPECT_EQ(order_->Units[0].ServerKey, QStringLiteral("SK-NEW"));

    // The unit is reopened from order_, which still holds SK-NEW, without loading the order again
    // from the service.
    repair = Open(order_, 0);
    ASSERT_NE(repair, nullptr);
    WaitForLists(repair);
    ReplaceText(repair->NewCodeField(), QStringLiteral("NEW-9"));
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), 2));
    EXPECT_EQ(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Arg(QStringLiteral("unit/ServerKey")), QStringLiteral("SK-NEW"));
    // After the silent error the screen cannot tell whether the record was saved; it says so,
    // unlocks, and keeps NEW-9 in the field.
    ExpectAlert(app::AppTexts::UnitRecords::UnknownTitle(), app::AppTexts::UnitRecords::AnswerLost());
    EXPECT_FALSE(FormLocked(repair));
    EXPECT_TRUE(repair->PostButton()->IsEnabled());
    EXPECT_EQ(repair->NewCodeField()->Text(), QStringLiteral("NEW-9"));

    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), 3));
    EXPECT_EQ(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Arg(QStringLiteral("unit/ServerKey")), QStringLiteral("SK-NEW"));
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
    // The third post goes out under SK-NEW too and replaces the unit instead of adding a second
    // one.
    ASSERT_EQ(order_->Units.size(), 1);
    EXPECT_EQ(order_->Units[0].NewCode, QStringLiteral("NEW-9"));
}

// An answer that does not say whether the service saved the record leaves the screen usable with its input,
// and the unit is looked up in the order: saved, the screen returns as after a success and the unit, opened
// again, is saved under the key the order shows; not saved, the technician is told so and the next save
// sends it, once.
TEST_F(RepairTest, AnUnclearAnswerIsLookedUpInTheOrderBeforeTheRecordIsSentAgain) {
    // The HTTP timeout is set to one second while this override lives.
    const ConfigOverride timeout(QStringLiteral("http-timeout-seconds"), QStringLiteral("1"));
    const QString submit = QStringLiteral("SubmitUnitRecord");
    int n = 0;
    for (const bool recorded : {true, false}) {
        for (const auto& answer : testservice::UnclearAnswers(submit, service::ServiceTexts::SilentError(), recorded)) {
            SCOPED_TRACE((answer.what + (recorded ? ", recorded" : ", not recorded")).toStdString());
            // Each answer runs on its own order. The counter is zero-padded to two digits, so the
            // first is WO-9201 and the tenth WO-9210.
            const QString id = QStringLiteral("WO-92%1").arg(++n, 2, 10, QLatin1Char('0'));
            harness.Scenario().AddOrder({{"OrderId", id}, {"OrderType", "Repair"}, {"status", "inProgress"}});
            RepairViewController* repair = Open(LoadOrder(id));
            ASSERT_NE(repair, nullptr);
            WaitForLists(repair);
            ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KF35GW01"));
            ChooseFaultAndItem(repair);
            // Only this post gets the scripted unclear answer.
            Service().Script(submit, answer.response);
            Tap(repair->PostButton());
            ASSERT_TRUE(WaitForRequests(Service(), submit));
            harness.Scenario().Forget(submit);
            ASSERT_TRUE(WaitForAlert());
            // When the service did record the unit, the lookup finds it: the screen returns as
            // after a success, and the reopened unit posts under the key the order shows.
            if (recorded) {
                EXPECT_EQ(AlertText(), AlertTextOf(Texts::SavedTitle(), app::AppTexts::UnitRecords::FoundRecorded()));
                TapAlertButton(0);
                EXPECT_NE(harness.TopAs<DetailStandIn>(), nullptr);
                ASSERT_EQ(order_->Units.size(), 1);
                const QString key = order_->Units[0].ServerKey;
                EXPECT_TRUE(key.startsWith(QStringLiteral("SK-")));
                repair = Open(order_, 0);
                ASSERT_NE(repair, nullptr);
                WaitForLists(repair);
                Tap(repair->PostButton());
                ASSERT_TRUE(WaitForRequests(Service(), submit, 2));
                EXPECT_EQ(LastSent(Service(), submit).Arg(QStringLiteral("unit/ServerKey")), key);
            } else {
                EXPECT_EQ(AlertText(), AlertTextOf(Texts::FailedTitle(), app::AppTexts::UnitRecords::FoundNotRecorded()));
                TapAlertButton(0);
                EXPECT_FALSE(FormLocked(repair));
                EXPECT_TRUE(repair->PostButton()->IsEnabled());
                EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KF35GW01"));
                EXPECT_TRUE(order_->Units.isEmpty());
                Tap(repair->PostButton());
                ASSERT_TRUE(WaitForRequests(Service(), submit, 2));
                EXPECT_EQ(LastSent(Service(), submit).Arg(QStringLiteral("unit/ServerKey")).value_or(QString()), QString());
            }
            ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
            // Each case must end with exactly two posts and one unit in its order.
            EXPECT_EQ(Requests(submit), 2);
            EXPECT_EQ(order_->Units.size(), 1);
            // Clearing the recorded requests lets the next case count its posts from zero.
            Service().ClearRequests();
        }
    }
}

TEST_F(RepairTest, OnA480PointScreenThePostButtonSitsLowerAndStaysEnabledButASecondTapSendsNothingAndSaysSo) {
    ConfigOverride small(QStringLiteral("screen-height"), QStringLiteral("480"));
    // The global data is reset after the 480-point override, so the lower post button at 444 is
    // placed from the new height.
    app::GlobalData::Instance().ResetForTesting();
    harness.Scenario().Reply(QStringLiteral("SubmitUnitRecord"), TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-NEW")), 400);
    RepairViewController* repair = OpenNew();
    EXPECT_EQ(repair->PostButton()->Frame().top(), 444);
    ChooseFaultAndItem(repair);
    SaveScreenshot(&harness.Window(), QStringLiteral("repair-480"));
    Tap(repair->PostButton());
    EXPECT_TRUE(FormLocked(repair));
    // The first tap locks the form, but the post button stays enabled on this screen.
    EXPECT_TRUE(repair->PostButton()->IsEnabled());
    // A second tap while the reply is delayed only shows the still-sending alert; one request and
    // one unit result.
    Tap(repair->PostButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Message(), app::CommonTexts::StillSending());
    TapAlertButton(0);
    ASSERT_TRUE(WaitForAlert());
    EXPECT_EQ(VisibleAlert()->Title(), Texts::SavedTitle());
    EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), 1);
    EXPECT_EQ(order_->Units.size(), 1);
    TapAlertButton(0);
}

TEST_F(RepairTest, TheFormStaysUnderOtherScreensThroughAMemoryWarning) {
    RepairViewController* repair = OpenNew();
    ReplaceText(repair->OldCodeField(), QStringLiteral("OLD-7"));
    // The form is covered by another screen when the memory warning arrives, then uncovered.
    harness.Navigation()->PushViewController(new DetailStandIn, false);
    PumpEvents();
    repair->DidReceiveMemoryWarning();
    harness.Navigation()->PopViewController(false);
    PumpEvents();
    // The view must still be loaded, with the typed old code still in its field.
    EXPECT_TRUE(repair->IsViewLoaded());
    EXPECT_EQ(repair->OldCodeField()->Text(), QStringLiteral("OLD-7"));
}

// The screen is taken off the stack while the post runs (its own way back is locked meanwhile): the
// reply still tells the outcome, and a saved unit still joins the order the lists count from.
TEST_F(RepairTest, AReplyAfterTheScreenIsGoneIsStillTold) {
    // Two replies, a saved one and a refusal, each delayed 600 ms so the screen can be popped and
    // released first.
    const struct {
        const char* why;
        QByteArray reply;
        QString title, message;
    } cases[] = {
        {"saved", TextReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("SK-NEW")), Texts::SavedTitle(), ""},
        {"refused", FailedReply(QStringLiteral("SubmitUnitRecord"), QStringLiteral("The order is locked.")),
         Texts::FailedTitle(), QStringLiteral("The order is locked.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        harness.Scenario().Replace(QStringLiteral("SubmitUnitRecord"), c.reply, 600);
        const int sent = Requests(QStringLiteral("SubmitUnitRecord"));
        // A QPointer becomes null when the screen is deleted, so the test can wait for its release
        // without holding a dangling pointer.
        QPointer<RepairViewController> repair = OpenNew();
        ASSERT_TRUE(repair);
        ChooseFaultAndItem(repair);
        Tap(repair->PostButton());
        ASSERT_TRUE(WaitForRequests(Service(), QStringLiteral("SubmitUnitRecord"), sent + 1));
        harness.Navigation()->PopViewController(false);
        ASSERT_TRUE(PumpUntil([&] { return repair.isNull(); }, QStringLiteral("the repair screen released")));
        // Nothing may show before the release; the alert must come after the screen is gone.
        EXPECT_EQ(VisibleAlert(), nullptr) << "the reply came before the screen was gone";
        ASSERT_TRUE(WaitForAlert());
        EXPECT_EQ(AlertText(), AlertTextOf(c.title, c.message));
        TapAlertButton(0);
        EXPECT_EQ(Requests(QStringLiteral("SubmitUnitRecord")), sent + 1);
        const bool saved = c.title == Texts::SavedTitle();
        // A saved reply still adds the unit to the shared order, with the fault code that was
        // sent; a refusal adds none.
        ASSERT_EQ(order_->Units.size(), saved ? 1 : 0);
        if (saved) {
            EXPECT_EQ(order_->Units[0].TroubleText,
                      LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Arg(QStringLiteral("unit/TroubleText")));
        }
        // The units are cleared so the next case counts from an empty order.
        order_->Units.clear();
    }
}

TEST_F(RepairTest, TheOrderDetailsRecordButtonOpensANewRepairRecordAndThePostComesBackToIt) {
    // The default scenario's repair-record order, opened as the lists open it.
    harness.Show(ui::Storyboard::Main().Instantiate(StoryboardIds::SubItems()));
    // The real order detail is pushed in the order-id role for WO-2005, on top of the sub-items
    // list, as the lists open it.
    auto* detail = dynamic_cast<orders::ItemInstallViewController*>(app::PushRole<app::OrderIdScreen>(
        harness.Top(), StoryboardIds::ItemInstall(), [](app::OrderIdScreen& screen) { screen.SetItemId(QStringLiteral("WO-2005")); }));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return detail->Item() && detail->RecordButton()->IsEnabled(); }, QStringLiteral("the order")));
    // The unit count is read before the record is made, so the post must add exactly one.
    const qsizetype units = detail->Item()->Units.size();
    Tap(detail->RecordButton());
    auto* repair = harness.TopAs<RepairViewController>();
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(repair->IsNewUnit());
    WaitForLists(repair);
    ReplaceText(repair->InnerBarcodeField(), QStringLiteral("KFR35GW"));
    ChooseFaultAndItem(repair);
    Tap(repair->PostButton());
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
    EXPECT_EQ(harness.Top(), detail);
    ASSERT_EQ(detail->Item()->Units.size(), units + 1);
    EXPECT_EQ(detail->Item()->Units.last().InnerCode, QStringLiteral("KFR35GW"));
    // The post is sent under the detail's order id, WO-2005.
    EXPECT_EQ(LastSent(Service(), QStringLiteral("SubmitUnitRecord")).Arg(QStringLiteral("orderId")), QStringLiteral("WO-2005"));
}

// The unit check's refusal opens the unit it names, a later one too: saved there, that unit's record is
// the one sent, never the first unit's.
TEST_F(RepairTest, TheUnitChecksOpenRecordOpensTheNamedUnitNotTheFirst) {
    // Two recorded units, A and B. The completion check is expected to name unit B in its refusal.
    harness.Scenario()
        .AddUnit(QStringLiteral("WO-2005"), {{"InnerCode", "KFR50LW-A"}, {"OuterCode", "KFR50WW-A"}, {"ServerKey", "SK-A"},
                                             {"PhotoPath1", "IMG_A_1.jpg"}, {"PhotoPath3", "IMG_A_3.jpg"},
                                             {"TroubleText", "T010102"}, {"ItemText", "I020102"}})
        .AddUnit(QStringLiteral("WO-2005"), {{"InnerCode", "KFR50LW-B"}, {"OuterCode", "KFR50WW-B"}, {"ServerKey", "SK-B"},
                                             {"PhotoPath1", "IMG_B_1.jpg"}, {"TroubleText", "T010102"},
                                             {"ItemText", "I020102"}});
    harness.Show(ui::Storyboard::Main().Instantiate(StoryboardIds::SubItems()));
    auto* detail = dynamic_cast<orders::ItemInstallViewController*>(app::PushRole<app::OrderIdScreen>(
        harness.Top(), StoryboardIds::ItemInstall(), [](app::OrderIdScreen& screen) { screen.SetItemId(QStringLiteral("WO-2005")); }));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return detail->Item() && detail->CompleteButton()->IsEnabled(); }, QStringLiteral("the order")));
    ASSERT_EQ(detail->Item()->Units.size(), 2);

    Tap(detail->CompleteButton());
    ASSERT_TRUE(WaitForAlert());
    EXPECT_TRUE(VisibleAlert()->Message().contains(QStringLiteral("KFR50LW-B"))) << AlertText().toStdString();
    // The alert's open-record button is found by its text. It must open unit B's record, not the
    // first unit's.
    TapAlertButton(orders::OrderTexts::Actions::OpenRepairRecord());
    auto* repair = harness.TopAs<RepairViewController>();
    ASSERT_NE(repair, nullptr);
    EXPECT_FALSE(repair->IsNewUnit());
    EXPECT_EQ(repair->InnerBarcodeField()->Text(), QStringLiteral("KFR50LW-B"));
    EXPECT_EQ(repair->OuterBarcodeField()->Text(), QStringLiteral("KFR50WW-B"));
    WaitForLists(repair);

    Tap(repair->PostButton());
    ExpectAlert(Texts::SavedTitle(), QStringLiteral(""));
    const SentRequest sent = LastSent(Service(), QStringLiteral("SubmitUnitRecord"));
    EXPECT_EQ(sent.Arg(QStringLiteral("orderId")), QStringLiteral("WO-2005"));
    // The post goes out under B's key SK-B with B's inner code, and the screen returns to the
    // detail.
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/ServerKey")), QStringLiteral("SK-B"));
    EXPECT_EQ(sent.Arg(QStringLiteral("unit/InnerCode")), QStringLiteral("KFR50LW-B"));
    EXPECT_EQ(harness.Top(), detail);
}

}  // namespace

#include "RepairTest.moc"
