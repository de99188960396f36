#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui {

// How a text input (field or text view) takes and gives up the keys, as the phone's responder does:
// editing begins and ends with the delegate's say, whether code or the user's taps ask for it. The
// input does its own work when editing began or ended. The delegate is held for each call, since it
// may let go of itself.
template <typename Input, typename Delegate>
class InputResponder {
public:
    InputResponder(Input* input, QWidget* editor, const std::shared_ptr<Delegate>& delegate,
                   std::function<void()> began, std::function<void()> ended)
        : input_(input), editor_(editor), delegate_(delegate), began_(std::move(began)), ended_(std::move(ended)) {}

    bool IsEditing() const { return editing_; }

    // Code asks for the keys; an input that is not `available` (disabled, off screen, read only) cannot
    // take them.
    bool Become(bool available) {
        if (editing_) return true;
        if (!available) return false;
        if (auto delegate = delegate_; delegate && !delegate->ShouldBeginEditing(input_)) return false;
        begunByCode_ = true;
        editor_->setFocus(Qt::OtherFocusReason);
        begunByCode_ = false;
        if (editing_) return true;
        // Another input kept the keys (its delegate would not let them go).
        if (editor_->window()->isActiveWindow()) return false;
        // In a window that is not active the focus follows once it is; the input edits from now on.
        Begin();
        return true;
    }

    // Code gives the keys up.
    bool Resign() {
        if (!editing_) return true;
        if (auto delegate = delegate_; delegate && !delegate->ShouldEndEditing(input_)) return false;
        endedByCode_ = true;
        editor_->clearFocus();
        endedByCode_ = false;
        if (editing_) End();
        return true;
    }

    // The editor got the keys.
    void FocusIn() {
        if (editing_) return;  // the window came back, or Become began already
        if (!begunByCode_) {
            if (auto delegate = delegate_; delegate && !delegate->ShouldBeginEditing(input_)) {
                editor_->clearFocus();
                return;
            }
        }
        Begin();
    }

    // The editor lost the keys.
    void FocusOut(Qt::FocusReason reason) {
        if (!editing_) return;
        // Another window or a context menu took the keys for a while: still the responder.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        // An input leaving the screen or disabled ends editing without a say.
        if (!endedByCode_ && editor_->isVisible() && editor_->isEnabled()) {
            // A tap on something that takes no typing (a button, a row, an alert) leaves the keyboard
            // where it is, as on the phone: only another input or the code takes it away.
            const QWidget* next = QApplication::focusWidget();
            const bool tapElsewhere =
                reason == Qt::MouseFocusReason && next && !next->testAttribute(Qt::WA_InputMethodEnabled);
            auto delegate = delegate_;
            if (tapElsewhere || (delegate && !delegate->ShouldEndEditing(input_))) {
                editor_->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        End();
    }

    // The input goes away and tells nobody.
    void Forget() { editing_ = false; }

private:
    void Begin() {
        editing_ = true;
        began_();
    }
    void End() {
        editing_ = false;
        ended_();
    }

    Input* input_;
    QWidget* editor_;
    const std::shared_ptr<Delegate>& delegate_;  // the input's own, replaceable at any time
    std::function<void()> began_;
    std::function<void()> ended_;
    bool editing_ = false;
    bool begunByCode_ = false;
    bool endedByCode_ = false;
};

}  // namespace ui
