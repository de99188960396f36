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

    // What a path names in the directory (after links are followed): nothing of it (missing, or
    // elsewhere), a file, or an entry that is no file (a folder, say).
    enum class Entry { None, File, Other };

    // The same check for several paths in a row (a post reads six): the directory is resolved once,
    // when the folder is made, so keep one only for the paths of one task.
    class Folder {
    public:
        explicit Folder(const QString& directoryName);
        bool Contains(const QString& path) { return Find(path) == Entry::File; }
        Entry Find(const QString& path);

    private:
        QString canonical_;  // empty when the directory is not there
        // The last directory a path named, and where it leads: the paths of a post share one.
        QString lastParent_;
        QString lastCanonicalParent_;
    };
};

}  // namespace media
