#include "platform/device/Documents.h"

#include <QDir>
#include <QStandardPaths>
#include <QtDebug>

namespace device {

QString Documents::Directory() {
    const QString directory = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Documents"));
    if (!QDir().mkpath(directory)) qWarning() << "could not create the documents directory" << directory;
    return directory;
}

QString Documents::Path(const QString& relative) {
    if (relative.isEmpty() || QDir::isAbsolutePath(relative)) return QString();
    const QString directory = Directory();
    const QString path = QDir::cleanPath(directory + QLatin1Char('/') + relative);
    if (path != directory && !path.startsWith(directory + QLatin1Char('/'))) return QString();
    return path;
}

}  // namespace device
