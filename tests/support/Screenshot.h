#pragma once
// Pictures of what a window shows, written to the test output folder for a person to look at.

#include <QImage>
#include <QString>

class QWidget;

namespace testsupport {

// What `window` shows now, with everything laid over it (alerts, sheets), at one pixel per point.
QImage Screenshot(QWidget* window);
// Writes the screenshot as `name`.png into the test output folder and returns its path; an empty path
// (and a test failure) when it cannot be written.
QString SaveScreenshot(QWidget* window, const QString& name);

}  // namespace testsupport
