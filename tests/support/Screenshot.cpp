/*
 * Takes window screenshots after pumping pending events, saves them as PNG files, and measures the
 * contrast and extent of text in them. AreaPixels converts an area to RGB32 and takes its
 * median-luminance pixel as the background. ContrastRatio, LeastContrast, InkBounds and
 * BackgroundColor all start from it. ShowsWholeText combines InkBounds with font metrics to check
 * that a text field shows its text unclipped.
 */
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <QWidget>

#include "platform/ui/Style.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"

namespace testsupport {

QImage Screenshot(QWidget* window) {
    if (!window) return QImage();
    // Pending layout passes and repaints first, so the picture shows the current state.
    PumpEvents();
    return window->grab().toImage();
}

QString SaveScreenshot(QWidget* window, const QString& name) {
    const QImage image = Screenshot(window);
    // WO_TEST_OUTPUT_DIR is a compile-time macro; mkpath creates the folder when it is missing.
    const QString folder = QStringLiteral(WO_TEST_OUTPUT_DIR);
    QString file = name;
    // "list" becomes list.png, and "Shot.PNG" is kept as it is because the check ignores case.
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) file += QStringLiteral(".png");
    const QString path = QDir(folder).filePath(file);
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(path, "PNG")) {
        ADD_FAILURE() << "could not write the screenshot " << path.toStdString();
        return QString();
    }
    return path;
}

namespace {
// Relative luminance from 0 for black to 1 for white: each channel is linearised, then weighted,
// with green weighted most.
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The order of the arguments does not matter: black 0 against white 1 gives (1 + 0.05) / (0 +
// 0.05) = 21, and equal luminances give 1.
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The pixels of an area by luminance, and its background: the pixel of median luminance.
struct AreaPixels {
    QImage image;
    QRect inside;
    std::vector<std::pair<double, QRgb>> byLuminance;
    double background = 0;
    QRgb backgroundPixel = 0;

    AreaPixels(const QImage& shot, const QRect& area)
        : image(shot.convertToFormat(QImage::Format_RGB32)), inside(area & image.rect()) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                byLuminance.emplace_back(Luminance(image.pixel(x, y)), image.pixel(x, y));
            }
        }
        if (byLuminance.empty()) return;
        // The background covers most of the area: the median holds even on a gradient.
        const auto middle = byLuminance.begin() + byLuminance.size() / 2;
        // nth_element places the median by luminance without a full sort: for 9 pixels it is the
        // fifth darkest, for 10 the sixth.
        std::nth_element(byLuminance.begin(), middle, byLuminance.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        background = middle->first;
        backgroundPixel = middle->second;
    }
};
}  // namespace

double ContrastRatio(const QImage& shot, const QRect& area) {
    const AreaPixels pixels(shot, area);
    if (pixels.byLuminance.empty()) return 1;
    // The ink is what differs most from the background.
    const auto [darkest, lightest] = std::minmax_element(pixels.byLuminance.begin(), pixels.byLuminance.end());
    // Whichever extreme lies farther from the background is the ink, so a background of 0.9 with
    // darkest 0.1 and lightest 0.95 picks 0.1; a tie picks the lightest.
    const double ink = pixels.background - darkest->first > lightest->first - pixels.background ? darkest->first
                                                                                                 : lightest->first;
    return Ratio(ink, pixels.background);
}

Contrast LeastContrast(const QImage& shot, const QRect& area) {
    const AreaPixels pixels(shot, area);
    if (pixels.byLuminance.empty()) return {};
    const auto [darkest, lightest] = std::minmax_element(pixels.byLuminance.begin(), pixels.byLuminance.end());
    // A tie goes to light ink, the same choice ContrastRatio makes.
    const bool lightInk = lightest->first - pixels.background >= pixels.background - darkest->first;
    const auto ink = lightInk ? lightest : darkest;
    // The ink's core (near its own colour), and clear of it by its smoothed edges: the rest is background.
    QRect inkArea;
    for (int y = pixels.inside.top(); y <= pixels.inside.bottom(); ++y) {
        for (int x = pixels.inside.left(); x <= pixels.inside.right(); ++x) {
            // Pixels within a ratio of 1.5 of the ink count as its core, and the rectangle grows
            // to cover all of them.
            if (Ratio(Luminance(pixels.image.pixel(x, y)), ink->first) <= 1.5) inkArea |= QRect(x, y, 1, 1);
        }
    }
    inkArea.adjust(-2, -2, 2, 2);
    Contrast contrast;
    contrast.ink = QColor(ink->second);
    std::optional<double> nearest;
    for (int y = pixels.inside.top(); y <= pixels.inside.bottom(); ++y) {
        for (int x = pixels.inside.left(); x <= pixels.inside.right(); ++x) {
            if (inkArea.contains(x, y)) continue;
            const QRgb pixel = pixels.image.pixel(x, y);
            const double luminance = Luminance(pixel);
            // For light ink the brightest remaining pixel is kept, and for dark ink the darkest,
            // which gives the lowest contrast anywhere behind the ink.
            if (!nearest || (lightInk ? luminance > *nearest : luminance < *nearest)) {
                nearest = luminance;
                contrast.background = QColor(pixel);
            }
        }
    }
    // When the padded ink area covers the whole area, no background pixel remains and the ratio is
    // 1.
    contrast.ratio = nearest ? Ratio(ink->first, *nearest) : 1;
    return contrast;
}

QRect InkBounds(const QImage& shot, const QRect& area, double minimumRatio) {
    const AreaPixels pixels(shot, area);
    QRect bounds;
    for (int y = pixels.inside.top(); y <= pixels.inside.bottom(); ++y) {
        for (int x = pixels.inside.left(); x <= pixels.inside.right(); ++x) {
            // Each pixel is compared with the median background, not the ink, so anything standing
            // out by at least minimumRatio, in either direction, widens the bounds.
            if (Ratio(Luminance(pixels.image.pixel(x, y)), pixels.background) >= minimumRatio) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QColor BackgroundColor(const QImage& shot, const QRect& area) {
    const AreaPixels pixels(shot, area);
    return pixels.byLuminance.empty() ? QColor() : QColor(pixels.backgroundPixel);
}

testing::AssertionResult ShowsWholeText(const ui::TextField* field) {
    if (!field) return testing::AssertionFailure() << "no field";
    const QFont font = field->ShownFont();
    // A font below the style's minimum size fails before any picture is taken.
    if (font.pixelSize() < ui::Style::kMinimumFontSize) {
        return testing::AssertionFailure() << "shown at " << font.pixelSize() << " points";
    }
    // Inside the rounded border.
    const QRect area = AreaOf(field).adjusted(3, 3, -3, -3);
    const QRect ink = InkBounds(Screenshot(field->window()), area);
    // The ink of the first and last characters starts and ends a little inside their advance.
    const double whole = QFontMetricsF(font).horizontalAdvance(field->Text()) - 3;
    // The ink must also end before the inset area's right edge, so text running into the border
    // fails.
    if (ink.isNull() || ink.width() < whole || ink.right() >= area.right()) {
        return testing::AssertionFailure() << "\"" << field->Text().toStdString() << "\" at " << font.pixelSize()
                                           << " points: ink " << ink.width() << " wide of " << whole + 3
                                           << ", ending at " << ink.right() << " in a field ending at " << area.right();
    }
    return testing::AssertionSuccess();
}

QRect AreaOf(const QWidget* widget) {
    if (!widget) return QRect();
    // The widget's top-left corner mapped into window coordinates, with the widget's own size: the
    // rectangle it covers in a Screenshot of its window.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace testsupport
