#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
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

}  // namespace testsupport
