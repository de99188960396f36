#pragma once

// A few of a technician's steps, for screen tests: a tap on a table row, a button or a bar button, and
// what a table row shows.
#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"

namespace testsupport {

// Taps what a finger at `point` of `widget` would hit.
inline void TapAt(QWidget* widget, const QPoint& point) {
    QWidget* target = widget->childAt(point);
    if (!target) target = widget;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(widget, point));
    PumpEvents();
}

// A tap on the left half of a table row.
inline bool TapTableRow(ui::TableView* table, const ui::IndexPath& path) {
    ui::TableViewCell* cell = table ? table->CellAt(path) : nullptr;
    if (!cell) return false;
    TapAt(cell, QPoint(60, int(cell->height() / 2)));
    return true;
}

inline bool TapControl(QAbstractButton* button) {
    if (!button || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    PumpEvents();
    return true;
}

inline bool TapControl(ui::Button* button) { return button && TapControl(button->Control()); }

inline QString RowDetail(ui::TableView* table, const ui::IndexPath& path) {
    ui::TableViewCell* cell = table ? table->CellAt(path) : nullptr;
    return cell ? cell->DetailTextLabel()->Text() : QStringLiteral("<no row>");
}

inline QString RowText(ui::TableView* table, const ui::IndexPath& path) {
    ui::TableViewCell* cell = table ? table->CellAt(path) : nullptr;
    return cell ? cell->TextLabel()->Text() : QStringLiteral("<no row>");
}

}  // namespace testsupport
