// The order detail's rules without a window: status numbers, the action bar's status table, the unit
// check before completion, field 1's cut-out, telephone fields and numbers, and the pruning of the last
// section.
#include <gtest/gtest.h>

#include <limits>

#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "app/AppTexts.h"
#include "orders/ItemInstallViewController.h"
#include "orders/OrderTexts.h"
#include "service/ServiceValues.h"

namespace {

using orders::ItemInstallViewController;
using orders::KindCodes;
using Texts = orders::OrderTexts::Actions;
using service::ItemRecord;
using service::OrderLine;
using service::UnitRecord;

// The first two groups fix the mapping: StatusText2 and StatusText3 share number 2, and any text
// outside the six constants falls to 6. That includes a lowercase word, an unrelated word and a
// null QString. StatusTable below shows 6 with every button hidden.
TEST(ItemInstallRules, StatusTextsMapToNumbers) {
    const struct {
        QString text;
        int number;
    } cases[] = {
        {service::StatusText1, 1}, {service::StatusText2, 2}, {service::StatusText3, 2}, {service::StatusText4, 3},
        {service::StatusText5, 4}, {service::StatusText6, 5}, {QStringLiteral("accepted"), 6},
        {QStringLiteral("Refused"), 6}, {QString(), 6},
    };
    // The streamed text names the failing case, since a mismatch alone prints only the two
    // numbers.
    for (const auto& c : cases) EXPECT_EQ(KindCodes::FromText(c.text), c.number) << c.text.toStdString();
}

// CutOut keeps what lies between the first ']' and the next '[' after it, so "a]b[c]d[e" gives "b"
// and later pairs are ignored. When either marker is missing, or the only '[' comes before the
// ']', the value is returned whole; an empty value stays empty.
TEST(ItemInstallRules, FieldOneCutOutAndWholeValueWithoutMarkers) {
    const struct {
        QString value, shown;
    } cases[] = {
        {"WO-1001]New installation[INS", "New installation"},
        {"]both[", "both"},
        {"a]b[c]d[e", "b"},
        {"no markers", "no markers"},
        {"only]open", "only]open"},
        {"only[close", "only[close"},
        {"reversed[x]y", "reversed[x]y"},
        {"", ""},
    };
    // Each case is checked on its own, so one wrong cut-out does not hide the others.
    for (const auto& c : cases) EXPECT_EQ(ItemInstallViewController::CutOut(c.value), c.shown) << c.value.toStdString();
}

// A field name counts as a telephone field only when "Phone" follows some other text. "Phone"
// alone and "PhoneBook" are both refused.
TEST(ItemInstallRules, TelephoneFieldsAndNumbers) {
    EXPECT_TRUE(ItemInstallViewController::IsTelephoneField("ContactPhone"));
    EXPECT_TRUE(ItemInstallViewController::IsTelephoneField("OtherPhone"));
    EXPECT_FALSE(ItemInstallViewController::IsTelephoneField("Phone"));  // the marker at the start
    EXPECT_FALSE(ItemInstallViewController::IsTelephoneField("PhoneBook"));
    EXPECT_FALSE(ItemInstallViewController::IsTelephoneField("Address"));

    // TelephoneNumbers splits the value on whitespace and keeps at most the first two long parts;
    // short parts such as "Tel" and "x9" are dropped. With fewer than two long parts it returns
    // the trimmed text as its single entry. A blank or null value gives one empty entry rather
    // than an empty list.
    const struct {
        QString value;
        QStringList numbers;
    } cases[] = {
        {"13812345678 0571-88123456", {"13812345678", "0571-88123456"}},
        {" 13812345678  0571-88123456 13900001111 ", {"13812345678", "0571-88123456"}},
        {"Tel 12345 654321 x9", {"12345", "654321"}},  // split in four, two long parts
        {"  13812345678  ", {"13812345678"}},
        {"Tel 12345 x9", {"Tel 12345 x9"}},  // one long part: the whole trimmed text
        {"1 2 3", {"1 2 3"}},
        {"   ", {""}},
        {QString(), {""}},
    };
    // The expected lists are compared element by element, so order matters: the first long part
    // comes first.
    for (const auto& c : cases)
        EXPECT_EQ(ItemInstallViewController::TelephoneNumbers(c.value), c.numbers) << c.value.toStdString();
}

// PageDefinition returns the page's sections; PrunedSections returns a copy of them. In that copy
// the last section keeps only the fields the record fills.
TEST(ItemInstallRules, LastSectionDropsBlankFieldsFromAFreshCopy) {
    const QList<ItemInstallViewController::Section> definition = ItemInstallViewController::PageDefinition();
    // Five sections carrying 22 fields in all; the screen test counts these sections as cards.
    ASSERT_EQ(definition.size(), 5);
    int fields = 0;
    for (const auto& section : definition) fields += int(section.fields.size());
    EXPECT_EQ(fields, 22);

    ItemRecord blank;
    const auto pruned = ItemInstallViewController::PrunedSections(definition, blank);
    // A default ItemRecord has nothing in its Received node, so every field of the last section is
    // dropped.
    EXPECT_TRUE(pruned.last().fields.isEmpty());
    // The first section keeps all four fields although the record is blank, because pruning
    // applies to the last section alone.
    EXPECT_EQ(pruned.first().fields.size(), 4);  // the other sections are never pruned
    // The definition passed in still has its six fields after pruning, so each call prunes a fresh
    // copy and a field dropped once can return.
    EXPECT_EQ(definition.last().fields.size(), 6);

    // A field blank once shows again once it has a value.
    soap::Node received(QStringLiteral("ItemRecord"));
    received.AddChild(QStringLiteral("Remark"), QStringLiteral("Call first"));
    // A value of spaces only counts as blank, so Bracket is dropped even though the node has a
    // child for it.
    received.AddChild(QStringLiteral("Bracket"), QStringLiteral("   "));
    ItemRecord withRemark;
    withRemark.Received = received;
    const auto shown = ItemInstallViewController::PrunedSections(definition, withRemark);
    // Of the six fields of the last section only Remark survives, as the sole field with real
    // text.
    ASSERT_EQ(shown.last().fields.size(), 1);
    // Each field is a pair whose first member is the field name taken from the Received node.
    EXPECT_EQ(shown.last().fields.first().first, "Remark");
}

// ---- The action bar's status table ----

struct Look {
    bool shown;
    // -1 means the rule leaves the button's enabled state as it is, which is how accept and refuse
    // behave.
    int enabled;  // 1 on, 0 off (with its image), -1 kept
    bool matchDisabled;
};

// Compares one ButtonRule with an expected Look and tags each failure with the button's name.
void ExpectLook(const ItemInstallViewController::ButtonRule& rule, Look look, const char* what) {
    EXPECT_EQ(rule.shown, look.shown) << what;
    // An empty optional reads as -1, so "kept" can be told apart from both on and off.
    EXPECT_EQ(rule.enabled.has_value() ? int(*rule.enabled) : -1, look.enabled) << what;
    EXPECT_EQ(rule.matchDisabled, look.matchDisabled) << what;
}

// StatusRules takes a status number, the order, the signed-in user and a flag. It returns one rule
// per action button plus the arrive and complete titles and matchDiffers.
TEST(ItemInstallRules, StatusTable) {
    service::UserRecord user;
    // The user and every order built below share this match code, so matchDiffers stays false and
    // never masks a rule in this test.
    user.MatchCode = QStringLiteral("HZW-01");
    // Builds an order whose arrival text and CanComplete vary while its match code stays the
    // user's.
    const auto order = [](const QString& arrival, bool canComplete) {
        ItemRecord item;
        item.MatchCode = QStringLiteral("HZW-01");
        item.ArrivalText = arrival;
        item.CanComplete = canComplete;
        return item;
    };
    // Hidden: not shown, enabled state untouched, and not disabled by a match-code difference.
    const Look hidden{false, -1, false};

    {  // 1: accept and refuse only
        const ItemRecord item = order(QString(), false);
        // Status 1 shows accept and refuse and leaves their enabled state alone; arrive, record,
        // complete and change stay hidden.
        const auto rules = ItemInstallViewController::StatusRules(1, &item, user, false);
        ExpectLook(rules.accept, {true, -1, false}, "accept");
        ExpectLook(rules.refuse, {true, -1, false}, "refuse");
        ExpectLook(rules.arrive, hidden, "arrive");
        ExpectLook(rules.change, hidden, "change");
        EXPECT_FALSE(rules.matchDiffers);
        EXPECT_EQ(rules.arriveTitle, app::AppTexts::Location::ArriveTitle());
        // Without an arrival or completion the titles carry no DonePrefix.
        EXPECT_EQ(rules.completeTitle, Texts::Complete());
    }
    // Statuses 2 and 5 give the same table, so a reopened order behaves like an accepted one.
    for (int status : {2, 5}) {  // not arrived: arrive on, record off; arrived: the other way round
        // Arrival text of spaces only counts as not arrived, so arrive is on and record off.
        // Complete follows CanComplete, which is true here.
        const ItemRecord notArrived = order("  ", true);
        auto rules = ItemInstallViewController::StatusRules(status, &notArrived, user, false);
        ExpectLook(rules.accept, hidden, "accept");
        ExpectLook(rules.arrive, {true, 1, false}, "arrive");
        ExpectLook(rules.record, {true, 0, false}, "record");
        ExpectLook(rules.complete, {true, 1, false}, "complete");
        ExpectLook(rules.change, {true, 1, false}, "change");
        EXPECT_EQ(rules.arriveTitle, app::AppTexts::Location::ArriveTitle());

        const ItemRecord arrived = order("Arrived 09:00", false);
        // With arrival text present the roles flip: arrive off, record on. Complete is off, with
        // CanComplete false in this order.
        rules = ItemInstallViewController::StatusRules(status, &arrived, user, false);
        ExpectLook(rules.arrive, {true, 0, false}, "arrive");
        ExpectLook(rules.record, {true, 1, false}, "record");
        ExpectLook(rules.complete, {true, 0, false}, "complete");
        // An arrived order prefixes the arrive title with DonePrefix; the screen test reads the
        // same title on the button.
        EXPECT_EQ(rules.arriveTitle, Texts::DonePrefix() + app::AppTexts::Location::ArriveTitle());
    }
    {  // 4: the four buttons shown, all off, complete marked done
        const ItemRecord item = order("Arrived", true);
        // Status 4 turns the four working buttons off even though the order says it can complete.
        const auto rules = ItemInstallViewController::StatusRules(4, &item, user, false);
        for (const auto* rule : {&rules.arrive, &rules.record, &rules.complete, &rules.change})
            ExpectLook(*rule, {true, 0, false}, "status 4");
        // Only the complete title gets DonePrefix at status 4; the arrive title is not asserted
        // here.
        EXPECT_EQ(rules.completeTitle, Texts::DonePrefix() + Texts::Complete());
        // A later reopening turns change on again.
        const auto reopened = ItemInstallViewController::StatusRules(5, &item, user, false);
        ExpectLook(reopened.change, {true, 1, false}, "change after 4");
    }
    // 3 and 6 show no buttons at all, and neither does 0, a number FromText never returns.
    for (int status : {3, 6, 0}) {
        const ItemRecord item = order(QString(), true);
        const auto rules = ItemInstallViewController::StatusRules(status, &item, user, false);
        for (const auto* rule : {&rules.accept, &rules.refuse, &rules.arrive, &rules.record, &rules.complete, &rules.change})
            ExpectLook(*rule, hidden, "no buttons");
    }
}

// A match code other than the user's keeps complete and change on but sets matchDisabled on both.
// Arrive is left untouched.
TEST(ItemInstallRules, MatchCodeDisablesCompleteAndChangeForTheScreensLife) {
    service::UserRecord user;
    user.MatchCode = QStringLiteral("HZW-01");
    ItemRecord other;
    other.MatchCode = QStringLiteral("HZB-02");
    other.CanComplete = true;
    // CanComplete true, so complete would be on without the match-code difference.
    auto rules = ItemInstallViewController::StatusRules(2, &other, user, false);
    EXPECT_TRUE(rules.matchDiffers);
    ExpectLook(rules.complete, {true, 1, true}, "complete keeps its image");
    ExpectLook(rules.change, {true, 1, true}, "change keeps its image");
    ExpectLook(rules.arrive, {true, 1, false}, "arrive");

    ItemRecord own = other;
    own.MatchCode = QStringLiteral("HZW-01");
    EXPECT_FALSE(ItemInstallViewController::StatusRules(2, &own, user, false).matchDiffers);
    // Setting the last argument to true marks change as match-disabled even when the codes agree.
    EXPECT_TRUE(ItemInstallViewController::StatusRules(2, &own, user, true).change.matchDisabled);

    // Absent differs from present (also empty); no user has no match code.
    ItemRecord absent;
    // The codes are compared as optionals: an order with no match code differs from a user who has
    // one.
    EXPECT_TRUE(ItemInstallViewController::StatusRules(2, &absent, user, false).matchDiffers);
    // With no user and no order code both sides are absent and count as equal.
    EXPECT_FALSE(ItemInstallViewController::StatusRules(2, &absent, std::nullopt, false).matchDiffers);
    // No user against a present code differs.
    EXPECT_TRUE(ItemInstallViewController::StatusRules(2, &own, std::nullopt, false).matchDiffers);
    ItemRecord empty;
    empty.MatchCode = QStringLiteral("");
    // A code that is present but empty still differs from no user, so emptiness is not the same as
    // absence.
    EXPECT_TRUE(ItemInstallViewController::StatusRules(2, &empty, std::nullopt, false).matchDiffers);
}

// ---- The unit check ----

OrderLine Line(int quantity, const QString& kind = QStringLiteral("Installation")) {
    OrderLine line;
    line.Quantity = quantity;
    line.LineKind = kind;
    return line;
}

// A unit with every code and photo present.
UnitRecord Unit(const QString& inner) {
    // Every code is derived from the inner code, so two units built from different inner codes
    // never share a code.
    UnitRecord unit;
    unit.InnerCode = inner;
    unit.InnerCode2 = inner + "-2";
    unit.OuterCode = inner + "-W";
    unit.PhotoPath1 = unit.PhotoPath3 = QStringLiteral("photo.jpg");
    unit.SectionACode1 = unit.SectionACode2 = unit.SectionACode3 = QStringLiteral("S");
    unit.LinkedRecordKey = QStringLiteral("K");
    // The default status; the outdoor-only cases below use UnitStatusOuterOnly instead, which
    // changes what the check asks for.
    unit.UnitStatus = service::UnitStatusDefault;
    return unit;
}

// The unit name a check message starts with: the caption, then the code between the open and close
// bracket texts.
QString Label(const QString& caption, const QString& code) { return caption + Texts::OpenBracket() + code + Texts::CloseBracket(); }

// CheckUnitsOf returns the first refusal message and the index of the unit it names. It returns an
// empty message and -1 when the order passes or when its type runs no checks.
TEST(ItemInstallRules, UnitCheck) {
    const QString first = app::AppTexts::UnitCaptions::FirstCodeCaption();
    const QString second = app::AppTexts::UnitCaptions::SecondCodeCaption();
    // Builds an order of a given type, product, lines and units; these are all the check reads.
    const auto item = [](const QString& type, const QString& product, QList<OrderLine> lines, QList<UnitRecord> units) {
        ItemRecord record;
        record.OrderType = type;
        record.ProductType = product;
        record.Lines = lines;
        record.Units = units;
        return record;
    };
    // Products are chosen so the checks take different branches. Multi-split asks for a second
    // indoor code when SwitchState2 is on; split-type changes caption and row when SwitchState1 is
    // on. The window unit takes neither branch.
    const QString install = service::OrderTypeA;
    const QString multi = QStringLiteral("Multi-split 3 HP");
    const QString split = QStringLiteral("Split-type wall unit");
    const QString plain = QStringLiteral("Window unit");
    // What is missing is named as the entry form, or the repair screen, captions it.
    using Captions = app::AppTexts::UnitCaptions;
    const QString indoorRow = Captions::EntryCodeCaption(0);
    const QString secondRow = Captions::EntryCodeCaption(1);
    const QString outdoorRow = Captions::EntryCodeCaption(2);
    const QStringList repairPhotos = orders::OrderTexts::Repair::PhotoCaptions();

    // A unit with no first photograph; the first two message cases show that this lack is held
    // back while later units are still checked.
    UnitRecord noPhoto = Unit("A1");
    noPhoto.PhotoPath1.clear();
    UnitRecord noOuter = Unit("A2");
    // An outer code of one space counts as missing.
    noOuter.OuterCode = QStringLiteral(" ");
    UnitRecord outerOnly = Unit("A3");
    // An outdoor-only unit needs no first photograph and no second inner code, even with
    // SwitchState2 on, so it passes as it is.
    outerOnly.UnitStatus = service::UnitStatusOuterOnly;
    outerOnly.PhotoPath1.clear();
    outerOnly.SwitchState2 = true;
    outerOnly.InnerCode2.clear();
    // The same outdoor-only unit without its third photograph; its message names it by outer code
    // instead of inner code.
    UnitRecord outerOnlyNoOuterPhoto = outerOnly;
    outerOnlyNoOuterPhoto.PhotoPath3.clear();
    // An inner code that is itself a pair of arg placeholders shows that the message is filled
    // once and the code is not expanded again.
    UnitRecord placeholder = Unit("%1%2");
    placeholder.PhotoPath3.clear();
    UnitRecord unlinked = Unit("X");
    // A blank linked-record key leaves an exchange unit out of both the count and the checks.
    unlinked.LinkedRecordKey = QStringLiteral(" ");
    unlinked.PhotoPath1.clear();
    UnitRecord exchangeNoSection = Unit("E1");
    exchangeNoSection.SectionACode3.clear();
    // An empty inner code on an exchange order skips that unit's checks; its cleared outer code is
    // never asked for.
    UnitRecord exchangeNoInner = Unit("");
    exchangeNoInner.OuterCode.clear();
    UnitRecord splitOn = Unit("B1");
    // SwitchState1 on a split-type unit makes its message use the second caption and the entry
    // form's one-code row.
    splitOn.SwitchState1 = true;
    splitOn.PhotoPath1.clear();
    UnitRecord secondMissing = Unit("M1");
    // SwitchState2 on a multi-split unit asks for InnerCode2, named with the second caption and
    // the form's second row.
    secondMissing.SwitchState2 = true;
    secondMissing.InnerCode2.clear();
    UnitRecord secondSectionMissing = Unit("E2");
    // On an exchange order with SwitchState2 on, a missing second section code is reported under
    // the second caption.
    secondSectionMissing.SwitchState2 = true;
    secondSectionMissing.SectionACode2.clear();
    // Repair records as the repair screen saves them: no switches, no unit status.
    const auto repaired = [](const QString& inner, QString UnitRecord::*missing) {
        UnitRecord unit = Unit(inner);
        unit.UnitStatus.clear();
        unit.*missing = QString();
        return unit;
    };
    // Orders of this type name missing items with the repair screen's captions instead of the
    // entry form's.
    const QString repairRecord = service::OrderTypeRepairRecord;

    // Units needed are the quantities of all lines not of the excluded kind. For example, 2 + 2 =
    // 4 against three units reports UnitsMissing, while five units against four pass. Two INT_MAX
    // lines plus 2 must still report missing rather than wrap to a small sum.
    const struct {
        const char* what;
        ItemRecord record;
        QString message;
        // Stays -1 for a passing order and for a count refusal, since neither names a unit.
        int unit = -1;  // the position of the unit the message names
    } cases[] = {
        {"repair: no checks", item(service::OrderTypeRepair, multi, {Line(9)}, {}), ""},
        {"all recorded", item(install, multi, {Line(1)}, {Unit("A0")}), ""},
        {"units missing", item(install, multi, {Line(2), Line(2)}, {Unit("1"), Unit("2"), Unit("3")}), Texts::UnitsMissing()},
        {"five against four pass the count",
         item(install, plain, {Line(2), Line(2)}, {Unit("1"), Unit("2"), Unit("3"), Unit("4"), Unit("5")}), ""},
        {"excluded lines need no unit", item(install, plain, {Line(1), Line(5, service::LineKindExcluded)}, {Unit("1")}), ""},
        {"huge quantities are not wrapped",
         item(install, plain,
              {Line(std::numeric_limits<int>::max()), Line(std::numeric_limits<int>::max()), Line(2)}, {Unit("1")}),
         Texts::UnitsMissing()},
        {"exchange: unlinked units neither count nor are checked",
         item(service::OrderTypeExchange, plain, {Line(1)}, {unlinked, Unit("L1")}), ""},
        {"exchange: unlinked do not count", item(service::OrderTypeExchange, plain, {Line(2)}, {unlinked, Unit("L1")}),
         Texts::UnitsMissing()},
        {"later failure wins over an earlier missing first photo",
         item(install, multi, {Line(2)}, {noPhoto, noOuter}), Texts::CodeMissing().arg(Label(second, "A2"), outdoorRow), 1},
        {"first missing first photo is kept", item(install, plain, {Line(2)}, {noPhoto, [] {
                                                                                  // A second unit lacking its first photograph as
                                                                                  // well: the message still names unit 0, so the first
                                                                                  // such lack is the one kept.
                                                                                  UnitRecord u = Unit("Z");
                                                                                  u.PhotoPath1.clear();
                                                                                  return u;
                                                                              }()}),
         Texts::PhotoMissing().arg(Label(first, "A1"), indoorRow), 0},
        {"outdoor-only: labelled by its outdoor code, no first photo or second unit asked",
         item(install, multi, {Line(1)}, {outerOnly}), ""},
        {"outdoor-only label", item(install, multi, {Line(1)}, {outerOnlyNoOuterPhoto}),
         Texts::PhotoMissing().arg(Texts::ThirdCodeCaption() + "A3-W" + Texts::CloseBracket(), outdoorRow), 0},
        {"marker A: second indoor code", item(install, multi, {Line(1)}, {secondMissing}),
         Texts::CodeMissing().arg(Label(second, "M1"), secondRow), 0},
        {"marker B: two-value photo message", item(install, split, {Line(1)}, {[] {
                                                                                // A split-type unit without its third photograph is
                                                                                // reported with the first caption and the outdoor
                                                                                // row.
                                                                                UnitRecord u = Unit("B2");
                                                                                u.PhotoPath3.clear();
                                                                                return u;
                                                                            }()}),
         Texts::PhotoMissing().arg(Label(first, "B2"), outdoorRow), 0},
        {"marker B: switch on takes the second caption, and the form's one-code row",
         item(install, split, {Line(1)}, {splitOn}),
         Texts::PhotoMissing().arg(Label(second, "B1"), Captions::EntrySingleCodeCaption()), 0},
        {"a placeholder inside a code is not filled again", item(install, split, {Line(1)}, {placeholder}),
         first + "[%1%2]: the photograph \u201c" + outdoorRow + "\u201d is missing.", 0},
        {"exchange: section code", item(service::OrderTypeExchange, split, {Line(1)}, {exchangeNoSection}),
         Texts::SectionCodeMissing().arg(Label(first, "S"), outdoorRow), 0},
        {"exchange: second section code", item(service::OrderTypeExchange, multi, {Line(1)}, {secondSectionMissing}),
         Texts::SectionCodeMissing().arg(Label(second, "S"), secondRow), 0},
        {"repair record: the repair screen's outdoor code",
         item(repairRecord, split, {Line(1)}, {repaired("R1", &UnitRecord::OuterCode)}),
         Texts::CodeMissing().arg(Label(first, "R1"), orders::OrderTexts::Repair::OuterCodeCaption()), 0},
        {"repair record: the repair screen's slot of the third photograph",
         item(repairRecord, split, {Line(1)}, {Unit("R0"), repaired("R2", &UnitRecord::PhotoPath3)}),
         Texts::PhotoMissing().arg(Label(first, "R2"), repairPhotos.value(2)), 1},
        {"repair record: the repair screen's slot of the first photograph",
         item(repairRecord, plain, {Line(1)}, {repaired("R3", &UnitRecord::PhotoPath1)}),
         Texts::PhotoMissing().arg(Label(first, "R3"), repairPhotos.value(0)), 0},
        {"exchange: no indoor code skips the unit checks",
         item(service::OrderTypeExchange, multi, {Line(1)}, {exchangeNoInner}), ""},
    };
    // Both the message and the named unit's index must match, so a right message about the wrong
    // unit still fails.
    for (const auto& c : cases) {
        const ItemInstallViewController::UnitCheck check = ItemInstallViewController::CheckUnitsOf(c.record);
        EXPECT_EQ(check.message, c.message) << c.what;
        EXPECT_EQ(check.unitIndex, c.unit) << c.what;
    }
}

// The refusal names a unit as the lists where it is fixed show it: the recorded unit's row and the
// exchange line's detail give the same caption before its code.
TEST(ItemInstallRules, UnitCheckNamesAUnitAsTheRecordListsDo) {
    for (const QString& product : {QStringLiteral("Multi-split 3 HP"), QStringLiteral("Window unit")}) {
        // Names the product in any failure from the loop body.
        SCOPED_TRACE(product.toStdString());
        // Only the first photograph is missing, so the message names this unit and starts with its
        // label.
        UnitRecord unit = Unit("C1");
        unit.PhotoPath1.clear();
        ItemRecord record;
        record.OrderType = service::OrderTypeA;
        record.ProductType = product;
        record.Lines = {Line(1)};
        record.Units = {unit};
        const QString row = acquisition::MyDAQListDataSource::RowTitle(record, unit);
        // The caption is whatever the row title shows before ": C1"; if the code were not in the
        // title, indexOf would give -1 and left would return the whole title.
        const QString caption = row.left(row.indexOf(QStringLiteral(": C1")));
        // An empty caption would make the prefix test below pass for any message.
        ASSERT_FALSE(caption.isEmpty()) << row.toStdString();
        const QString message = ItemInstallViewController::CheckUnitsOf(record).message;
        // The message is matched by prefix only, since the reason that follows the unit label is
        // tested elsewhere.
        EXPECT_TRUE(message.startsWith(Label(caption, "C1"))) << message.toStdString() << " / " << row.toStdString();
        // Switched to an exchange order, the exchange list's row detail must show the same caption
        // before the code.
        record.OrderType = service::OrderTypeExchange;
        EXPECT_TRUE(acquisition::MyExchangeDAQListDataSource::RowDetail(record, unit).contains(caption + ": C1"))
            << acquisition::MyExchangeDAQListDataSource::RowDetail(record, unit).toStdString();
    }
}

}  // namespace
