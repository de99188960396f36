#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "service/Records.h"

namespace ui {
class Button;
class TableViewCell;
class ViewController;
}  // namespace ui

namespace acquisition {

// What the two record lists share: the companion button on a row, and sending the value the companion
// hands back for one of the order's units.
struct ListCompanion {
    // Launches the companion for a row; answers a failure's message, or an empty text.
    using Launch = std::function<QString(int row)>;

    // The companion button's width: its title's longer word fits on one line.
    static constexpr double kButtonWidth = 84;
    // The width a row's texts get beside the button (the table's margins and the gap before it taken off).
    static constexpr double kRowTextWidth = 320 - 15 - kButtonWidth - 5 - 15;

    // The height of a row of at least `base` points whose title and detail, wrapped beside the button in
    // the system font of `fontSize`, keep `padding` above and below: a row grows rather than cut its text.
    static double RowHeight(double base, const QString& title, const QString& detail, double fontSize, double padding);

    // Makes the cell's accessory the companion button for `row`: the cell's own button when it has one,
    // else a new one. The row is set afresh on every call, so a reused cell never launches another row.
    static void SetCompanionAccessory(ui::TableViewCell* cell, int row, const Launch& launch);
    // A new companion button; a tap launches the row its accessibility identifier names.
    static ui::Button* CreateCompanionButton(const Launch& launch);
    // The tap: nothing without a row; a row that cannot be read, or a failed launch, is shown in an alert.
    static void OnCompanionTapped(const ui::Button* button, const Launch& launch);

    // Which units of an order a list holds; null: all of them.
    using OnList = std::function<bool(const service::ItemRecord& order, const service::UnitRecord& unit)>;
    // The first unit (in order) on the list whose indoor code equals `code`, both trimmed. None for a blank
    // code.
    static std::optional<int> FindUnitByCode(const service::ItemRecord& order, const QString& code,
                                             const OnList& onList = {});
    // The first unit with the server key `key`; none for a blank key.
    static std::optional<int> FindUnitByServerKey(const service::ItemRecord& order, const QString& key);

    // The hand-back of the companion on a list: sends `value` for the unit whose indoor code is `code`
    // (nothing when no unit has it, and nothing as Companion::StartSending says); on success tells the
    // technician, stores the value on that unit, found again by its server key, and calls `changed` while
    // `screen` still exists. The outcome is told, and the value stored, also after the technician has
    // left `screen`. Of two values handed back for one unit, the later one stays, whichever answer comes
    // last.
    static void LookupAndSubmit(ui::ViewController* screen, const std::shared_ptr<service::ItemRecord>& order,
                                const QString& code, const QString& value, const OnList& onList,
                                std::function<void()> changed);
};

}  // namespace acquisition
