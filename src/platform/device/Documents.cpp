#include "platform/device/Documents.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace device {

namespace {

// A base that clearing could turn against the whole file system.
bool Refused(const QString& base) {
    if (base.trimmed().isEmpty()) return true;
    const QString cleaned = QDir::cleanPath(base);
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    return QDir(cleaned).isRoot() || (!canonical.isEmpty() && QDir(canonical).isRoot());
}

// The item's own attributes: a link is not followed.
bool OwnStatus(const QString& path, struct stat* status) {
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

}  // namespace

QString Documents::Directory() {
    const QString directory = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Documents"));
    // Looked at first: asking to create a folder that exists costs more than seeing that it does.
    if (!QFileInfo(directory).isDir() && !QDir().mkpath(directory)) {
        qWarning() << "could not create the documents directory" << directory;
    }
    return directory;
}

QString Documents::Path(const QString& relative) {
    if (relative.isEmpty() || QDir::isAbsolutePath(relative)) return QString();
    const QString directory = Directory();
    const QString path = QDir::cleanPath(directory + QLatin1Char('/') + relative);
    if (path != directory && !path.startsWith(directory + QLatin1Char('/'))) return QString();
    return path;
}

QStringList Documents::ListBelow(const QString& base) {
    QStringList paths;
    if (Refused(base)) return paths;
    // System takes in broken links; without FollowSymlinks no link to a folder is entered.
    QDirIterator it(QDir::cleanPath(base), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    return paths;
}

qint64 Documents::TotalSize(const QString& base) {
    qint64 total = 0;
    for (const QString& path : ListBelow(base)) {
        struct stat status {};
        if (OwnStatus(path, &status)) total += qint64(status.st_size);
    }
    return total;
}

bool Documents::Clear(const QString& base, QStringList* remaining) {
    if (remaining) remaining->clear();
    if (Refused(base)) {
        if (remaining) *remaining << base;
        return false;
    }
    const QStringList paths = ListBelow(base);
    // Contents before their folder, so that each folder is empty when its turn comes.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        struct stat status {};
        if (!OwnStatus(*it, &status)) continue;
        const QByteArray native = QFile::encodeName(*it);
        // unlink removes a link itself; rmdir only ever takes an empty real folder.
        if (S_ISDIR(status.st_mode)) ::rmdir(native.constData());
        else ::unlink(native.constData());
    }
    bool cleared = true;
    for (const QString& path : paths) {
        struct stat status {};
        if (!OwnStatus(path, &status)) continue;
        cleared = false;
        if (remaining) *remaining << path;
    }
    return cleared;
}

}  // namespace device
