#pragma once

#include <QApplication>
#include <QWidget>
#include <memory>

namespace ui {

// How a text input (field or text view) answers the keys coming and going, as the phone's responder
// does; the delegate is held for the call, since it may let go of itself.

// An input given the keys may begin editing unless its delegate says no; code that began editing
// already decided.
template <typename Input, typename Delegate>
bool MayBeginEditing(Input* input, std::shared_ptr<Delegate> delegate, bool begunByCode) {
    return begunByCode || !delegate || delegate->ShouldBeginEditing(input);
}

enum class FocusLoss {
    Keep,    // another window or a context menu took the keys for a while: still the responder
    Return,  // the keys go back to the input: it stays the responder
    End,     // editing ends
};

// What an editing input does when its editor lost the keys for `reason`.
template <typename Input, typename Delegate>
FocusLoss OnFocusLoss(Input* input, const QWidget* editor, std::shared_ptr<Delegate> delegate, bool endedByCode,
                      Qt::FocusReason reason) {
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return FocusLoss::Keep;
    // An input leaving the screen or disabled ends editing without a say.
    if (endedByCode || !editor->isVisible() || !editor->isEnabled()) return FocusLoss::End;
    // A tap on something that takes no typing (a button, a row, an alert) leaves the keyboard where it
    // is, as on the phone: only another input or the code takes it away.
    const QWidget* next = QApplication::focusWidget();
    if (reason == Qt::MouseFocusReason && next && !next->testAttribute(Qt::WA_InputMethodEnabled)) {
        return FocusLoss::Return;
    }
    if (delegate && !delegate->ShouldEndEditing(input)) return FocusLoss::Return;
    return FocusLoss::End;
}

}  // namespace ui
