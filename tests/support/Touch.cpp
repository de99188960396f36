/*
 * Implements the header's steps with QTest mouse and key events sent to the real widgets: the
 * inner editor of a field, a list's viewport, the calendar's day view. Each public step first
 * checks through Reachable, then pumps events once it has acted. Table helpers all go through
 * ShowRow, which scrolls the row in and fetches its cell.
 */
#include "support/Touch.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

#include "platform/ui/DatePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/Pump.h"

namespace testsupport {

namespace {

// False (and a test failure) when a technician could not reach `widget`.
bool Reachable(const QWidget* widget, const char* what) {
    if (!widget) {
        ADD_FAILURE() << "there is no " << what << " to use";
        return false;
    }
    // isVisible is also false when any ancestor is hidden. Disabled widgets pass this check.
    if (!widget->isVisible()) {
        ADD_FAILURE() << "the " << what << " is hidden";
        return false;
    }
    return true;
}

void Click(QWidget* widget, const QPoint& point) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point); }

// Taps into an editor, left of any text, so that it takes the keys.
void FocusEditor(QWidget* editor) { Click(editor, QPoint(5, std::max(1, editor->height() / 2))); }

// The first QLineEdit anywhere below the field; null field gives null, which Reachable reports.
QLineEdit* EditorOf(ui::TextField* field) { return field ? field->findChild<QLineEdit*>() : nullptr; }
QPlainTextEdit* EditorOf(ui::TextView* view) { return view ? view->findChild<QPlainTextEdit*>() : nullptr; }

