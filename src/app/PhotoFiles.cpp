#include "app/PhotoFiles.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include "app/LocationHelper.h"
#include "platform/media/ImagePipeline.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/PhotoStore.h"

namespace app {

namespace {

// The whole file of a path the folder holds.
std::optional<QByteArray> ReadStored(media::PhotoStore::Folder& folder, const QString& path) {
    if (!folder.Contains(path)) return std::nullopt;
    QFile file(path);
    // Unbuffered: the whole file comes in one read, straight into the array.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
    const qint64 size = file.size();
    QByteArray bytes = file.read(size);
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

}  // namespace

bool PhotoFiles::IsStoredPhoto(const QString& path) { return media::PhotoStore::Contains(DirectoryName(), path); }

std::optional<QByteArray> PhotoFiles::ReadFileBytes(const QString& path) {
    media::PhotoStore::Folder folder(DirectoryName());
    return ReadStored(folder, path);
}

QString PhotoFiles::Caption() {
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + QLatin1Char('\n') +
           LocationHelper::Instance().GetLocationText();
}

namespace {

// Only a stored photograph is redrawn: any other path is refused untouched.
bool Redraw(const QString& path, const QString& caption, QString* error) {
    if (!PhotoFiles::IsStoredPhoto(path)) {
        *error = media::MediaTexts::NotAnImageMessage();
        return false;
    }
    return media::ImagePipeline::RedrawPhoto(path, caption, error);
}

}  // namespace

bool PhotoFiles::StampPhoto(const QString& path, QString* error) { return Redraw(path, Caption(), error); }

bool PhotoFiles::StorePhoto(const QString& path, QString* error) { return Redraw(path, QString(), error); }

QList<service::ImageAttachment> PhotoFiles::CollectPhotos(const QStringList& slotPaths) {
    QList<service::ImageAttachment> attachments;
    media::PhotoStore::Folder folder(DirectoryName());
    for (int slot = 0; slot < kSlotCount && slot < slotPaths.size(); ++slot) {
        std::optional<QByteArray> bytes = ReadStored(folder, slotPaths.at(slot));
        if (!bytes) continue;
        service::ImageAttachment attachment;
        attachment.Data = std::move(*bytes);
        attachment.SlotIndex = slot;
        attachments.append(std::move(attachment));
    }
    return attachments;
}

}  // namespace app
