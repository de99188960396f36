// A 12-megapixel camera photograph (4000 x 3000 JPEG) through the photo pipeline (read, redraw at
// 600 x 800 with the caption, JPEG quality 30, atomic replace), beside a bare full-size decode of the
// same file. Target: the whole pipeline takes less time than the full-size decode alone, and the
// stored file is about 100 KB or less.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/media/ImagePipeline.h"

namespace {

// A camera-like picture: soft gradients, shapes with edges and fine sensor noise, at quality 92.
const QByteArray& CameraJpeg() {
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(200, 190, 170));
        sky.setColorAt(1, QColor(90, 110, 140));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        QRandomGenerator random(7);
        for (int i = 0; i < 120; ++i) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), 60 + random.bounded(120), 80 + random.bounded(170)));
            painter.setPen(QPen(Qt::black, 3));
            painter.drawRoundedRect(QRect(random.bounded(3800), random.bounded(2800), 100 + random.bounded(900),
                                          80 + random.bounded(600)), 20, 20);
        }
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(13)) - 6;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
            }
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        writer.write(image);
        return jpeg;
    }();
    return bytes;
}

// The caption needs fonts, which need a GUI application (offscreen unless a display was asked for).
void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wo_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

void BM_FullSizeDecode(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    WriteFile(path, CameraJpeg());
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.size() != QSize(4000, 3000)) std::abort();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["input_kb"] = double(CameraJpeg().size()) / 1024.0;
}
BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PhotoPipeline(benchmark::State& state) {
    EnsureGuiApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const QString caption = QStringLiteral("31/07/2024 10:42\nNo. 32 North Hill Street, West Lake District, Hangzhou");
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile(path, CameraJpeg());
        state.ResumeTiming();
        QString error;
        if (!media::ImagePipeline::RedrawPhoto(path, caption, &error)) std::abort();
    }
    state.counters["output_kb"] = double(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_PhotoPipeline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
namespace {
void BM_ReadAtOnly(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    WriteFile(path, CameraJpeg());
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(media::ImagePipeline::ReadAt(path, QSize(600, 800), &error).constBits());
    }
}
BENCHMARK(BM_ReadAtOnly)->Unit(benchmark::kMillisecond);
}
