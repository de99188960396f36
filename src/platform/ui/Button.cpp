/*
 * Draws a button from per-state looks and turns a Qt button's clicks into the owner's handlers.
 * ButtonControl fills the frame and takes the presses. On each paint it calls Button::Paint, which
 * reads the state from the control's enabled and down flags, places image and title with Place,
 * then fades or dims them. Setters change a stored Look or layout value and ask the control to
 * repaint, while getters fall back to the Normal state's value where a state has none.
 */
#include "platform/ui/Button.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Style.h"

namespace ui {

// The Qt button inside: takes the presses, and lets its owner paint the look of the current state.
class ButtonControl : public QAbstractButton {
public:
    // The owner is also the Qt parent, which deletes the control together with the button.
    explicit ButtonControl(Button* owner) : QAbstractButton(owner), owner_(owner) {
        // Reachable by Tab, but a tap does not take the keyboard from a text input, as on the phone.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_->Paint(painter);
    }

private:
    Button* owner_;
};

namespace {
// Painter opacities: a pressed button with no Highlighted look of its own is drawn at half
// strength, and a disabled System button without a Disabled look is drawn at 0.4.
constexpr double kFadedHighlighted = 0.5;
constexpr double kFadedDisabled = 0.4;
}  // namespace

Button::Button(const QRectF& frame, View* superview) : Button(Type::Custom, frame, superview) {}

Button::Button(Type type, const QRectF& frame, View* superview)
    : View(frame, superview),
      type_(type),
      font_(Style::Font(15)),
      minimumFontSize_(Style::kMinimumFontSize),
      control_(new ButtonControl(this)) {
    // Qt emits clicked only on a release inside an enabled control, which gives the
    // touch-up-inside rule.
    connect(control_, &QAbstractButton::clicked, this, [this] { Clicked(); });
    LayoutContent();
}

QString Button::Title(State state) const {
    const QString& own = LookOf(state).title;
    // A null title means none of the state's own; an empty but non-null title counts as its own
    // and hides the Normal title.
    return own.isNull() ? LookOf(State::Normal).title : own;
}

void Button::SetTitle(const QString& title, State state) {
    LookOf(state).title = title;
    update();
    control_->update();
}

QColor Button::TitleColor(State state) const {
    const QColor& own = LookOf(state).titleColor;
    if (own.isValid()) return own;
    const QColor& normal = LookOf(State::Normal).titleColor;
    if (normal.isValid()) return normal;
    // Example: with no colours set, a System button's Highlighted title takes the tint colour and
    // a Custom button's title is white.
    return type_ == Type::System ? Style::TintColor() : QColor(Qt::white);
}

void Button::SetTitleColor(const QColor& color, State state) {
    LookOf(state).titleColor = color;
    control_->update();
}

QImage Button::BackgroundImage(State state) const {
    const QImage& own = LookOf(state).background;
    return own.isNull() ? LookOf(State::Normal).background : own;
}

void Button::SetBackgroundImage(const QImage& image, State state) {
    LookOf(state).background = image;
    control_->update();
}

QImage Button::Image(State state) const {
    const QImage& own = LookOf(state).image;
    return own.isNull() ? LookOf(State::Normal).image : own;
}

void Button::SetImage(const QImage& image, State state) {
    LookOf(state).image = image;
    control_->update();
}

Button::State Button::CurrentState() const {
    // Disabled is checked before pressed, so a control disabled while held down paints as
    // Disabled.
    if (!control_->isEnabled()) return State::Disabled;
    if (control_->isDown()) return State::Highlighted;
    return State::Normal;
}

void Button::SetFont(const QFont& font) {
    font_ = font;
    control_->update();
}

void Button::SetFontSize(double pointSize, bool bold) { SetFont(Style::Font(pointSize, bold)); }

void Button::SetTitleLines(int lines) {
    titleLines_ = std::max(0, lines);
    control_->update();
}

void Button::SetAdjustsFontSizeToFitWidth(bool adjusts) {
    fitsWidth_ = adjusts;
    control_->update();
}

void Button::SetMinimumFontSize(double pointSize) {
    minimumFontSize_ = pointSize;
    control_->update();
}

void Button::SetContentEdgeInsets(const QMarginsF& insets) {
    insets_ = insets;
    control_->update();
}

QString Button::ShownTitle() const {
    const Content content = Place(CurrentState());
    return Label::ShownText(content.title, content.font, content.titleRect.size(), titleLines_);
}

void Button::SetContentHorizontalAlignment(Alignment alignment) {
    contentAlignment_ = alignment;
    control_->update();
}

bool Button::IsEnabled() const { return control_->isEnabled(); }

void Button::SetEnabled(bool enabled) { control_->setEnabled(enabled); }

void Button::AddTouchUpInside(std::function<void()> handler) {
    if (handler) handlers_.append(std::move(handler));
}

void Button::LayoutContent() { control_->setGeometry(rect()); }

bool Button::HasOwnLook(State state) const {
    const Look& look = LookOf(state);
    // Any one value set for the state counts, so a button with only a Highlighted title colour is
    // not faded when pressed.
    return !look.title.isNull() || look.titleColor.isValid() || !look.background.isNull() || !look.image.isNull();
}

bool Button::Dimmed(State state) const {
    // A custom button's own pictures for the state say how it looks then (a busy look, say).
    if (state != State::Disabled || type_ != Type::Custom) return false;
    const Look& own = LookOf(state);
    if (!own.background.isNull() || !own.image.isNull()) return false;
    return !BackgroundImage(state).isNull() || !Image(state).isNull();
}

Button::Content Button::Place(State state) const {
    Content content;
    const QRectF bounds = QRectF(control_->rect()).marginsRemoved(insets_);
    // Image and title side by side, placed together; an image larger than the button is scaled down.
    content.image = Image(state);
    QSizeF imageSize = content.image.isNull() ? QSizeF() : content.image.deviceIndependentSize();
    if (imageSize.width() > bounds.width() || imageSize.height() > bounds.height()) {
        imageSize.scale(bounds.size(), Qt::KeepAspectRatio);
    }
    content.title = Title(state);
    // The title gets the width the image leaves: bounds 100 wide with a 30-wide image leave 70.
    const double titleRoom = std::max(0.0, bounds.width() - imageSize.width());
    content.font = fitsWidth_ ? Label::FittingFont(content.title, font_, titleRoom, minimumFontSize_) : font_;
    const double titleWidth =
        content.title.isEmpty()
            ? 0
            : std::min(titleRoom, Label::MeasureText(content.title, content.font, titleRoom, titleLines_).width());
    const double spare = bounds.width() - imageSize.width() - titleWidth;
    // Example: bounds starting at 10 and 100 wide, image 30, title 40: spare is 30, so content
    // starts at 10 for Left, 40 for Right and 25 for Center, and the title begins 30 after that.
    const double left = bounds.left() + (contentAlignment_ == Alignment::Left    ? 0
                                         : contentAlignment_ == Alignment::Right ? spare
                                                                                 : spare / 2);
    content.imageRect = QRectF(QPointF(left, bounds.top() + (bounds.height() - imageSize.height()) / 2), imageSize);
    content.titleRect = QRectF(left + imageSize.width(), bounds.top(), titleWidth, bounds.height());
    return content;
}

void Button::Paint(QPainter& painter) const {
    const State state = CurrentState();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (state == State::Highlighted && !HasOwnLook(state)) painter.setOpacity(kFadedHighlighted);
    // A custom button is dimmed instead: faded over the screen behind, its title would not read.
    if (state == State::Disabled && !HasOwnLook(state) && type_ == Type::System) painter.setOpacity(kFadedDisabled);
    const bool dimmed = Dimmed(state);
    // Dimmed at the size drawn: a photograph's file may be far larger than its button.
    const auto look = [&](const QImage& image, const QSizeF& size) {
        if (!dimmed) return image;
        // Example: a large photo drawn into a 40 by 40 rect at pixel ratio 2 is scaled to 80 by 80
        // pixels before Style::DisabledImage sees it.
        const QSize pixels = (size * control_->devicePixelRatioF()).toSize();
        return Style::DisabledImage(image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };

    const QRectF bounds = control_->rect();
    const QImage background = BackgroundImage(state);
    if (!background.isNull()) painter.drawImage(bounds, look(background, bounds.size()));
    const Content content = Place(state);
    if (!content.image.isNull()) painter.drawImage(content.imageRect, look(content.image, content.imageRect.size()));
    // Only a title colour set for this state itself is kept when dimmed; a colour that comes from
    // Normal or the type default gives way to the disabled title colour.
    const bool ownColor = LookOf(state).titleColor.isValid();
    Label::DrawText(painter, content.titleRect, content.title, content.font,
                    dimmed && !ownColor ? Style::DisabledTitleColor() : TitleColor(state), contentAlignment_,
                    titleLines_);
}

void Button::Clicked() {
    // Copies: a handler may add handlers or release the screen that holds this button.
    const auto handlers = handlers_;
    // If a handler deletes the button, the guard turns null and the remaining handlers are
    // skipped.
    const QPointer<Button> self(this);
    for (const auto& handler : handlers) {
        handler();
        if (!self) return;
    }
}

}  // namespace ui
