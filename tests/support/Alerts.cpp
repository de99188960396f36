/*
 * Finds the front-most alert or action sheet, reads its text and buttons, and drives it as a user
 * would: by a click on a button or by a key pressed on its window. Both kinds share the private
 * helpers through ui::AlertBase, so a missing prompt or button is reported the same way as a test
 * failure, never as a crash. After each tap or key, pending events are pumped, so the work the
 * button starts has run before the caller checks the result.
 */
#include "support/Alerts.h"

#include <gtest/gtest.h>

#include <QTest>

#include "support/Pump.h"

namespace testsupport {

namespace {

// The last entry of T::Visible() is taken as the one in front; an empty list gives null.
template <typename T>
T* FrontMost() {
    const QList<T*> shown = T::Visible();
    return shown.isEmpty() ? nullptr : shown.last();
}

QString TextOf(const ui::AlertBase* prompt) {
    // For example, title "Saved" and message "Done" give "Saved\nDone"; with no prompt the result
    // is an empty string rather than a lone newline.
    return prompt ? AlertTextOf(prompt->Title(), prompt->Message()) : QString();
}

void Tap(ui::AlertBase* prompt, int index, const char* kind) {
    if (!prompt) {
        ADD_FAILURE() << "no " << kind << " is shown to tap button " << index << " of";
        return;
    }
    QAbstractButton* button = prompt->ButtonAt(index);
    if (!button) {
        ADD_FAILURE() << "the " << kind << " \"" << TextOf(prompt).toStdString() << "\" has no button " << index
                      << " (it has " << prompt->ButtonCount() << ")";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The click only queues the button's work; pumping runs it before the test goes on.
    PumpEvents();
}

QStringList TitlesOf(const ui::AlertBase* prompt) {
    QStringList titles;
    // The prompt is checked in the loop condition, so a null prompt gives an empty list.
    for (int i = 0; prompt && i < prompt->ButtonCount(); ++i) titles.append(prompt->ButtonTitle(i));
    return titles;
}

void TapTitled(ui::AlertBase* prompt, const QString& title, const char* kind) {
    // With no prompt the list is empty, so the index is -1; the check below is skipped, and Tap
    // reports that no prompt is shown.
    const int index = int(TitlesOf(prompt).indexOf(title));
    if (prompt && index < 0) {
        ADD_FAILURE() << "the " << kind << " \"" << TextOf(prompt).toStdString() << "\" has no button \""
                      << title.toStdString() << "\"";
        return;
    }
    Tap(prompt, index, kind);
}

}  // namespace

ui::AlertView* VisibleAlert() { return FrontMost<ui::AlertView>(); }

QString AlertText() { return TextOf(VisibleAlert()); }

QString AlertTitle() {
    const ui::AlertView* alert = VisibleAlert();
    if (!alert) ADD_FAILURE() << "no alert is shown to read the title of";
    return alert ? alert->Title() : QString();
}

QString AlertMessage() {
    const ui::AlertView* alert = VisibleAlert();
    if (!alert) ADD_FAILURE() << "no alert is shown to read the message of";
    return alert ? alert->Message() : QString();
}

QString AlertTextOf(const QString& title, const QString& message) { return title + QLatin1Char('\n') + message; }

QStringList AlertButtonTitles() { return TitlesOf(VisibleAlert()); }

void TapAlertButton(int index) { Tap(VisibleAlert(), index, "alert"); }

void TapAlertButton(const QString& title) { TapTitled(VisibleAlert(), title, "alert"); }

bool WaitForAlert(int timeoutMs) {
    return PumpUntil([] { return VisibleAlert() != nullptr; }, QStringLiteral("an alert"), timeoutMs);
}

ui::ActionSheet* VisibleActionSheet() { return FrontMost<ui::ActionSheet>(); }

QString ActionSheetText() { return TextOf(VisibleActionSheet()); }

QStringList ActionSheetButtonTitles() { return TitlesOf(VisibleActionSheet()); }

void TapActionSheetButton(int index) { Tap(VisibleActionSheet(), index, "action sheet"); }

void TapActionSheetButton(const QString& title) { TapTitled(VisibleActionSheet(), title, "action sheet"); }

bool WaitForActionSheet(int timeoutMs) {
    return PumpUntil([] { return VisibleActionSheet() != nullptr; }, QStringLiteral("an action sheet"), timeoutMs);
}

int PressKeyOnPrompt(Qt::Key key) {
    ui::AlertBase* prompt = VisibleAlert();
    // An alert wins when both kinds are shown.
    if (!prompt) prompt = VisibleActionSheet();
    // The key is sent to the overlay's window, so a prompt without an overlay counts as not shown.
    if (!prompt || !prompt->Overlay()) {
        ADD_FAILURE() << "no alert or action sheet is shown to press key " << key << " on";
        return -1;
    }
    // Stays -1 unless one of the buttons reports a click during the key press and the pump that
    // follows it.
    int answered = -1;
    // Gone with this function, so no connection outlives it.
    QObject listener;
    for (int i = 0; i < prompt->ButtonCount(); ++i) {
        // `listener` is the context object, so each connection is dropped when it is destroyed at
        // return.
        QObject::connect(prompt->ButtonAt(i), &QAbstractButton::clicked, &listener, [&answered, i] { answered = i; });
    }
    QTest::keyClick(prompt->Overlay()->window()->windowHandle(), key);
    PumpEvents();
    return answered;
}

}  // namespace testsupport
