#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include "platform/ui/View.h"

class QPainter;

namespace ui {

// Read-only text in a frame, painted by the view itself: one line cut with "..." at the end, a fixed
// number of lines, or as many word-wrapped lines as the text needs. The text block is centred
// vertically, as on the phone. Labels let taps through to the view below.
class Label : public View {
    Q_OBJECT
public:
    enum class Alignment { Left, Center, Right };

    explicit Label(const QRectF& frame = QRectF(), View* superview = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);
    void SetFontSize(double pointSize, bool bold = false);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& color);
    Alignment TextAlignment() const { return alignment_; }
    void SetTextAlignment(Alignment alignment);
    // 1 (the default): one line, cut with "..."; 0: unlimited, word-wrapped; n: at most n lines.
    int Lines() const { return lines_; }
    void SetLines(int lines);

    // The size the text needs within `width` (no limit when width <= 0), whole points.
    static QSizeF MeasureText(const QString& text, const QFont& font, double width, int lines = 0);
    QSizeF SizeThatFits(const QSizeF& size) const;

    // `font` at the largest whole size, down to `minimumSize`, at which `text` fits on one line of
    // `width`; at `minimumSize` when none does. Never larger than `font`.
    static QFont FittingFont(const QString& text, const QFont& font, double width, double minimumSize);

    // Paints text the way a label does, into `rect`: no more lines than `lines` (0: no limit) nor than
    // fit in the rectangle's height, the last one cut with "...". Buttons draw their titles with it.
    static void DrawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, Alignment alignment, int lines);
    // What DrawText shows of `text` in a rectangle of `size`: its lines joined by line feeds.
    static QString ShownText(const QString& text, const QFont& font, const QSizeF& size, int lines);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    QColor textColor_ = Qt::black;
    Alignment alignment_ = Alignment::Left;
    int lines_ = 1;
};

}  // namespace ui
