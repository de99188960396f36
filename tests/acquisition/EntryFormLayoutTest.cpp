// The entry form's layout by mode and its code checks, from tables without a window.
#include <gtest/gtest.h>

#include <set>

#include "acquisition/DAQMainViewController.h"
#include "acquisition/EntryFormLayout.h"
#include "service/ServiceValues.h"

namespace {

using acquisition::DAQMainViewController;
using acquisition::EntryFormLayout;

// Turns the plan's per-block hidden flags into a set of block indexes. This lets a case state its
// expectation as a short literal, and gtest prints the difference readably.
std::set<int> HiddenBlocks(const EntryFormLayout& plan) {
    std::set<int> hidden;
    for (int block = 0; block < EntryFormLayout::kBlockCount; ++block) {
        if (plan.blockHidden[block]) hidden.insert(block);
    }
    return hidden;
}

// Does the same for the section A rows, over kRowCount entries.
std::set<int> HiddenRowsA(const EntryFormLayout& plan) {
    std::set<int> hidden;
    for (int row = 0; row < EntryFormLayout::kRowCount; ++row) {
        if (plan.rowAHidden[row]) hidden.insert(row);
    }
    return hidden;
}

// Builds the modes of a non-exchange order. Section B is always on, and singleCode is set exactly
// when the product is not split, so Ordinary(false, …) yields the one-code-row layout.
EntryFormLayout::Modes Ordinary(bool split, bool markerA, bool longCodes) {
    EntryFormLayout::Modes modes;
    modes.sectionB = true;
    modes.splitProduct = split;
    modes.markerAProduct = markerA;
    modes.longCodes = longCodes;
    modes.singleCode = !split;
    return modes;
}

// Builds the modes of an exchange line. Section A is always on. Section B is on only for the
// new-unit line, so Exchange(true) has section A alone. Split product and long codes are always
// set.
EntryFormLayout::Modes Exchange(bool oldUnitLine) {
    EntryFormLayout::Modes modes;
    modes.exchangeOrder = true;
    modes.oldUnitLine = oldUnitLine;
    modes.sectionA = true;
    modes.sectionB = !oldUnitLine;
    modes.splitProduct = true;
    modes.longCodes = true;
    return modes;
}

// A unitRow0Y of 0 means the row's y is not checked. boxAHeight and rowA2Y are checked only for
// modes with section A.
TEST(EntryFormLayout, BlocksRowsAndStackingByMode) {
    struct Case {
        const char* what;
        EntryFormLayout::Modes modes;
        std::set<int> hiddenBlocks;
        std::set<int> hiddenRowsA;
        double unitRow0Y;
        double boxAHeight;
        double rowA2Y;
    };
    auto secondIndoor = Ordinary(true, true, false);
    secondIndoor.secondIndoor = true;
    // Against the plain marker B case, the new-unit header moves UnitRow0 from y 10 to 25: 10 + 15
    // header points.
    auto newUnit = Ordinary(true, false, false);
    newUnit.isNewUnit = true;
    auto outerOnly = Exchange(false);
    outerOnly.outerOnly = true;
    auto noOuter = Exchange(false);
    noOuter.noOuter = true;
    noOuter.secondIndoor = true;
    // singleCode is forced on over a split product with noOuter also set. The case's name says
    // noOuter has no effect in single-code mode.
    auto noOuterIgnoredInSingle = Ordinary(true, false, false);
    noOuterIgnoredInSingle.singleCode = true;
    noOuterIgnoredInSingle.noOuter = true;
    const QList<Case> cases = {
        {"neither marker: one code row, no switch blocks", Ordinary(false, false, false),
         {0, 1, 2, 4, 5, 8, 9, 10, 11, 12}, {}, 10, 120, 74},
        {"marker B: indoor and outdoor rows", Ordinary(true, false, false), {0, 1, 2, 4, 9, 11}, {}, 10, 120, 74},
        {"new unit: the header takes 15 points", newUnit, {0, 1, 2, 4, 9, 11}, {}, 25, 120, 74},
        {"marker A with the second indoor row", secondIndoor, {0, 1, 2, 11}, {}, 10, 120, 74},
        {"single code on a split product", noOuterIgnoredInSingle, {0, 1, 2, 4, 5, 9, 11, 12}, {}, 10, 120, 74},
        {"exchange, new-unit line", Exchange(false), {4, 9}, {1}, 158, 81, 37},
        {"exchange, old-unit line", Exchange(true), {2, 3, 4, 5, 6, 7, 9}, {1}, 0, 81, 37},
        {"outdoor only", outerOnly, {3, 4, 9}, {0, 1}, 0, 40, 0},
        {"no outdoor with the second indoor row", noOuter, {5, 9}, {2}, 0, 81, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EntryFormLayout plan = EntryFormLayout::Plan(c.modes);
        EXPECT_EQ(HiddenBlocks(plan), c.hiddenBlocks);
        if (c.modes.sectionA) {
            EXPECT_EQ(HiddenRowsA(plan), c.hiddenRowsA);
            EXPECT_EQ(plan.blockFrame[EntryFormLayout::SectionABox].height(), c.boxAHeight);
            EXPECT_EQ(plan.rowAY[2], c.rowA2Y);
        }
        if (c.unitRow0Y > 0) {
            EXPECT_EQ(plan.blockFrame[EntryFormLayout::UnitRow0].y(), c.unitRow0Y);
        }
        // The header shows only for a new unit, and the single-code captions follow singleCode
        // exactly.
        EXPECT_EQ(plan.headerHidden, !c.modes.isNewUnit);
        EXPECT_EQ(plan.singleCaptions, c.modes.singleCode);
        // Every shown block starts where the shown block above it ends, with its gap.
        for (int block = 1; block < EntryFormLayout::kBlockCount; ++block) {
            const QRectF& above = plan.blockFrame[block - 1];
            // A hidden block takes no height, so the next block must start at or below its top,
            // not its bottom. EXPECT_GE leaves room for the gap between blocks.
            const double top = plan.blockHidden[block - 1] ? above.y() : above.bottom();
            EXPECT_GE(plan.blockFrame[block].y(), top) << "block " << block;
        }
    }
}

// Closed, the photo and material blocks are 40 points each. Without a small screen, the content
// ends 30 points below UnitKindBlock.
TEST(EntryFormLayout, ClosedBlocksAndTheContentHeight) {
    EntryFormLayout::Modes modes = Ordinary(true, false, true);
    EntryFormLayout plan = EntryFormLayout::Plan(modes);
    EXPECT_EQ(plan.blockFrame[EntryFormLayout::PhotosBlock].height(), 40);
    EXPECT_EQ(plan.blockFrame[EntryFormLayout::MaterialsBlock].height(), 40);
    const QRectF& last = plan.blockFrame[EntryFormLayout::UnitKindBlock];
    EXPECT_EQ(plan.contentHeight, last.bottom() + 30);
    // The switch blocks follow one another without gaps.
    EXPECT_EQ(plan.blockFrame[EntryFormLayout::SingleCodeBlock].y(), plan.blockFrame[EntryFormLayout::StandardBlock].bottom());

    // Opened, they grow to 135 and 250. On a small screen the content instead ends 120 points
    // below OptionsBlock.
    modes.photosExpanded = modes.materialsExpanded = true;
    modes.smallScreen = true;
    plan = EntryFormLayout::Plan(modes);
    EXPECT_EQ(plan.blockFrame[EntryFormLayout::PhotosBlock].height(), 135);
    EXPECT_EQ(plan.blockFrame[EntryFormLayout::MaterialsBlock].height(), 250);
    EXPECT_EQ(plan.contentHeight, plan.blockFrame[EntryFormLayout::OptionsBlock].bottom() + 120);
}

// Fields other than the two codes and the linked key stay default.
service::UnitRecord UnitWith(QString inner, QString outer, QString linked = QString()) {
    service::UnitRecord unit;
    unit.InnerCode = std::move(inner);
    unit.OuterCode = std::move(outer);
    unit.LinkedRecordKey = std::move(linked);
    return unit;
}

TEST(EntryFormCodes, CollectedCodesAndTheFirstProblem) {
    const QString a13 = QStringLiteral("KF35GA0800771");
    const QString b13 = QStringLiteral("KF35WA0800772");
    service::ItemRecord order;
    order.OrderType = service::OrderTypeA;
    // An outdoor-only unit: its outdoor code counts though it has no indoor code.
    order.Units = {UnitWith(QString(), b13), UnitWith(a13, QStringLiteral("  "))};

    struct Case {
        const char* what;
        int formPosition;
        service::UnitRecord form;
        bool longCodes;
        DAQMainViewController::CodeProblem problem;
        QString code;
    };
    const QList<Case> cases = {
        {"the form unit in the list is skipped", 1, UnitWith(a13, QString()), false,
         DAQMainViewController::CodeProblem::None, QString()},
        {"another unit's outdoor code", 1, UnitWith(b13, QString()), false,
         DAQMainViewController::CodeProblem::Duplicate, b13},
        {"a new unit with a code already in the order", -1, UnitWith(a13, QString()), false,
         DAQMainViewController::CodeProblem::Duplicate, a13},
        {"12 characters", 1, UnitWith(a13, QStringLiteral("KF35WA080077")), false,
         DAQMainViewController::CodeProblem::Length, QStringLiteral("KF35WA080077")},
        {"other units' codes are measured too", 1, UnitWith(a13, QString()), true,
         DAQMainViewController::CodeProblem::None, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString code;
        // A formPosition of 1 leaves units[1] out, so the form's a13 does not clash with it. With
        // -1 every listed unit counts alongside the form, so a13 is found twice.
        const auto codes = DAQMainViewController::CollectCodes(order, c.formPosition, c.form, false, true);
        // On a problem, CheckCodes writes the first offending code into `code`. On None, `code`
        // stays empty.
        EXPECT_EQ(DAQMainViewController::CheckCodes(codes, c.longCodes, &code), c.problem);
        EXPECT_EQ(code, c.code);
    }

    // Lengths with and without long codes.
    for (int length : {10, 11, 12, 13, 14, 19, 20, 21, 22, 23}) {
        const DAQMainViewController::CodeList codes{{QString(length, QLatin1Char('A')), 1}};
        // Long codes accept 11, 13 and 20 to 22 characters, and otherwise only 13 is accepted. So
        // 12 fails both ways, and 21 passes only with long codes.
        const bool longAccepted = length == 11 || length == 13 || (length >= 20 && length <= 22);
        EXPECT_EQ(DAQMainViewController::CheckCodes(codes, true, nullptr) == DAQMainViewController::CodeProblem::None,
                  longAccepted)
            << length;
        EXPECT_EQ(DAQMainViewController::CheckCodes(codes, false, nullptr) == DAQMainViewController::CodeProblem::None,
                  length == 13)
            << length;
    }
    // An empty list raises no problem.
    EXPECT_EQ(DAQMainViewController::CheckCodes({}, false, nullptr), DAQMainViewController::CodeProblem::None);
}

// Each CodeList entry pairs a code with how often it occurs. A count above 1 marks a duplicate.
TEST(EntryFormCodes, OnAnExchangeOnlyLinkedUnitsCountAndSectionsInUse) {
    service::ItemRecord order;
    order.OrderType = service::OrderTypeExchange;
    order.Units = {UnitWith(QStringLiteral("A"), QString()), UnitWith(QStringLiteral("B"), QString(), QStringLiteral("L1"))};
    order.Units[1].SectionACode3 = QStringLiteral("C");
    service::UnitRecord form;
    form.SectionACode1 = QStringLiteral("A");
    form.InnerCode = QStringLiteral("B");
    using List = DAQMainViewController::CodeList;
    // With these flags, the form adds its SectionACode1 "A" but not its InnerCode. Unit 0 has no
    // linked key and adds nothing, so "A" counts once.
    EXPECT_EQ(DAQMainViewController::CollectCodes(order, -1, form, true, false),
              List({{"C", 1}, {"B", 1}, {"A", 1}}));
    // With the flags swapped, the form adds its InnerCode "B" instead, which meets the linked
    // unit's "B" for a count of 2.
    EXPECT_EQ(DAQMainViewController::CollectCodes(order, -1, form, false, true), List({{"C", 1}, {"B", 2}}));
}

}  // namespace
