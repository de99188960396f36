#pragma once

#include <QImage>
#include <QString>

namespace device {

// The application bundle: its version text and the images shipped with it (a Qt resource).
class Bundle {
public:
    static QString Version();
    // The image of that file name, or a null image when the bundle has none.
    static QImage Image(const QString& fileName);
};

}  // namespace device
