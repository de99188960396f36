/*
 * Checks, in table-driven GoogleTest cases, the rules that the recorded-unit and exchange lists
 * use for counts, row text, companion-app offers, status looks and unit lookups. The Line, Unit
 * and Order helpers build service records with only the fields each rule reads. Each case's label
 * or product is streamed into failing expectations so a failure names its row. Every rule tested
 * is a static function fed plain records, so the tests build no view or data-source instance.
 */
#include <gtest/gtest.h>

#include <limits>

#include "acquisition/AcquisitionTexts.h"
#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/DAQSumViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "acquisition/ListCompanion.h"
#include "acquisition/UnitCounters.h"
#include "app/AppTexts.h"
#include "platform/ui/Style.h"
#include "service/RememberedSignIn.h"
#include "service/ServiceValues.h"

namespace {

using acquisition::DAQSumViewController;
using acquisition::ListCompanion;
using acquisition::MyDAQListDataSource;
using acquisition::MyExchangeDAQListDataSource;
using acquisition::UnitCounters;
using service::ItemRecord;
using service::OrderLine;
using service::UnitRecord;

// Builds an order line; the unit key and title default to null strings, which the lookup tests
// treat as blank keys.
OrderLine Line(const QString& kind, int quantity, const QString& unitKey = QString(), const QString& title = QString()) {
    OrderLine line;
    line.LineKind = kind;
    line.Quantity = quantity;
    line.LineUnitKey = unitKey;
    line.LineTitle = title;
    return line;
}

// Builds a unit whose server key and linked record key default to null, so an exchange order
// counts it as recorded for no line.
UnitRecord Unit(const QString& innerCode, const QString& serverKey = QString(), const QString& linkedKey = QString()) {
    UnitRecord unit;
    unit.InnerCode = innerCode;
    unit.ServerKey = serverKey;
    unit.LinkedRecordKey = linkedKey;
    return unit;
}

// Appends `units` units numbered from zero, e.g. units = 2 gives inner codes C0, C1 with server
// keys K0, K1 and no linked key.
ItemRecord Order(const QString& type, QList<OrderLine> lines, int units, const QString& product = QString()) {
    ItemRecord order;
    order.OrderType = type;
    order.ProductType = product;
    order.Lines = std::move(lines);
    for (int i = 0; i < units; ++i) order.Units.append(Unit(QStringLiteral("C%1").arg(i), QStringLiteral("K%1").arg(i)));
    return order;
}

// Expects the recording text to be total minus recorded, e.g. 3 − 1 = "2", with excluded lines
// adding nothing to the total and repair orders staying recordable with totals hidden.
TEST(RecordListRules, SummaryCountsLeaveOutLinesThatNeedNoUnit) {
    // The over-recorded case expects this text as the recording value, not a negative count.
    const QString over = service::RememberedSignIn::RememberOffText();
    struct Case {
        const char* what;
        ItemRecord order;
        int total;
        int recorded;
        QString recording;
        bool canRecord;
        bool viewEnabled;
        bool hidden;
    } cases[] = {
        {"none recorded", Order(service::OrderTypeA, {Line(service::LineKindA, 2)}, 0), 2, 0, "2", true, false, false},
        {"some recorded", Order(service::OrderTypeB, {Line(service::LineKindA, 2), Line(service::LineKindTall, 1)}, 1),
         3, 1, "2", true, true, false},
        {"all recorded", Order(service::OrderTypeA, {Line(service::LineKindA, 2)}, 2), 2, 2, "0", false, true, false},
        {"over-recorded", Order(service::OrderTypeA, {Line(service::LineKindA, 1)}, 2), 1, 2, over, false, true, false},
        {"an excluded line offers no unit",
         Order(service::OrderTypeB, {Line(service::LineKindA, 1), Line(service::LineKindExcluded, 2)}, 1), 1, 1, "0",
         false, true, false},
        {"no lines at all", Order(service::OrderTypeA, {}, 0), 0, 0, "0", false, false, false},
        {"repair: only the recorded count, always recordable",
         Order(service::OrderTypeRepair, {Line(service::LineKindA, 1)}, 1), 1, 1, "0", true, true, true},
    };
    // Each case is labelled by its `what` text so a failing row can be found in the table.
    for (const Case& c : cases) {
        const DAQSumViewController::Counts counts = DAQSumViewController::CountsFor(c.order);
        EXPECT_EQ(counts.total, c.total) << c.what;
        // CountsFor and UnitCounters::TotalUnitCount must give the same total, so a change to one
        // counting rule has to be made in both.
        EXPECT_EQ(counts.total, UnitCounters::TotalUnitCount(c.order)) << c.what;
        EXPECT_EQ(counts.recorded, c.recorded) << c.what;
        EXPECT_EQ(counts.recording, c.recording) << c.what;
        EXPECT_EQ(counts.canRecord, c.canRecord) << c.what;
        EXPECT_EQ(counts.viewEnabled, c.viewEnabled) << c.what;
        EXPECT_EQ(counts.totalsHidden, c.hidden) << c.what;
    }
}

// The total comes from line quantities (2 + 1 = 3), not from the units present.
TEST(RecordListRules, AnExchangeOrderCountsOnlyUnitsRecordedForALine) {
    ItemRecord order = Order(service::OrderTypeExchange, {Line(service::LineKindA, 2), Line(service::LineKindB, 1)}, 0);
    // Only unit A has a linked key; B's key is whitespace only and C's is null, so neither counts
    // as recorded on an exchange order.
    order.Units = {Unit("A", "K1", "L1"), Unit("B", "K2", "  "), Unit("C", "K3", QString())};
    EXPECT_EQ(UnitCounters::TotalUnitCount(order), 3);
    EXPECT_EQ(UnitCounters::RecordedUnitCount(order), 1);
    order.OrderType = service::OrderTypeA;
    // Outside exchange orders every unit counts as recorded, whatever its linked key.
    EXPECT_EQ(UnitCounters::RecordedUnitCount(order), 3);
}

// Two int-max quantities would overflow an int sum; the total is expected to stop at int max
// instead of wrapping.
TEST(RecordListRules, HugeQuantitiesDoNotWrapTheTotal) {
    const int most = std::numeric_limits<int>::max();
    const ItemRecord order = Order(service::OrderTypeA, {Line(service::LineKindA, most), Line(service::LineKindB, most)}, 0);
    EXPECT_EQ(UnitCounters::TotalUnitCount(order), most);
}

// The title uses the second caption only for a split product whose SwitchState1 is off; the detail
// joins the outer code and server code and drops empty parts.
TEST(RecordListRules, RecordedRowTitleAndDetail) {
    using Texts = acquisition::AcquisitionTexts::RecordLists;
    using Captions = app::AppTexts::UnitCaptions;
    // Both captions end with the shared caption separator, so expected titles are caption,
    // separator, then the inner codes joined by a comma.
    const QString unitCaption = Captions::FirstCodeCaption() + Texts::CaptionSeparator();
    const QString indoorCaption = Captions::SecondCodeCaption() + Texts::CaptionSeparator();
    const QString outer = acquisition::AcquisitionTexts::Recorded::OuterCodePrefix();
    const QString separator = acquisition::AcquisitionTexts::Recorded::DetailSeparator();
    struct Case {
        const char* what;
        QString product;
        UnitRecord unit;
        QString title;
        QString detail;
    };
    // Carries two inner codes, so the title is expected to list "IN-1,IN-2".
    UnitRecord split = Unit("IN-1");
    split.InnerCode2 = "IN-2";
    split.OuterCode = "OUT-1";
    split.ServerCode = "WC-1";
    // Differs from split only in SwitchState1, which leaves out the outer code and changes the
    // caption.
    UnitRecord single = split;
    single.SwitchState1 = true;
    // A whitespace-only inner code gives an empty title, and with no server code the detail is the
    // outer part alone.
    UnitRecord blank = Unit("   ");
    blank.OuterCode = "OUT-9";
    // With trouble and item texts present, the detail is trouble text, separator, item text, and
    // the outer and server codes are not shown.
    UnitRecord repaired = Unit("IN-5");
    repaired.OuterCode = "OUT-5";
    repaired.ServerCode = "WC-5";
    repaired.ItemText = "I-1";
    repaired.TroubleText = "T-1";
    const Case cases[] = {
        {"split product, separate codes", "Split-type wall unit", split, indoorCaption + "IN-1,IN-2",
         outer + "OUT-1" + separator + Texts::ServerCodePrefix() + "WC-1"},
        {"split product, one code: no outdoor part", "Multi-split 3 HP", single, unitCaption + "IN-1,IN-2",
         Texts::ServerCodePrefix() + "WC-1"},
        {"no split marker", "Window unit", split, unitCaption + "IN-1,IN-2",
         outer + "OUT-1" + separator + Texts::ServerCodePrefix() + "WC-1"},
        {"blank indoor code: empty title", "Split-type", blank, "", outer + "OUT-9"},
        {"codes replace the other parts; unloaded lists show the stored codes", "Split-type", repaired,
         indoorCaption + "IN-5", "T-1" + separator + "I-1"},
    };
    // Only the product type is set on the order, since the title reads that and the unit while the
    // detail reads the unit alone.
    for (const Case& c : cases) {
        ItemRecord order;
        order.ProductType = c.product;
        EXPECT_EQ(MyDAQListDataSource::RowTitle(order, c.unit), c.title) << c.what;
        // Both list arguments are null, so the detail is expected to come from the unit's stored
        // fields.
        EXPECT_EQ(MyDAQListDataSource::RowDetail(c.unit, nullptr, nullptr), c.detail) << c.what;
    }
}

// The recorded list offers the companion only for the OrderTypeB rows here with a split product;
// the exchange list also offers it for OrderTypeA and exchange orders; both refuse a window unit
// or a disabled flag.
TEST(RecordListRules, CompanionOfferedPerList) {
    struct Case {
        QString type;
        QString product;
        bool enabled;
        bool recorded;
        bool exchange;
    } cases[] = {
        {service::OrderTypeB, "Multi-split", true, true, true},
        {service::OrderTypeB, "Split-type", true, true, true},
        {service::OrderTypeB, "Window unit", true, false, false},
        {service::OrderTypeB, "Split-type", false, false, false},
        {service::OrderTypeA, "Split-type", true, false, true},
        {service::OrderTypeExchange, "Commercial Split-type", true, false, true},
    };
    for (const Case& c : cases) {
        ItemRecord order;
        order.OrderType = c.type;
        order.ProductType = c.product;
        EXPECT_EQ(MyDAQListDataSource::CanLaunchCompanionApp(order, c.enabled), c.recorded) << c.type.toStdString();
        EXPECT_EQ(MyExchangeDAQListDataSource::CanLaunchCompanionApp(order, c.enabled), c.exchange) << c.type.toStdString();
    }
}

// Exchange rows are titled per line, and their detail and caption depend on product type and the
// unit's SwitchState1.
TEST(RecordListRules, ExchangeRowsTitleDetailStatusAndHeight) {
    using Texts = acquisition::AcquisitionTexts::Exchange;
    using ListTexts = acquisition::AcquisitionTexts::RecordLists;
    ItemRecord order = Order(service::OrderTypeExchange, {Line(service::LineKindA, 1, "K1", "New unit")}, 0);
    // A lone line's title has the prefix and separator with no number.
    EXPECT_EQ(MyExchangeDAQListDataSource::RowTitle(order, 0), Texts::RowPrefix() + ListTexts::CaptionSeparator() + "New unit");
    order.Lines.append(Line(service::LineKindB, 1, QString(), "Old unit"));
    // With two lines, the second title carries its 1-based number "2" after the prefix.
    EXPECT_EQ(MyExchangeDAQListDataSource::RowTitle(order, 1), Texts::RowPrefix() + "2" + ListTexts::CaptionSeparator() + "Old unit");

    UnitRecord unit = Unit("IN-1");
    unit.SectionACode1 = "A-1";
    // Whitespace-only, so this code is expected to be left out of the detail, which lists only
    // A-1.
    unit.SectionACode3 = " ";
    unit.OuterCode = "OUT-1";
    const QString end = app::AppTexts::PartEnd();
    // Expected detail: section A, indoor and outdoor parts, each ended by PartEnd; the last ending
    // is trimmed.
    const auto detail = [&](const QString& caption) {
        return Texts::DetailPrefix() + Texts::SectionAPrefix() + caption + ListTexts::CaptionSeparator() + "A-1" + end +
               Texts::IndoorPrefix() + caption + ListTexts::CaptionSeparator() + "IN-1" + end + Texts::OutdoorPrefix() +
               "OUT-1" + end.trimmed();
    };
    struct Case {
        QString product;
        bool switchOn;
        // The caption is the second one for Multi-split with the switch on and for Split-type with
        // it off; otherwise it is the first.
        QString caption;
    } cases[] = {
        {"Multi-split", true, app::AppTexts::UnitCaptions::SecondCodeCaption()},
        {"Split-type", true, app::AppTexts::UnitCaptions::FirstCodeCaption()},
        {"Split-type", false, app::AppTexts::UnitCaptions::SecondCodeCaption()},
        {"Window unit", false, app::AppTexts::UnitCaptions::FirstCodeCaption()},
    };
    for (const Case& c : cases) {
        order.ProductType = c.product;
        unit.SwitchState1 = c.switchOn;
        EXPECT_EQ(MyExchangeDAQListDataSource::RowDetail(order, unit), detail(c.caption)) << c.product.toStdString();
    }

    using Look = MyExchangeDAQListDataSource::StatusLook;
    // Line kinds A and B share one look; the excluded kind is gray; the tall kind and an empty
    // kind both fall to red.
    EXPECT_EQ(MyExchangeDAQListDataSource::StatusLookFor(service::LineKindA), (Look{Qt::black, 8}));
    EXPECT_EQ(MyExchangeDAQListDataSource::StatusLookFor(service::LineKindB), (Look{Qt::black, 8}));
    EXPECT_EQ(MyExchangeDAQListDataSource::StatusLookFor(service::LineKindExcluded), (Look{ui::Style::GrayColor(), 1}));
    EXPECT_EQ(MyExchangeDAQListDataSource::StatusLookFor(service::LineKindTall), (Look{Qt::red, 1}));
    EXPECT_EQ(MyExchangeDAQListDataSource::StatusLookFor(QString()), (Look{Qt::red, 1}));
    // The tall kind gets a taller row, 110 against 60 for kind A.
    EXPECT_EQ(MyExchangeDAQListDataSource::HeightFor(service::LineKindTall), 110);
    EXPECT_EQ(MyExchangeDAQListDataSource::HeightFor(service::LineKindA), 60);
}

// Units are found by server key for a line, and by trimmed, case-sensitive inner code for a code
// handed back.
TEST(RecordListRules, UnitsFoundByLineKeyAndByHandedBackCode) {
    ItemRecord order;
    // Index 1 has padded "IN-1" and no keys; index 3 is lower case; indexes 4 and 5 share "IN-4"
    // with no linked key, and only K5 is named by a line.
    order.Units = {Unit(QString(), "K0", "L0"), Unit(" IN-1 ", "", ""), Unit("IN-1", "K2", "L2"), Unit("in-3", "K3", "L3"),
                   Unit("IN-4", "K4", ""), Unit("IN-4", "K5", "")};
    order.Lines = {Line(service::LineKindA, 1, "", "blank key"), Line(service::LineKindA, 1, "K2", "linked"),
                   Line(service::LineKindA, 1, "K5", "a line without a key of its own")};
    // A blank line key links to no unit, not to the first unit without a key.
    EXPECT_EQ(MyExchangeDAQListDataSource::FindUnitForLine(order, order.Lines[0].LineUnitKey), std::nullopt);
    // A whitespace-only key is treated as blank and also finds nothing.
    EXPECT_EQ(MyExchangeDAQListDataSource::FindUnitForLine(order, "  "), std::nullopt);
    // Matched by the unit's server key, which gives index 2.
    EXPECT_EQ(MyExchangeDAQListDataSource::FindUnitForLine(order, "K2"), 2);
    EXPECT_EQ(MyExchangeDAQListDataSource::FindUnitForLine(order, "K9"), std::nullopt);

    // A default OnList is the filter under which every unit can match.
    const ListCompanion::OnList everyUnit;
    // The exchange filter keeps a unit that has a linked key or whose server key a line names.
    const ListCompanion::OnList exchangeList = &MyExchangeDAQListDataSource::HoldsUnit;
    struct Case {
        const char* what;
        QString code;
        ListCompanion::OnList onList;
        std::optional<int> unit;
    } cases[] = {
        {"both sides trimmed", "IN-1  ", everyUnit, 1},
        {"the exchange list skips a unit recorded for no line", "IN-1", exchangeList, 2},
        {"the exchange list holds the unit a line names by its key", "IN-4", exchangeList, 5},
        {"the recorded units hold every unit", "IN-4", everyUnit, 4},
        {"letter case counts", "IN-3", everyUnit, std::nullopt},
        {"an absent code matches nothing", QString(), everyUnit, std::nullopt},
        {"an empty code does not match a unit without one", "", everyUnit, std::nullopt},
    };
    // Returns the first unit that the filter keeps and whose trimmed inner code equals the trimmed
    // code; an empty or null code matches nothing.
    for (const Case& c : cases) EXPECT_EQ(ListCompanion::FindUnitByCode(order, c.code, c.onList), c.unit) << c.what;
}

}  // namespace
