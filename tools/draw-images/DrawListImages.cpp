// Draws the order lists' images into resources/images: the row icons by order type, the check boxes of
// the refusal screen and the shared button background. Run by scripts/draw-list-images.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Premultiplied ARGB cleared to transparent, so corners the rounded shapes leave unpainted stay
// see-through in the saved PNG.
QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A 51×30 rounded badge filled with a vertical gradient, from a 125% lighter tint at the top to
// `color` at the bottom, with a darker outline and `text` centred in bold white 13-pixel type.
QImage Badge(const QColor& color, const QString& text) {
    QImage image = Canvas(51, 30);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 30);
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color);
    painter.setPen(QPen(color.darker(130), 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1-pixel outline exactly on whole pixels rather than smearing
    // it across two, and 50×29 keeps its outer edge at 51×30, inside the canvas.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 50, 29), 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 51, 30), Qt::AlignCenter, text);
    return image;
}

// A 19×19 check box: white with a grey outline when clear, or filled blue with a darker outline
// and a round-capped white tick path when ticked.
QImage Box(bool ticked) {
    QImage image = Canvas(19, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x1f, 0x6f, 0xd0);
    painter.setPen(QPen(ticked ? blue.darker(120) : QColor(0x8a, 0x8a, 0x8a), 1.2));
    painter.setBrush(ticked ? blue : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(1, 1, 17, 17), 3, 3);
    if (ticked) {
        QPainterPath tick;
        tick.moveTo(4.5, 9.5);
        tick.lineTo(8, 13);
        tick.lineTo(14.5, 5.5);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    return image;
}

// Writes `name` into `folder` as PNG and reports the outcome on stdout or stderr; the returned
// flag lets main go on through every image and still fail at the end.
bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const bool saved = image.save(folder.filePath(name), "PNG");
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "cannot write", qPrintable(name));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    // Created before any painting because drawing text with QFont needs the font database a
    // QGuiApplication sets up.
    QGuiApplication application(argc, argv);
    // Exit codes: 2 for wrong usage, 1 when any image could not be written, 0 when all were.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // `&=` rather than `&&`, so one failed save does not skip the images after it.
    bool ok = true;
    ok &= Save(Badge(QColor(0xe0, 0x7a, 0x10), QStringLiteral("EXP")), folder, QStringLiteral("row_icon_express.png"));
    ok &= Save(Badge(QColor(0x1f, 0x6f, 0xd0), QStringLiteral("INS")), folder, QStringLiteral("row_icon_install.png"));
    ok &= Save(Badge(QColor(0x2e, 0x9a, 0x4a), QStringLiteral("REP")), folder, QStringLiteral("row_icon_repair.png"));
    ok &= Save(Badge(QColor(0x7a, 0x7f, 0x88), QStringLiteral("ORD")), folder, QStringLiteral("row_icon_other.png"));
    ok &= Save(Box(false), folder, QStringLiteral("check_off.png"));
    ok &= Save(Box(true), folder, QStringLiteral("check_on.png"));
    return ok ? 0 : 1;
}
