#include "support/Alerts.h"

#include <gtest/gtest.h>

#include <QTest>

#include "support/Pump.h"

namespace testsupport {

namespace {

template <typename T>
T* FrontMost() {
    const QList<T*> shown = T::Visible();
    return shown.isEmpty() ? nullptr : shown.last();
}

QString TextOf(const ui::AlertBase* prompt) {
    return prompt ? prompt->Title() + QLatin1Char('\n') + prompt->Message() : QString();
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
}

}  // namespace

ui::AlertView* VisibleAlert() { return FrontMost<ui::AlertView>(); }

QString AlertText() { return TextOf(VisibleAlert()); }

void TapAlertButton(int index) { Tap(VisibleAlert(), index, "alert"); }

bool WaitForAlert(int timeoutMs) {
    return PumpUntil([] { return VisibleAlert() != nullptr; }, QStringLiteral("an alert"), timeoutMs);
}

ui::ActionSheet* VisibleActionSheet() { return FrontMost<ui::ActionSheet>(); }

QString ActionSheetText() { return TextOf(VisibleActionSheet()); }

void TapActionSheetButton(int index) { Tap(VisibleActionSheet(), index, "action sheet"); }

bool WaitForActionSheet(int timeoutMs) {
    return PumpUntil([] { return VisibleActionSheet() != nullptr; }, QStringLiteral("an action sheet"), timeoutMs);
}

}  // namespace testsupport
