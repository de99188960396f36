#pragma once

#include <functional>

#include "platform/ui/View.h"

class QAbstractButton;

namespace ui {

class SwitchControl;

// An on/off switch of the phone's size (51 x 31 points, drawn at the frame's top left). The handler
// hears only of changes the user makes; setting the value from code is silent.
class Switch : public View {
    Q_OBJECT
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

    explicit Switch(const QRectF& frame = QRectF(), View* superview = nullptr);

    bool IsOn() const;
    // Not animated here: the switch shows the new value at once.
    void SetOn(bool on, bool animated = false);
    void SetValueChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // The Qt button inside, for a test that clicks it as a technician would.
    QAbstractButton* Control() const { return control_; }

protected:
    void LayoutContent() override;

private:
    QAbstractButton* control_;
    std::function<void()> changed_;
};

}  // namespace ui
