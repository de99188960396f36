#pragma once

#include <QString>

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
};

}  // namespace device
