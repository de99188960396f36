/*
 * Renders text as a QR code image: the ZXing encoder builds a one-pixel-per-module matrix, which
 * is then painted black on white and enlarged by a whole-number scale with a quiet border.
 */
#include "platform/media/QrCode.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <exception>

namespace media {

namespace {
constexpr int kQuietModules = 2;
}  // namespace

QImage QrCode::Draw(const QString& text, int size) {
    // An empty text or a size of zero or less returns a null image before the encoder is called.
    if (text.isEmpty() || size <= 0) return QImage();
    ZXing::BitMatrix matrix;
    try {
        // Module size 1: the matrix is as small as the code allows, and scaled below by whole modules.
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .setMargin(0)
                     .encode(text.toStdWString(), 0, 0);
    } catch (const std::exception& error) {
        qWarning() << "cannot draw a QR code:" << error.what();
        return QImage();
    }
    // The quiet zone adds two modules on each side, so a 21-wide matrix gives 25 modules.
    const int modules = matrix.width() + 2 * kQuietModules;
    // Integer division keeps modules square: size 300 with 25 modules gives scale 12 and a
    // 300-pixel image, while size 10 still gives scale 1 and a 25-pixel image.
    const int scale = std::max(1, size / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y)) {
                painter.fillRect((x + kQuietModules) * scale, (y + kQuietModules) * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

}  // namespace media
