#pragma once

#include <QString>
#include <QStringList>

namespace device {

// The application's documents directory: its own files (photographs and the like) live here and
// nowhere else.
class Documents {
public:
    // <application data>/Documents, created when missing.
    static QString Directory();
    // The absolute path of `relative` inside the directory; empty when `relative` is empty, absolute, or
    // leads out of the directory (through "..").
    static QString Path(const QString& relative);

    // The bytes of everything below `base` at any depth, hidden files included: each file, folder and
    // link adds its own size (a link's own, never its target's, and a link is never followed). 0 for a
    // blank or root base, or one that cannot be listed.
    static qint64 TotalSize(const QString& base);
    // Removes everything below `base` and keeps `base` itself: links are removed, never what they point
    // to. Refuses a blank or root base. True when nothing that was listed is still there; `remaining`
    // (if given) receives what is.
    static bool Clear(const QString& base, QStringList* remaining = nullptr);
    // Everything below `base`, parents before their contents; empty for a refused base.
    static QStringList ListBelow(const QString& base);
};

}  // namespace device
