#pragma once
// Pictures of what a window shows, written to the test output folder for a person to look at.

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

class QWidget;
namespace ui {
class TextField;
}

namespace testsupport {

// What `window` shows now, with everything laid over it (alerts, sheets), at one pixel per point.
QImage Screenshot(QWidget* window);
// Writes the screenshot as `name`.png into the test output folder and returns its path; an empty path
// (and a test failure) when it cannot be written.
QString SaveScreenshot(QWidget* window, const QString& name);

// The contrast ratio (1 to 21, as WCAG 2 defines it) between the area's background (its median
// luminance) and what stands out most from it there (a title's or an icon's ink). `area` is in the
// picture's pixels; a widget's place in its window gives it (see AreaOf).
double ContrastRatio(const QImage& shot, const QRect& area);
// What stands out most in an area (a title's or an icon's ink, as ContrastRatio finds it) and the part
// of the area's background nearest to it in luminance (for a light title, the lightest), outside the
// ink's bounds: the lowest contrast the title has anywhere over a gradient or a picture behind it.
struct Contrast {
    QColor ink;
    QColor background;
    double ratio = 1;
};
Contrast LeastContrast(const QImage& shot, const QRect& area);
// The smallest rectangle holding what stands out from the area's background (its median luminance) by
// a contrast ratio of at least `minimumRatio`: a title's or a text's ink. Null when nothing does.
QRect InkBounds(const QImage& shot, const QRect& area, double minimumRatio = 2);
// The area's background: its pixel of median luminance.
QColor BackgroundColor(const QImage& shot, const QRect& area);
// Whether `field` shows its whole text now, at a readable size: the text's ink in a screenshot is as
// wide as the text in the font the field shows, and ends inside the field.
testing::AssertionResult ShowsWholeText(const ui::TextField* field);
// Where `widget` is in its window, for ContrastRatio on a screenshot of that window.
QRect AreaOf(const QWidget* widget);

}  // namespace testsupport
