/*
 * Breaks, measures and paints label text. BreakLines lays the text out with QTextLayout into lines
 * with trailing spaces removed, each carrying its measured width. LinesIn caps the number of lines
 * by the rectangle's height. DrawText, ShownText, MeasureText and FittingFont all build on these
 * lines, so painting, measuring and reporting the shown text agree. The Label's setters only store
 * a value and ask for a repaint, and paintEvent hands everything to DrawText.
 */
#include "platform/ui/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/ui/Style.h"

namespace ui {

namespace {

// Wide enough for any line when no width limits the text.
constexpr double kUnbounded = 1e6;

// One laid-out line: its text without trailing spaces, and that text's horizontal advance in the
// font, used for alignment and for measuring.
struct TextLine {
    QString text;
    double width;
};

QString TrimEnd(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// Breaks the text into lines within `width` (no limit when <= 0), at word boundaries where it can and
// anywhere in a word too long for a line. With `maxLines` > 0 the last line takes the rest of the
// text, cut with "..." when it does not fit.
QList<TextLine> BreakLines(const QString& text, const QFont& font, double width, int maxLines) {
    QList<TextLine> result;
    if (text.isEmpty()) return result;
    const QFontMetricsF metrics(font);
    const bool bounded = width > 0;
    QString prepared = text;
    // Line feeds become QChar::LineSeparator, the character at which QTextLayout starts a new
    // line, so hard breaks survive the layout.
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(bounded ? width : kUnbounded);
        // The last allowed line comes when the result holds maxLines - 1 lines. For example, with
        // maxLines 2 it is the second line. With maxLines 0 there is no such line.
        const bool lastAllowed = maxLines > 0 && result.size() == maxLines - 1;
        const bool moreFollows = line.textStart() + line.textLength() < prepared.size();
        if (lastAllowed && moreFollows) {
            // Everything from this line on goes into the last line. Separators turn back into
            // spaces, and the whole is elided to the width, so three remaining words that do not
            // fit end in "...".
            QString rest = prepared.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            rest = TrimEnd(rest);
            const QString cut = bounded ? metrics.elidedText(rest, Qt::ElideRight, width) : rest;
            result.append({cut, metrics.horizontalAdvance(cut)});
            break;
        }
        // Trailing spaces are dropped so a line wrapped after a space does not count that space in
        // its width or alignment.
        const QString part = TrimEnd(prepared.mid(line.textStart(), line.textLength()));
        result.append({part, metrics.horizontalAdvance(part)});
    }
    layout.endLayout();
    return result;
}

// The lines DrawText puts into a rectangle of `size`: never more than `lines` (0: no limit) nor than fit
// in its height, and at least one, as the phone shows.
QList<TextLine> LinesIn(const QString& text, const QFont& font, const QSizeF& size, int lines) {
    const double spacing = QFontMetricsF(font).lineSpacing();
    // The +0.5 lets a height just short of whole lines still count them. For example, with spacing
    // 20 a height of 39.6 gives 40.1 / 20, so 2 lines. A height under one spacing gives 0, which
    // is raised to 1.
    const int fit = std::max(1, int((size.height() + 0.5) / spacing));
    return BreakLines(text, font, size.width(), lines > 0 ? std::min(lines, fit) : fit);
}

}  // namespace

Label::Label(const QRectF& frame, View* superview) : View(frame, superview), font_(Style::Font(17)) {
    // Taps go to the view below, as on the phone.
    SetUserInteractionEnabled(false);
}

void Label::SetText(const QString& text) {
    text_ = text;
    update();
}

void Label::SetFont(const QFont& font) {
    font_ = font;
    update();
}

void Label::SetFontSize(double pointSize, bool bold) { SetFont(Style::Font(pointSize, bold)); }

void Label::SetTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void Label::SetTextAlignment(Alignment alignment) {
    alignment_ = alignment;
    update();
}

void Label::SetLines(int lines) {
    // Negative counts become 0, which means unlimited lines.
    lines_ = std::max(0, lines);
    update();
}

QSizeF Label::MeasureText(const QString& text, const QFont& font, double width, int lines) {
    const QList<TextLine> broken = BreakLines(text, font, width, lines);
    double widest = 0;
    for (const TextLine& line : broken) widest = std::max(widest, line.width);
    // Height is the number of lines times the line spacing, so empty text measures 0x0.
    const double height = broken.size() * QFontMetricsF(font).lineSpacing();
    return QSizeF(std::ceil(widest), std::ceil(height));
}

QSizeF Label::SizeThatFits(const QSizeF& size) const { return MeasureText(text_, font_, size.width(), lines_); }

QFont Label::FittingFont(const QString& text, const QFont& font, double width, double minimumSize) {
    QFont fitted = font;
    const int floor = std::max(1, int(std::ceil(minimumSize)));
    // Starts from the font's pixel size, or its point size rounded when no pixel size is set, and
    // steps down one pixel at a time.
    const int largest = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF()));
    for (int size = largest; size >= floor; --size) {
        fitted.setPixelSize(size);
        // Width 0 measures the text on a single line with no width limit.
        if (MeasureText(text, fitted, 0, 1).width() <= width) return fitted;
    }
    // When nothing fits, the font falls to the floor. For example, minimumSize 10.2 gives a floor
    // of 11. A font already at or below the floor is returned unchanged.
    if (largest > floor) fitted.setPixelSize(floor);
    return fitted;
}

void Label::DrawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, Alignment alignment, int lines) {
    if (text.isEmpty() || rect.width() <= 0) return;
    const QFontMetricsF metrics(font);
    const double spacing = metrics.lineSpacing();
    const QList<TextLine> broken = LinesIn(text, font, rect.size(), lines);
    // Centres the block of lines vertically. For example, a rect 100 tall holding 2 lines at
    // spacing 20 starts them 30 below its top. Lines that overflow a short rect start above its
    // top.
    const double top = rect.top() + (rect.height() - broken.size() * spacing) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    for (qsizetype i = 0; i < broken.size(); ++i) {
        const TextLine& line = broken.at(i);
        double x = rect.left();
        // Right or centre alignment uses each line's own width, so lines of different lengths
        // align one by one.
        if (alignment == Alignment::Center) x += (rect.width() - line.width) / 2;
        if (alignment == Alignment::Right) x += rect.width() - line.width;
        // drawText takes a baseline, so each line's top is moved down by the font's ascent.
        painter.drawText(QPointF(x, top + i * spacing + metrics.ascent()), line.text);
    }
    painter.restore();
}

QString Label::ShownText(const QString& text, const QFont& font, const QSizeF& size, int lines) {
    // Mirrors DrawText's early return, so empty text or no width shows nothing.
    if (text.isEmpty() || size.width() <= 0) return QString();
    QStringList shown;
    for (const TextLine& line : LinesIn(text, font, size, lines)) shown.append(line.text);
    return shown.join(QLatin1Char('\n'));
}

void Label::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawText(painter, rect(), text_, font_, textColor_, alignment_, lines_);
}

}  // namespace ui
