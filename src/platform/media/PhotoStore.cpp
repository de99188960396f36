#include "platform/media/PhotoStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/device/Documents.h"
#include "platform/device/UserDefaults.h"
#include "platform/media/MediaTexts.h"

namespace media {

namespace {

constexpr int kMaxAttempts = 100000;

// The next counter to try for a name: one past the highest given so far (the plain name counts as 0).
QString CounterKey(const QString& directoryName, const QString& fileName) {
    return QStringLiteral("photo-names/") + QString::fromLatin1(directoryName.toUtf8().toHex()) + QLatin1Char('-') +
           QString::fromLatin1(fileName.toUtf8().toHex());
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}  // namespace

QString PhotoStore::Directory(const QString& directoryName) {
    if (!IsPlainName(directoryName)) return QString();
    const QString directory = device::Documents::Path(directoryName);
    if (directory.isEmpty() || !QDir().mkpath(directory)) return QString();
    return directory;
}

QString PhotoStore::CreateFile(const QString& directoryName, const QString& fileName, QString* error) {
    const QString directory = Directory(directoryName);
    if (directory.isEmpty() || !IsPlainName(fileName)) {
        *error = MediaTexts::CannotStoreMessage() + directoryName + QLatin1Char('/') + fileName;
        return QString();
    }
    const QFileInfo name(fileName);
    const QString stem = name.completeBaseName().isEmpty() ? fileName : name.completeBaseName();
    const QString extension = name.suffix().isEmpty() || name.completeBaseName().isEmpty()
                                  ? QStringLiteral("jpg") : name.suffix();

    device::UserDefaults& defaults = device::UserDefaults::Standard();
    const QString key = CounterKey(directoryName, fileName);
    int counter = qMax(0, defaults.IntForKey(key));
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt, ++counter) {
        const QString candidate = counter == 0 ? stem + QLatin1Char('.') + extension
                                               : stem + QLatin1Char('_') + QString::number(counter) +
                                                     QLatin1Char('.') + extension;
        const QString path = QDir(directory).filePath(candidate);
        QFile file(path);
        // Created only when absent: an existing photograph is never opened for writing.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            defaults.SetInt(key, counter + 1);
            defaults.Synchronize();
            return path;
        }
        if (!QFileInfo::exists(path)) {
            *error = MediaTexts::CannotStoreMessage() + file.errorString();
            return QString();
        }
    }
    *error = MediaTexts::CannotStoreMessage() + directory;
    return QString();
}

bool PhotoStore::Contains(const QString& directoryName, const QString& path) {
    if (path.trimmed().isEmpty() || !IsPlainName(directoryName)) return false;
    const QString directory = device::Documents::Path(directoryName);
    if (directory.isEmpty()) return false;
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    const QString canonicalDirectory = QFileInfo(directory).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    return !canonicalDirectory.isEmpty() && !canonicalFile.isEmpty() &&
           QFileInfo(canonicalFile).path() == canonicalDirectory;
}

}  // namespace media
