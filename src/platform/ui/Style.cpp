/*
 * Builds the shared fonts, colours and Qt style-sheet strings from fixed values, plus two image
 * helpers: one judges whether an image is dark on average, the other makes a lighter grey copy for
 * disabled controls. The sheets take their colours from the colour functions, so changing a colour
 * also changes every sheet that uses it.
 */
#include "platform/ui/Style.h"

#include <QImage>
#include <cmath>

namespace ui {

QFont Style::Font(double pointSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Chinese customer names and addresses fall back to a CJK face.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // Points on the phone are pixels here: one point, one device-independent pixel.
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setBold(bold);
    return font;
}

QColor Style::TintColor() { return QColor(0, 122, 255); }
QColor Style::BarColor() { return QColor(247, 247, 247); }
QColor Style::SeparatorColor() { return QColor(200, 199, 204); }
QColor Style::SelectionColor() { return QColor(217, 217, 217); }
QColor Style::GrayColor() { return QColor(128, 128, 128); }
QColor Style::LightGrayColor() { return QColor(170, 170, 170); }
QColor Style::PlaceholderColor() { return QColor(199, 199, 205); }

QColor Style::DimColor() { return QColor(0, 0, 0, 102); }
QColor Style::PanelColor() { return QColor(250, 250, 250); }
QColor Style::DestructiveColor() { return QColor(255, 59, 48); }

QString Style::BarButtonSheet(const QColor& tint) {
    // An invalid colour, which is the default argument, means the standard tint. name() writes the
    // colour as #rrggbb, so any alpha is dropped.
    const QColor color = tint.isValid() ? tint : TintColor();
    return QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }"
                          "QToolButton:disabled { color: #a0a0a0; }")
        .arg(color.name());
}

bool Style::IsDark(const QImage& image) {
    // Smooth scaling to one pixel gives roughly the average colour. Each channel is then
    // linearised with the sRGB curve and weighted as relative luminance, where 0 is black and 1 is
    // white.
    const QColor average = image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * channel(average.redF()) + 0.7152 * channel(average.greenF()) +
                             0.0722 * channel(average.blueF());
    // Where white and black contrast equally with the background.
    return luminance < 0.179;
}

QFont Style::BarButtonFont(bool done) { return Font(16, done); }

QColor Style::SwitchOnColor() { return QColor(76, 217, 100); }

QImage Style::DisabledImage(const QImage& image) {
    // The image is converted so that each scan line can be read as 32-bit QRgb values; the
    // caller's image is left as it was. Example: pure red has qGray 87, and (87 + 255) / 2 gives
    // 171.
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dimmed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x) {
            // Half way from its grey to white; transparency kept.
            const int grey = (qGray(line[x]) + 255) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return dimmed;
}

QColor Style::DisabledTitleColor() { return QColor(51, 51, 51); }

// %1 is the grey of rows that are not chosen, %2 the lines above and below the chosen row, and %3
// its shading; the chosen row's text turns black.
QString Style::PickerSheet() {
    return QStringLiteral("QListWidget { border: none; background: transparent; outline: none; color: %1; }"
                          "QListWidget::item { border: none; }"
                          "QListWidget::item:selected { background: %3; color: black;"
                          " border-top: 1px solid %2; border-bottom: 1px solid %2; }")
        .arg(GrayColor().name(), SeparatorColor().name(), SelectionColor().name());
}

// Styles Qt's calendar through Qt's own object names: the navigation bar gets the bar colour, and
// the month arrows and the selected day get the tint.
QString Style::CalendarSheet() {
    return QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                          "QCalendarWidget QToolButton { color: black; background: transparent; border: none;"
                          " font-weight: bold; padding: 2px 6px; }"
                          "QCalendarWidget QToolButton#qt_calendar_prevmonth,"
                          " QCalendarWidget QToolButton#qt_calendar_nextmonth { color: %2; font-size: 24px; }"
                          "QCalendarWidget QAbstractItemView { outline: none;"
                          " selection-background-color: %2; selection-color: white; }")
        .arg(BarColor().name(), TintColor().name());
}

}  // namespace ui
