/*
 * Draws the on/off switch with a private checkable Qt button that always covers the fixed kWidth
 * by kHeight area. The Switch view owns this button and reads and sets its value through the
 * checked state. It reports only the button's clicked signal to its handler, and setChecked does
 * not emit clicked.
 */
#include "platform/ui/Switch.h"

#include <QAbstractButton>
#include <QPainter>

#include "platform/ui/Style.h"

namespace ui {

// A checkable Qt button painted as the phone's switch: a rounded track, green when on, and a white knob.
class SwitchControl : public QAbstractButton {
public:
    explicit SwitchControl(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A disabled switch is drawn at half opacity. When the switch is off and held down, the
        // track turns the selection colour.
        if (!isEnabled()) painter.setOpacity(0.5);
        const QRectF track(0.5, 0.5, Switch::kWidth - 1, Switch::kHeight - 1);
        const double radius = track.height() / 2;
        const QColor off = isDown() ? Style::SelectionColor() : QColor(Qt::white);
        painter.setPen(QPen(isChecked() ? Style::SwitchOnColor() : Style::SeparatorColor(), 1));
        painter.setBrush(isChecked() ? Style::SwitchOnColor() : off);
        painter.drawRoundedRect(track, radius, radius);

        const double knob = Switch::kHeight - 4;
        // The knob is 31 - 4 = 27 points across with a 2-point gap, so it sits at x 2 when off and
        // at 51 - 2 - 27 = 22 when on.
        const double x = isChecked() ? Switch::kWidth - 2 - knob : 2;
        painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, 2, knob, knob));
    }

    bool hitButton(const QPoint& pos) const override {
        return QRectF(0, 0, Switch::kWidth, Switch::kHeight).contains(pos);
    }
};

Switch::Switch(const QRectF& frame, View* superview)
    // The phone's switch keeps its own size whatever frame it is given.
    : View(QRectF(frame.topLeft(), QSizeF(kWidth, kHeight)), superview), control_(new SwitchControl(this)) {
    // The handler runs only on clicked, which setChecked does not emit, so SetOn stays silent.
    connect(control_, &QAbstractButton::clicked, this, [this] {
        if (changed_) changed_();
    });
    LayoutContent();
}

bool Switch::IsOn() const { return control_->isChecked(); }

void Switch::SetOn(bool on, bool /*animated*/) { control_->setChecked(on); }

void Switch::LayoutContent() { control_->setGeometry(0, 0, int(kWidth), int(kHeight)); }

}  // namespace ui
