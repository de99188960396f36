#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "service/Records.h"

namespace app {

// Photograph files, in one place: the one directory and file name every capture uses, the slots a unit
// has, the pipeline that stamps and stores a photograph, and what a post sends.
struct PhotoFiles {
    static constexpr int kSlotCount = 6;
    // Slots 0 to 5; any other slot is ignored, never indexed.
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

    // The fixed directory (under the documents directory) and file name of every capture.
    static QString DirectoryName() { return QStringLiteral("Photos"); }
    static QString FileName() { return QStringLiteral("photo.jpg"); }

    // A path counts as a stored photograph only when it names an existing file inside the photo
    // directory. Paths come back from the service inside unit records: any other path is absent.
    static bool IsStoredPhoto(const QString& path);
    // The whole file of a stored photograph; nothing when the path is not one or cannot be read.
    static std::optional<QByteArray> ReadFileBytes(const QString& path);

    // The caption of a unit photograph: the local date and time, a line feed, the location text.
    static QString Caption();
    // Redraws a stored photograph at 600 x 800 with the caption, JPEG quality 30, replacing the file
    // atomically. False, with `error`, when the path is not a stored photograph or does not decode:
    // the file is then left as it was, and the caller keeps its slot and attachments unchanged.
    static bool StampPhoto(const QString& path, QString* error);
    // The same without a caption (the feedback form's photographs).
    static bool StorePhoto(const QString& path, QString* error);

    // One attachment per slot (index = slot, 0 to 5) whose path is a stored photograph, in slot order,
    // each holding the whole file. Nothing, with `error`, when a stored photograph cannot be read whole,
    // or when a slot's path in the photo directory holds something that is no file (a folder): a post
    // never leaves without a photograph the technician took.
    static std::optional<QList<service::ImageAttachment>> CollectPhotos(const QStringList& slotPaths, QString* error);
};

}  // namespace app
