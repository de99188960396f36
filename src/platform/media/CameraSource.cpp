#include "platform/media/CameraSource.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QCameraDevice>
#include <QMediaDevices>
#include <algorithm>

#include "platform/device/Config.h"

namespace media {

namespace {
// The last file taken from each folder, so the next capture takes the one after it even when files were
// added or removed meanwhile.
QHash<QString, QString>& LastTaken() {
    static QHash<QString, QString> last;
    return last;
}
const device::Setting kCameraSource("camera-source", "auto",
                                    "The camera: auto (the first video input), folder:DIR (each capture or scan takes "
                                    "the next picture of DIR in name order) or none.",
                                    device::SettingValues::OneOf({"auto", "none"}, {"folder:DIR"}).Trimmed());
}  // namespace

CameraSource CameraSource::Current() {
    const QString setting = kCameraSource.Value();
    CameraSource source;
    static const QString kFolder = QStringLiteral("folder:");
    if (setting.startsWith(kFolder)) {
        source.kind_ = Kind::Folder;
        source.folder_ = QDir::cleanPath(setting.mid(kFolder.size()));
    } else if (setting == QLatin1String("auto")) {
        source.kind_ = Kind::Auto;
    }
    // "none" and anything unknown: no camera, rather than a guess.
    return source;
}

bool CameraSource::IsAvailable() const {
    switch (kind_) {
        case Kind::Auto: return !QMediaDevices::videoInputs().isEmpty();
        case Kind::Folder: {
            const QFileInfo info(folder_);
            return !folder_.isEmpty() && info.isDir() && info.isReadable();
        }
        case Kind::None: break;
    }
    return false;
}

QString CameraSource::TakeNextFolderImage() const {
    if (kind_ != Kind::Folder) return QString();
    // Plain code-unit order, so "next" agrees with the comparison below whatever the locale.
    QStringList names = QDir(folder_).entryList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end());
    if (names.isEmpty()) return QString();
    const QString last = LastTaken().value(folder_);
    QString next = names.first();
    for (const QString& name : names) {
        if (name > last) {
            next = name;
            break;
        }
    }
    LastTaken().insert(folder_, next);
    return QDir(folder_).filePath(next);
}

}  // namespace media
