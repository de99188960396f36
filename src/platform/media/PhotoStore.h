#pragma once

#include <QString>

namespace media {

// Photograph files in a named directory under the documents directory.
class PhotoStore {
public:
    // <documents>/<directoryName>, created when missing; empty when the name is not one plain folder
    // name inside the documents directory.
    static QString Directory(const QString& directoryName);

    // Creates a new empty file for a photograph and returns its path (empty, with `error`, when it
    // cannot). The name is `fileName` when that is free, else its stem, "_", a counter from 1 and its
    // extension; a name without extension gets ".jpg". A name once given is never given again on this
    // installation, even after its file was deleted: units on the service still name the old paths.
    static QString CreateFile(const QString& directoryName, const QString& fileName, QString* error);

    // True when `path` names an existing file directly inside <documents>/<directoryName> (after links
    // are followed). Anything else is not a stored photograph: never read, sent or rewritten.
    static bool Contains(const QString& directoryName, const QString& path);
};

}  // namespace media
