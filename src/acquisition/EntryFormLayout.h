#pragma once

#include <QRectF>
#include <array>

namespace acquisition {

// Where the entry form's blocks and code rows go for a set of modes: which are hidden, their heights
// and their stacking, worked out without a window so that every mode can be checked from a table.
struct EntryFormLayout {
    static constexpr int kBlockCount = 13;
    static constexpr int kRowCount = 3;

    // Block numbers.
    enum Block {
        SectionATitleBlock = 0,
        SectionABox = 1,
        SectionATipBlock = 2,
        UnitRow0 = 3,
        UnitRow1 = 4,
        UnitRow2 = 5,
        PhotosBlock = 6,
        MaterialsBlock = 7,
        StandardBlock = 8,
        SecondIndoorBlock = 9,
        SingleCodeBlock = 10,
        OptionsBlock = 11,
        UnitKindBlock = 12,
    };

    // What the form knows when it lays itself out.
    struct Modes {
        bool exchangeOrder = false;  // the order is an exchange: section A is shown
        bool oldUnitLine = false;    // an exchange line that records only the old unit's codes
        bool sectionA = false;
        bool sectionB = false;
        bool singleCode = false;
        bool secondIndoor = false;
        bool splitProduct = false;
        bool markerAProduct = false;
        bool longCodes = false;
        bool noOuter = false;    // the no-outdoor switch
        bool outerOnly = false;  // the outdoor-only switch
        bool isNewUnit = false;
        bool photosExpanded = false;
        bool materialsExpanded = false;
        bool smallScreen = false;  // a 480-point screen
    };

    std::array<bool, kBlockCount> blockHidden{};
    std::array<QRectF, kBlockCount> blockFrame{};
    std::array<bool, kRowCount> rowAHidden{};
    std::array<double, kRowCount> rowAY{};
    bool headerHidden = true;
    bool singleCaptions = false;  // the first rows show the single-code caption
    double contentHeight = 0;

    // The frames the blocks are built with.
    static QRectF BuiltFrame(int block);

    static EntryFormLayout Plan(const Modes& modes);
};

}  // namespace acquisition
