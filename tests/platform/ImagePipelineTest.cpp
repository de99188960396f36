// The photograph redraw: size, encoding, caption placement, and files it must leave alone.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include "platform/media/ImagePipeline.h"
#include "support/ScriptedCamera.h"

namespace {

using media::ImagePipeline;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty array, which compares unequal to any written content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The quantisation tables (DQT segments) of a JPEG: what its quality setting decides.
QList<QByteArray> QuantisationTables(const QByteArray& jpeg) {
    QList<QByteArray> tables;
    // Starts at 2 to skip the start-of-image marker; each segment is 0xFF, a marker byte and a
    // big-endian length that counts its own two bytes. A length of 0x0043 (67) gives 65 bytes of
    // table content. The scan stops at start-of-scan or at any byte that is not 0xFF.
    for (qsizetype i = 2; i + 4 <= jpeg.size();) {
        if (uchar(jpeg[i]) != 0xFF) break;
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        if (marker == 0xDB) tables.append(jpeg.mid(i + 4, length - 2));
        if (marker == 0xDA) break;  // image data follows
        i += 2 + length;
    }
    return tables;
}

double MeanLightness(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += QColor(image.pixel(x, y)).lightnessF();
    // Both edges of the rectangle are included, so the divisor is the rectangle's pixel count.
    return sum / (area.width() * area.height());
}

TEST(ImagePipeline, TheRedrawIsA600By800JpegAtQuality30WithTheCaptionBottomLeft) {
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    // A camera picture: plain colour with a darker square in the top-left quarter.
    const QColor color(70, 130, 180);
    Write(path, testsupport::JpegBytes(testsupport::PlainImage(QSize(2000, 1500), color)));

    QString error;
    ASSERT_TRUE(ImagePipeline::RedrawPhoto(path, QStringLiteral("2024-07-31 10:42\nNo. 8 Harbour Road"), &error))
        << error.toStdString();

    const QByteArray stored = ReadAll(path);
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(600, 800));

    // Quality 30: the same tables as a reference written at 30.
    QImage reference(600, 800, QImage::Format_RGB32);
    reference.fill(Qt::gray);
    const QList<QByteArray> expected = QuantisationTables(testsupport::JpegBytes(reference, 30));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(QuantisationTables(stored), expected);
    // Quality 31 gives different tables, so the comparison can tell adjacent quality settings
    // apart.
    EXPECT_NE(QuantisationTables(testsupport::JpegBytes(reference, 31)), expected) << "the comparison tells qualities apart";

    // The caption's half-white box sits in the bottom-left corner; the top right is the picture as it was.
    const double plain = QColor(color).lightnessF();
    // The caption's box must raise the mean lightness in the bottom-left by more than 0.15.
    EXPECT_GT(MeanLightness(image, QRect(0, 740, 120, 50)), plain + 0.15);
    EXPECT_NEAR(MeanLightness(image, QRect(420, 20, 160, 160)), plain, 0.03);
    // A patch further right at a similar height stays unchanged, so the box does not span the
    // whole width.
    EXPECT_NEAR(MeanLightness(image, QRect(420, 600, 160, 40)), plain, 0.03) << "the caption is only as wide as its text";
}

TEST(ImagePipeline, AFileThatIsNotAPictureIsLeftAsItWas) {
    QTemporaryDir dir;
    const QByteArray jpeg = testsupport::JpegBytes(testsupport::PlainImage(QSize(400, 300)));
    const QList<QPair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture at all")},
        {"jpeg header only", jpeg.left(20)},
        {"png signature only", QByteArray("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString path = dir.filePath(QString::fromLatin1(what) + ".jpg");
        Write(path, bytes);
        QString error;
        EXPECT_FALSE(ImagePipeline::RedrawPhoto(path, QStringLiteral("caption"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(path), bytes);
        // Each pass writes one file, so the count must equal the number of cases so far; any extra
        // file was left behind by RedrawPhoto.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), cases.indexOf({what, bytes}) + 1)
            << "no temporary file stays behind";
    }
    QString error;
    EXPECT_FALSE(ImagePipeline::RedrawPhoto(dir.filePath("missing.jpg"), QString(), &error));
    // A missing file fails the redraw, and no file is created in its place.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.jpg")));
}

}  // namespace
