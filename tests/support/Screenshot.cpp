#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <vector>
#include <QWidget>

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
    const QString folder = QStringLiteral(WO_TEST_OUTPUT_DIR);
    QString file = name;
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) file += QStringLiteral(".png");
    const QString path = QDir(folder).filePath(file);
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(path, "PNG")) {
        ADD_FAILURE() << "could not write the screenshot " << path.toStdString();
        return QString();
    }
    return path;
}

namespace {
double Luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}
}  // namespace

double ContrastRatio(const QImage& shot, const QRect& area) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & image.rect();
    std::vector<double> luminances;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) luminances.push_back(Luminance(image.pixel(x, y)));
    }
    if (luminances.empty()) return 1;
    // The background covers most of the area (the median holds even on a gradient); the ink is what
    // differs most from it.
    std::nth_element(luminances.begin(), luminances.begin() + luminances.size() / 2, luminances.end());
    const double background = luminances[luminances.size() / 2];
    const auto [darkest, lightest] = std::minmax_element(luminances.begin(), luminances.end());
    const double ink = background - *darkest > *lightest - background ? *darkest : *lightest;
    return (std::max(ink, background) + 0.05) / (std::min(ink, background) + 0.05);
}

QRect AreaOf(const QWidget* widget) {
    if (!widget) return QRect();
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

}  // namespace testsupport
