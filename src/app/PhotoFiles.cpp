#include "app/PhotoFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "app/AppTexts.h"
#include "app/LocationHelper.h"
#include "platform/media/ImagePipeline.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/PhotoStore.h"

namespace app {

namespace {

// Why a photograph of a post cannot be read: the file's name and the reason.
QString UnreadablePhoto(const QString& path, const QString& reason) {
    return AppTexts::UnreadablePhotoMessage() + QLatin1Char('\n') + QFileInfo(path).fileName() +
           QStringLiteral(": ") + reason;
}

// The whole file; nothing, with the file's name and the reason in `error`, when it cannot be read.
std::optional<QByteArray> ReadWhole(const QString& path, QString* error) {
    QFile file(path);
    // Unbuffered: the whole file comes in one read, straight into the array.
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const qint64 size = file.size();
        QByteArray bytes = file.read(size);
        if (bytes.size() == size) return bytes;
    }
    if (error) *error = UnreadablePhoto(path, file.errorString());
    return std::nullopt;
}

// The whole file of a path the folder holds.
std::optional<QByteArray> ReadStored(media::PhotoStore::Folder& folder, const QString& path) {
    if (!folder.Contains(path)) return std::nullopt;
    return ReadWhole(path, nullptr);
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

std::optional<QList<service::ImageAttachment>> PhotoFiles::CollectPhotos(const QStringList& slotPaths, QString* error) {
    QList<service::ImageAttachment> attachments;
    media::PhotoStore::Folder folder(DirectoryName());
    for (int slot = 0; slot < kSlotCount && slot < slotPaths.size(); ++slot) {
        // A missing file is no photograph; one that is there but cannot be read stops the post, and so
        // does a folder or any other entry where the photograph should be (never opened: a pipe would
        // wait for a writer).
        const QString& path = slotPaths.at(slot);
        const media::PhotoStore::Entry entry = folder.Find(path);
        if (entry == media::PhotoStore::Entry::None) continue;
        if (entry == media::PhotoStore::Entry::Other) {
            if (error) *error = UnreadablePhoto(path, AppTexts::NotAFileReason());
            return std::nullopt;
        }
        std::optional<QByteArray> bytes = ReadWhole(path, error);
        if (!bytes) return std::nullopt;
        service::ImageAttachment attachment;
        attachment.Data = std::move(*bytes);
        attachment.SlotIndex = slot;
        attachments.append(std::move(attachment));
    }
    return attachments;
}

}  // namespace app
