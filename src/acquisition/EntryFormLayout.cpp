/*
 * Works out the entry form's layout from a set of modes without any view. Plan starts every block
 * at its built frame, then hides blocks and section A rows by mode and sets the box, photos and
 * materials heights. Finally it restacks each block under the one before and sums the content
 * height.
 */
#include "acquisition/EntryFormLayout.h"

namespace acquisition {

namespace {

// Section A rows sit 37 points apart: 0, 37 and 74.
constexpr double kRowStep = 37;
constexpr double kNewUnitHeaderRoom = 15;

// The gap above block k when the block above it is shown.
double GapAbove(int block) {
    if (block == 1 || block == 3) return 5;
    if (block <= 8) return 15;
    return 0;
}

}  // namespace

QRectF EntryFormLayout::BuiltFrame(int block) {
    switch (block) {
        case SectionATitleBlock: return QRectF(0, 10, 320, 21);
        case SectionABox: return QRectF(8, 25, 304, 120);
        case SectionATipBlock: return QRectF(0, 500, 320, 21);
        case UnitRow0:
        case UnitRow1:
        // The unit rows are built 150 apart, at 475, 625 and 775.
        case UnitRow2: return QRectF(8, 475 + 150 * (block - UnitRow0), 304, 130);
        case PhotosBlock: return QRectF(8, 475, 304, 135);
        case MaterialsBlock: return QRectF(8, 630, 304, 250);
        case StandardBlock: return QRectF(8, 890, 304, 40);
        case SecondIndoorBlock: return QRectF(8, 935, 304, 40);
        case SingleCodeBlock: return QRectF(8, 980, 304, 40);
        case OptionsBlock: return QRectF(8, 980, 304, 80);
        case UnitKindBlock: return QRectF(8, 1025, 304, 80);
        default: return QRectF();
    }
}

EntryFormLayout EntryFormLayout::Plan(const Modes& m) {
    EntryFormLayout out;
    for (int block = 0; block < kBlockCount; ++block) out.blockFrame[block] = BuiltFrame(block);
    out.rowAY = {0, kRowStep, 2 * kRowStep};
    double boxAHeight = 120;

    // The mode of the order: an ordinary order has no section A; a line of an old unit has only it.
    if (!m.exchangeOrder) {
        out.blockHidden[SectionATitleBlock] = out.blockHidden[SectionABox] = out.blockHidden[SectionATipBlock] = true;
    } else if (m.oldUnitLine) {
        for (int block : {2, 3, 4, 5, 6, 7, 10, 11}) out.blockHidden[block] = true;
    }

    // The new-unit header shows only for a new unit.
    out.headerHidden = !m.isNewUnit;
    if (m.sectionB) out.blockHidden[UnitRow0] = false;
    if (m.sectionA) out.rowAHidden[0] = false;

    // Code rows by mode.
    out.singleCaptions = m.singleCode;
    // With one code only the first row stays, so the box shrinks to 40, about one row.
    if (m.singleCode) {
        if (m.sectionB) out.blockHidden[UnitRow1] = out.blockHidden[UnitRow2] = true;
        if (m.sectionA) {
            out.rowAHidden[1] = out.rowAHidden[2] = true;
            boxAHeight = 40;
        }
    } else if (m.secondIndoor) {
        if (m.sectionB) out.blockHidden[UnitRow1] = out.blockHidden[UnitRow2] = false;
        if (m.sectionA) {
            out.rowAHidden[1] = out.rowAHidden[2] = false;
            // All three section A rows show, the third at 74, and the box holds all three in 120.
            out.rowAY[2] = 74;
            boxAHeight = 120;
        }
    } else {
        if (m.sectionB) {
            out.blockHidden[UnitRow1] = true;
            out.blockHidden[UnitRow2] = false;
        }
        if (m.sectionA) {
            out.rowAHidden[1] = true;
            out.rowAHidden[2] = false;
            // Only rows 0 and 2 show, so row 2 moves up to 37, right under row 0, and the box is
            // 81 tall for two rows.
            out.rowAY[2] = kRowStep;
            boxAHeight = 81;
        }
    }

    // Unit kind, for split products with more than one code.
    if (m.splitProduct && !m.singleCode) {
        if (m.noOuter) {
            out.blockHidden[UnitRow2] = true;
            out.rowAHidden[2] = true;
            // Dropping the outdoor row leaves two rows (box 81) with a second indoor code, or one
            // (box 40) without.
            boxAHeight = m.secondIndoor ? 81 : 40;
        } else if (m.outerOnly) {
            out.blockHidden[UnitRow0] = out.blockHidden[UnitRow1] = true;
            out.rowAHidden[0] = out.rowAHidden[1] = true;
            // Only the outdoor row remains, so it moves to the top of a one-row box.
            out.rowAY[2] = 0;
            boxAHeight = 40;
        }
    }
    out.blockFrame[SectionABox].setHeight(boxAHeight);
    out.blockFrame[PhotosBlock].setHeight(m.photosExpanded ? 135 : 40);
    out.blockFrame[MaterialsBlock].setHeight(m.materialsExpanded ? 250 : 40);

    // These blocks follow the product modes alone and override anything set above.
    out.blockHidden[StandardBlock] = !m.splitProduct;
    out.blockHidden[SecondIndoorBlock] = !m.markerAProduct;
    out.blockHidden[SingleCodeBlock] = !m.splitProduct;
    out.blockHidden[OptionsBlock] = !m.longCodes;
    out.blockHidden[UnitKindBlock] = !(m.splitProduct && !m.singleCode);

    // Stacking: a hidden block takes no room and adds no gap.
    for (int block = 1; block < kBlockCount; ++block) {
        const QRectF& anchor = out.blockFrame[block - 1];
        // For example, a shown block at y 100 that is 130 tall puts block 6 at 100 + 130 + 15 =
        // 245. If that block is hidden, block 6 takes its top, 100, so hidden blocks collapse to
        // zero height.
        double top = out.blockHidden[block - 1] ? anchor.y() : anchor.y() + anchor.height() + GapAbove(block);
        // This leaves 15 points above the first unit row for the new-unit header.
        if (m.isNewUnit && block == UnitRow0) top += kNewUnitHeaderRoom;
        out.blockFrame[block].moveTop(top);
    }
    const QRectF& last = m.smallScreen ? out.blockFrame[OptionsBlock] : out.blockFrame[UnitKindBlock];
    // On a small screen the content ends 120 below the options block; otherwise it ends 30 below
    // the unit-kind block, whether or not that block is shown.
    out.contentHeight = last.y() + last.height() + (m.smallScreen ? 120 : 30);
    return out;
}

}  // namespace acquisition
