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
    return Folder(directoryName).Contains(path);
}

PhotoStore::Folder::Folder(const QString& directoryName) {
    if (!IsPlainName(directoryName)) return;
    const QString directory = device::Documents::Path(directoryName);
    if (directory.isEmpty()) return;
    canonical_ = QFileInfo(directory).canonicalFilePath();
    // The paths the store gives name this directory as it is written here.
    lastParent_ = directory;
    lastCanonicalParent_ = canonical_;
}

PhotoStore::Entry PhotoStore::Folder::Find(const QString& path) {
    if (canonical_.isEmpty() || path.trimmed().isEmpty()) return Entry::None;
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile()) {
        // A link, or anything but a file: where it leads decides. Missing or dangling, it is none.
        const QString canonical = file.canonicalFilePath();
        if (canonical.isEmpty()) return Entry::None;
        const QFileInfo target(canonical);
        if (target.path() != canonical_) return Entry::None;
        return target.isFile() ? Entry::File : Entry::Other;
    }
    // A file that is no link lies where its directory leads: only the directory needs resolving, and
    // the paths of one task mostly share it. The directory part is taken as written and resolved by the
    // system: ".." after a link leads up from where the link goes, not from where it stands.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (parent != lastParent_) {
        lastParent_ = parent;
        lastCanonicalParent_ = QFileInfo(parent).canonicalFilePath();
    }
    return lastCanonicalParent_ == canonical_ ? Entry::File : Entry::None;
}

}  // namespace media