template <typename Editor>
void TypeInto(Editor* editor, const QString& text) {
    if (!Reachable(editor, "text input")) return;
    FocusEditor(editor);
    for (const QChar c : text) {
        // ASCII goes as an ordinary key click; any other character is sent as text on an unknown
        // key.
        if (c.unicode() < 0x80) {
            QTest::keyClick(editor, c.toLatin1());
        } else {
            // A character without a key of its own, as an input method gives it.
            QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

template <typename Editor>
void ClearEditor(Editor* editor) {
    if (!Reachable(editor, "text input")) return;
    FocusEditor(editor);
    // Ctrl+A selects everything and one Backspace deletes the selection.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
}

}  // namespace

void TapAt(QWidget* widget, const QPoint& point) {
    if (!Reachable(widget, "view")) return;
    // childAt gives the deepest visible child under the point; the widget itself is used when
    // there is none, and the point is mapped into the target's coordinates.
    QWidget* target = widget->childAt(point);
    if (!target) target = widget;
    Click(target, target->mapFrom(widget, point));
    PumpEvents();
}

void Tap(ui::View* view) {
    if (!Reachable(view, "view")) return;
    // A 200×44 view is tapped at (99,21), QRect's center.
    TapAt(view, view->rect().center());
}

ui::TableViewCell* ShowRow(ui::TableView* table, const ui::IndexPath& indexPath) {
    if (!Reachable(table, "table")) return nullptr;
    // The one place that brings a row into sight, so that it follows the table's own scrolling.
    table->ScrollToRow(indexPath, ui::TableView::ScrollPosition::None, false);
    PumpEvents(1);
    ui::TableViewCell* cell = table->CellAt(indexPath);
    // A null cell is reported with its row and section.
    if (!cell) ADD_FAILURE() << "the table has no row " << indexPath.row << " in section " << indexPath.section;
    return cell;
}

void TapRow(ui::TableView* table, const ui::IndexPath& indexPath) {
    ui::TableViewCell* cell = ShowRow(table, indexPath);
    if (!cell) return;
    // x is a third of the width but at most 100: a 390-wide cell is tapped at 100, a 240-wide one
    // at 80.
    TapAt(cell, QPoint(std::min(100, cell->width() / 3), cell->height() / 2));
}

QString RowText(ui::TableView* table, const ui::IndexPath& indexPath) {
    // A row at or past the section's count gives "<no row>" without a test failure; only rows
    // within it go through ShowRow.
    ui::TableViewCell* cell = table && indexPath.row < table->NumberOfRowsInSection(indexPath.section)
                                  ? ShowRow(table, indexPath)
                                  : nullptr;
    return cell ? cell->TextLabel()->Text() : QStringLiteral("<no row>");
}

QString RowDetailText(ui::TableView* table, const ui::IndexPath& indexPath) {
    ui::TableViewCell* cell = table && indexPath.row < table->NumberOfRowsInSection(indexPath.section)
                                  ? ShowRow(table, indexPath)
                                  : nullptr;
    return cell ? cell->DetailTextLabel()->Text() : QStringLiteral("<no row>");
}

void TapBarButton(ui::NavigationController* navigation, BarButton which) {
    if (!navigation) {
        ADD_FAILURE() << "there is no navigation bar";
        return;
    }
    ui::NavigationBar* bar = navigation->Bar();
    // Back and Left are matched; anything else is the right button.
    QAbstractButton* button = which == BarButton::Back   ? bar->BackButton()
                              : which == BarButton::Left ? bar->LeftButton()
                                                         : bar->RightButton();
    if (!Reachable(button, which == BarButton::Back ? "back button" : "bar button")) return;
    // The click goes straight to the button, without hit-testing what lies over it.
    Click(button, button->rect().center());
    PumpEvents();
}

void Type(ui::TextField* field, const QString& text) {
    TypeInto(EditorOf(field), text);
    PumpEvents();
}

void Type(ui::TextView* view, const QString& text) {
    TypeInto(EditorOf(view), text);
    PumpEvents();
}

void ClearText(ui::TextField* field) {
    ClearEditor(EditorOf(field));
    PumpEvents();
}

void ClearText(ui::TextView* view) {
    ClearEditor(EditorOf(view));
    PumpEvents();
}

void ReplaceText(ui::TextField* field, const QString& text) {
    ClearText(field);
    // An empty text only clears.
    if (!text.isEmpty()) Type(field, text);
}

void Paste(ui::TextField* field, const QString& text) {
    QLineEdit* editor = EditorOf(field);
    if (!Reachable(editor, "text input")) return;
    FocusEditor(editor);
    QGuiApplication::clipboard()->setText(text);
    // The cursor moves to the end without selecting, so the paste is added after any existing
    // text.
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    PumpEvents();
}

void ReplaceText(ui::TextView* view, const QString& text) {
    ClearText(view);
    if (!text.isEmpty()) Type(view, text);
}

void PickRow(ui::PickerView* picker, int row, int component) {
    if (!Reachable(picker, "picker")) return;
    QListWidget* list = picker->ComponentList(component);
    // A missing component or a row outside 0 to count-1 is a failure before any click.
    if (!list || row < 0 || row >= list->count()) {
        ADD_FAILURE() << "the picker has no row " << row << " in component " << component;
        return;
    }
    list->scrollToItem(list->item(row));
    // Scrolled first so the item's rect lies in the viewport, which is the widget that receives
    // the click.
    Click(list->viewport(), list->visualItemRect(list->item(row)).center());
    PumpEvents();
}

void PickDate(ui::DatePicker* picker, const QDate& day) {
    if (!Reachable(picker, "date picker")) return;
    QCalendarWidget* calendar = picker->Calendar();
    // Found by the object name Qt gives the calendar's day table.
    auto* days = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    if (!days) {
        ADD_FAILURE() << "the date picker shows no days";
        return;
    }
    // A week at a time while it is far, then a day at a time, as a thumb on the keys would.
    for (int step = 0; step < 5000; ++step) {
        const QDate shown = calendar->selectedDate();
        const qint64 distance = shown.daysTo(day);
        if (distance == 0) {
            PumpEvents();
            return;
        }
        const Qt::Key key = distance >= 7 ? Qt::Key_Down : distance <= -7 ? Qt::Key_Up : distance > 0 ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(days, key);
        // An unchanged day after a key means a limit stopped it, so it stops trying.
        if (calendar->selectedDate() == shown) break;
    }
    // Reached after a limit or after 5000 keys without arriving.
    ADD_FAILURE() << "the date picker did not reach " << day.toString(Qt::ISODate).toStdString() << "; it shows "
                  << calendar->selectedDate().toString(Qt::ISODate).toStdString();
}

void Toggle(ui::Switch* toggle) {
    if (!Reachable(toggle, "switch")) return;
    // The click goes to the switch's inner control at its center.
    Click(toggle->Control(), toggle->Control()->rect().center());
    PumpEvents();
}

}  // namespace testsupport
