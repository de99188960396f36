#include "platform/media/ImagePipeline.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include "platform/media/MediaTexts.h"
#include "platform/ui/Style.h"

namespace media {

QImage ImagePipeline::ReadAt(const QString& path, const QSize& size, QString* error) {
    QImageReader reader(path);
    // A picked file may carry the wrong extension; what it holds decides.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The fast inverse DCT: its small errors vanish in a 600 x 800 picture stored at quality 30.
    reader.setQuality(kJpegQuality);
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid()) {
        *error = MediaTexts::NotAnImageMessage();
        return QImage();
    }
    // The scaled size applies before the orientation is: ask for it the way the file stores its pixels.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize wanted = turned ? size.transposed() : size;
    reader.setScaledSize(wanted);
    if (reader.format() == "jpeg") {
        // The decoder scales by 1/2, 1/4 or 1/8 on its own, almost for free. Take the smallest of those
        // that leaves at least 90% of the wanted pixels in each direction: a 4000 x 3000 picture is
        // decoded at 1000 x 750 and stretched the last few per cent, instead of at 2000 x 1500.
        for (int denominator : {8, 4, 2}) {
            const QSize decoded((stored.width() + denominator - 1) / denominator,
                                (stored.height() + denominator - 1) / denominator);
            if (decoded.width() * 10 >= wanted.width() * 9 && decoded.height() * 10 >= wanted.height() * 9) {
                reader.setScaledSize(decoded.boundedTo(stored));
                break;
            }
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = MediaTexts::NotAnImageMessage();
        return QImage();
    }
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void ImagePipeline::DrawCaption(QImage& image, const QString& caption) {
    if (caption.isEmpty()) return;
    const QFont font = ui::Style::Font(kCaptionPixelSize);
    const QRect area = image.rect();
    QPainter painter(&image);
    painter.setFont(font);
    const QRect measured = painter.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
    const QSize box = measured.size().boundedTo(area.size());
    const QRect label(0, area.height() - box.height(), box.width(), box.height());
    // A label of alpha 0.5: drawn whole (white background, black text), then laid on at half strength.
    QImage layer(box, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::white);
    {
        QPainter text(&layer);
        text.setFont(font);
        text.setPen(Qt::black);
        text.drawText(layer.rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
    }
    painter.setOpacity(0.5);
    painter.drawImage(label.topLeft(), layer);
}

bool ImagePipeline::RedrawPhoto(const QString& path, const QString& caption, QString* error) {
    QImage image = ReadAt(path, QSize(kWidth, kHeight), error);
    if (image.isNull()) return false;
    image = image.convertToFormat(QImage::Format_RGB32);
    DrawCaption(image, caption);

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        *error = MediaTexts::CannotStoreMessage() + writer.errorString();
        return false;
    }
    // Written beside the file and renamed over it: the old photograph stays whole until the new one is.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        *error = MediaTexts::CannotStoreMessage() + file.errorString();
        return false;
    }
    return true;
}

}  // namespace media
