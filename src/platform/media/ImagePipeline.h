#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace media {

// Drawing and re-encoding of stored photographs.
struct ImagePipeline {
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 800;
    static constexpr int kJpegQuality = 30;
    static constexpr int kCaptionPixelSize = 40;

    // Reads the image at `path` and draws it stretched over 600 x 800, with `caption` (when not empty)
    // in the bottom-left corner: black text on white, both half transparent, word-wrapped. Then encodes
    // JPEG at quality 30 and replaces the file atomically. False, with `error`, when the file does not
    // decode as an image or cannot be replaced: the file is then left exactly as it was.
    static bool RedrawPhoto(const QString& path, const QString& caption, QString* error);

    // The image at `path` (orientation applied) decoded straight at `size`, aspect not kept. A JPEG is
    // decoded at a reduced scale, which is far quicker than decoding every pixel of a camera picture.
    // Null, with `error`, when it does not decode.
    static QImage ReadAt(const QString& path, const QSize& size, QString* error);

    // Draws the caption box into the bottom-left corner of `image`.
    static void DrawCaption(QImage& image, const QString& caption);
};

}  // namespace media
