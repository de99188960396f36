#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class QAbstractButton;
class QPainter;

namespace ui {

class ButtonControl;

// A button with a look per control state: title, title colour, background image (stretched over the
// frame) and image (left of the title, the two centred together unless aligned otherwise). A state
// without a value of its own uses the Normal state's, shown faded when the state has no look of its own
// at all, so a press and a disabled button still show; a disabled custom button without pictures of its
// own for that state shows them dimmed, with a title that reads on them. Handlers run when a press is
// released inside the button; a disabled button ignores taps.
class Button : public View {
    Q_OBJECT
public:
    // Custom has no look of its own (white titles); System has tinted titles and no background.
    enum class Type { Custom, System };
    enum class State { Normal, Highlighted, Disabled };
    using Alignment = Label::Alignment;

    explicit Button(const QRectF& frame = QRectF(), View* superview = nullptr);
    explicit Button(Type type, const QRectF& frame = QRectF(), View* superview = nullptr);

    Type ButtonType() const { return type_; }

    QString Title(State state) const;
    void SetTitle(const QString& title, State state);
    QColor TitleColor(State state) const;
    void SetTitleColor(const QColor& color, State state);
    QImage BackgroundImage(State state) const;
    void SetBackgroundImage(const QImage& image, State state);
    QImage Image(State state) const;
    void SetImage(const QImage& image, State state);

    // The state shown now and its title.
    State CurrentState() const;
    QString CurrentTitle() const { return Title(CurrentState()); }

    QFont Font() const { return font_; }
    void SetFont(const QFont& font);
    void SetFontSize(double pointSize, bool bold = false);
    // 1 (the default): one line, cut with "..."; 0: word-wrapped over as many lines as fit.
    int TitleLines() const { return titleLines_; }
    void SetTitleLines(int lines);
    // A title too wide for the button is shown smaller, down to the minimum font size (the layer's
    // readable floor unless set), before it is cut.
    bool AdjustsFontSizeToFitWidth() const { return fitsWidth_; }
    void SetAdjustsFontSizeToFitWidth(bool adjusts);
    double MinimumFontSize() const { return minimumFontSize_; }
    void SetMinimumFontSize(double pointSize);
    // Room kept free between the frame and its image and title, in every state.
    QMarginsF ContentEdgeInsets() const { return insets_; }
    void SetContentEdgeInsets(const QMarginsF& insets);
    // The current title as it is drawn: in a smaller font where it is fitted, cut with "..." where it
    // does not fit.
    QString ShownTitle() const;
    // Where image and title sit across the button, in every state; Center by default.
    Alignment ContentHorizontalAlignment() const { return contentAlignment_; }
    void SetContentHorizontalAlignment(Alignment alignment);

    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    void AddTouchUpInside(std::function<void()> handler);

    // The Qt button inside, for a test that clicks it as a technician would.
    QAbstractButton* Control() const { return control_; }

protected:
    void LayoutContent() override;

private:
    friend class ButtonControl;

    struct Look {
        QString title;
        QColor titleColor;
        QImage background;
        QImage image;
    };

    const Look& LookOf(State state) const { return looks_[static_cast<size_t>(state)]; }
    Look& LookOf(State state) { return looks_[static_cast<size_t>(state)]; }
    // Image and title of a state as they are placed in the button.
    struct Content {
        QImage image;
        QRectF imageRect;
        QString title;
        QFont font;
        QRectF titleRect;
    };

    bool HasOwnLook(State state) const;
    bool Dimmed(State state) const;
    Content Place(State state) const;
    void Paint(QPainter& painter) const;
    void Clicked();

    Type type_;
    std::array<Look, 3> looks_;
    QFont font_;
    int titleLines_ = 1;
    bool fitsWidth_ = false;
    double minimumFontSize_;
    QMarginsF insets_;
    Alignment contentAlignment_ = Alignment::Center;
    QAbstractButton* control_;
    QList<std::function<void()>> handlers_;
};

}  // namespace ui
