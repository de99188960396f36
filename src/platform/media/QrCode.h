#pragma once

#include <QImage>
#include <QString>

namespace media {

// Drawing a QR code, the writing side of the bar-code scanner.
struct QrCode {
    // `text` as a black-on-white QR code of about `size` pixels square (whole modules, with a quiet
    // zone); a null image when the text cannot be encoded.
    static QImage Draw(const QString& text, int size);
};

}  // namespace media
