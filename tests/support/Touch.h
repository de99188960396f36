#pragma once
// What a technician does with the screen: tap a view, a table row or a bar button; type into and clear a
// field or a text view; pick a picker row or a day; toggle a switch. Every step goes through the same
// mouse and key events a finger and a keyboard would send, so the screens' handlers and text delegates
// run as they do in use. A step on a hidden or missing control is a test failure, not a silent no-op.
// Each step then runs the work it starts on the main thread (PumpEvents), as the app reacts to a finger:
// a pushed screen, an alert, a field's check are there when the step returns. What waits on the
// network or a timer still needs PumpUntil (or WaitForRequests, WaitForAlert).

#include <QDate>
#include <QPoint>
#include <QString>

#include "platform/ui/TableView.h"

class QWidget;

namespace ui {
class DatePicker;
class NavigationController;
class PickerView;
class Switch;
class TextField;
class TextView;
class View;
}  // namespace ui

namespace testsupport {

// Taps the middle of `view` (a button, a cell, any view): the front-most widget there gets the touch.
void Tap(ui::View* view);
// Taps what a finger at `point` of `widget` would hit.
void TapAt(QWidget* widget, const QPoint& point);

// Scrolls the row into sight and returns its cell; null (and a test failure) when there is no such row.
ui::TableViewCell* ShowRow(ui::TableView* table, const ui::IndexPath& indexPath);
// Scrolls the row into sight and taps its left part, away from the row's accessory.
void TapRow(ui::TableView* table, const ui::IndexPath& indexPath);
inline void TapRow(ui::TableView* table, int row) { TapRow(table, ui::IndexPath{0, row}); }
// A row's text and detail text as shown (scrolled into sight); "<no row>" when there is none.
QString RowText(ui::TableView* table, const ui::IndexPath& indexPath);
QString RowDetailText(ui::TableView* table, const ui::IndexPath& indexPath);
inline QString RowText(ui::TableView* table, int row) { return RowText(table, ui::IndexPath{0, row}); }
inline QString RowDetailText(ui::TableView* table, int row) { return RowDetailText(table, ui::IndexPath{0, row}); }

// The navigation bar's buttons: back, and the left and right items of the top screen's navigation item.
enum class BarButton { Back, Left, Right };
void TapBarButton(ui::NavigationController* navigation, BarButton which);

// Taps into the field (it becomes the first responder) and types `text` key by key.
void Type(ui::TextField* field, const QString& text);
void Type(ui::TextView* view, const QString& text);
// Taps into the field, selects everything and deletes it, as one edit.
void ClearText(ui::TextField* field);
void ClearText(ui::TextView* view);
// Clears, then types.
void ReplaceText(ui::TextField* field, const QString& text);
// Pastes `text` from the clipboard at the cursor, as one edit.
void Paste(ui::TextField* field, const QString& text);
void ReplaceText(ui::TextView* view, const QString& text);

// Taps row `row` of a picker's component (scrolled into sight first).
void PickRow(ui::PickerView* picker, int row, int component = 0);
// Moves the date picker's day with the keys to `day`; a test failure when a limit stops it first.
void PickDate(ui::DatePicker* picker, const QDate& day);
// Taps the switch once.
void Toggle(ui::Switch* toggle);

}  // namespace testsupport
