/*
 * CaptureView is a child widget laid over its host window. An event filter on the host keeps it at
 * the host's size, and a filter on the whole application catches Escape. A registry of live views,
 * appended in creation order, yields the front-most visible one, so only that view answers Escape.
 * The bottom bar holds Cancel on the left and either the round shutter in the middle or the torch
 * on the right; a scan also adds a text band at the top, another above the bar, and an aiming
 * frame. Buttons only emit the view's signals, and the caller reacts to them.
 */
#include "platform/media/CaptureView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/media/MediaTexts.h"
#include "platform/ui/Style.h"

namespace media {

namespace {

// Heights of the bottom button bar and of each scan text band, and the shutter's diameter, in
// pixels.
constexpr int kBarHeight = 96;
constexpr int kShutterSize = 66;
constexpr int kTextBandHeight = 44;

// Views in the order they were created; entries are QPointers, so a destroyed view reads as null.
QList<QPointer<CaptureView>>& Registry() {
    static QList<QPointer<CaptureView>> registry;
    return registry;
}

QWidget* HostWindow() {
    if (QWidget* key = device::Application::Instance().KeyWindow()) return key;
    return QApplication::activeWindow();
}

// A title in white on the dark bar, dimmed while pressed or when it does nothing.
class BarButton : public QAbstractButton {
public:
    BarButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setFont(ui::Style::Font(17));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Gray while pressed, yellow while checked (the torch switched on), white otherwise.
        painter.setPen(isDown() ? QColor(160, 160, 160) : (isChecked() ? QColor(255, 204, 0) : Qt::white));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The round white shutter button.
class ShutterButton : public QAbstractButton {
public:
    explicit ShutterButton(QWidget* parent) : QAbstractButton(parent) {
        setText(MediaTexts::TakeButton());
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // For a 66-pixel button: a white ring 62 pixels across with a pen of width 4, and inside
        // it a filled disc of 50 pixels.
        const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(200, 200, 200) : Qt::white);
        painter.drawEllipse(outer.adjusted(6, 6, -6, -6));
    }
};

QLabel* MakeBandLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(ui::Style::Font(15));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Touches pass through the labels to the view, which swallows them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

// host_ is the parent chosen by HostWindow; when that is null, the view is its own top-level
// window sized to the main screen.
CaptureView::CaptureView(Kind kind) : QWidget(HostWindow()), kind_(kind), host_(parentWidget()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    cancel_ = new BarButton(MediaTexts::CancelButton(), this);
    connect(cancel_, &QAbstractButton::clicked, this, &CaptureView::CancelTapped);
    if (kind_ == Kind::Photo) {
        take_ = new ShutterButton(this);
        connect(take_, &QAbstractButton::clicked, this, &CaptureView::TakeTapped);
    } else {
        top_ = MakeBandLabel(this);
        bottom_ = MakeBandLabel(this);
        top_->setText(MediaTexts::ScanTopText());
        bottom_->setText(MediaTexts::ScanBottomText());
        torch_ = new BarButton(MediaTexts::TorchButton(), this);
        torch_->setCheckable(true);
        // Hidden until SetTorchAvailable says the camera has a torch.
        torch_->hide();
        connect(torch_, &QAbstractButton::toggled, this, &CaptureView::TorchToggled);
    }
    if (host_) {
        setGeometry(host_->rect());
        host_->installEventFilter(this);
    } else {
        resize(device::Screen::MainBounds().size().toSize());
    }
    // Keys go to the input behind, which keeps the keyboard: Escape is taken on its way there.
    qApp->installEventFilter(this);
    Relayout();
    show();
    raise();
    // Appended after raise(), so the last visible entry is the view on top.
    Registry().append(this);
}

CaptureView::~CaptureView() {
    qApp->removeEventFilter(this);
    // Entries of views already gone are pruned along with this one.
    Registry().removeIf([this](const QPointer<CaptureView>& view) { return view.isNull() || view == this; });
}

QList<CaptureView*> CaptureView::Visible() {
    QList<CaptureView*> list;
    for (const auto& view : Registry()) {
        if (view && view->isVisible()) list.append(view.data());
    }
    return list;
}

void CaptureView::SetFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void CaptureView::SetScanTexts(const QString& top, const QString& bottom) {
    if (top_) top_->setText(top);
    if (bottom_) bottom_->setText(bottom);
    Relayout();
}

void CaptureView::SetButtonTitles(const QString& cancel, const QString& torch) {
    cancel_->setText(cancel);
    if (torch_) torch_->setText(torch);
    update();
}

void CaptureView::SetTorchAvailable(bool available) {
    if (torch_) torch_->setVisible(available);
}

// The area above the bar, clamped at zero height for a window shorter than the bar.
QRect CaptureView::ViewfinderRect() const { return QRect(0, 0, width(), qMax(0, height() - kBarHeight)); }

void CaptureView::Relayout() {
    const int w = width();
    const int barTop = height() - kBarHeight;
    // For a 400 x 800 view the bar starts at 704; Cancel sits at (8, 730), the shutter at (167,
    // 719), the torch at x 312 and the bottom band at y 660.
    cancel_->setGeometry(8, barTop + (kBarHeight - 44) / 2, 80, 44);
    if (take_) take_->setGeometry((w - kShutterSize) / 2, barTop + (kBarHeight - kShutterSize) / 2, kShutterSize, kShutterSize);
    if (torch_) torch_->setGeometry(w - 88, barTop + (kBarHeight - 44) / 2, 80, 44);
    if (top_) top_->setGeometry(12, 0, w - 24, kTextBandHeight);
    if (bottom_) bottom_->setGeometry(12, barTop - kTextBandHeight, w - 24, kTextBandHeight);
}

void CaptureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect finder = ViewfinderRect();
    if (!frame_.isNull()) {
        // The whole picture, as large as it fits.
        QRect target(QPoint(), frame_.size().scaled(finder.size(), Qt::KeepAspectRatio));
        target.moveCenter(finder.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame_);
    }
    if (kind_ == Kind::Scan) {
        // Bands behind the texts keep them readable over any picture, and a frame shows where to aim.
        const QColor band(0, 0, 0, 140);
        painter.fillRect(QRect(0, 0, width(), kTextBandHeight), band);
        // finder.bottom() + 1 is the bar's top, so this band sits right above the bar, where the
        // bottom label is placed.
        painter.fillRect(QRect(0, finder.bottom() + 1 - kTextBandHeight, width(), kTextBandHeight), band);
        // For a 400 x 704 viewfinder the aim frame is 300 x 150, centred on it.
        const int side = qMin(finder.width(), finder.height()) * 3 / 4;
        QRect aim(0, 0, side, side / 2);
        aim.moveCenter(finder.center());
        painter.setPen(QPen(QColor(255, 59, 48), 2));
        painter.drawRect(aim);
    }
}

void CaptureView::resizeEvent(QResizeEvent*) { Relayout(); }

// Accepted so that presses and releases stop here and reach nothing behind the view.
void CaptureView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CaptureView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

bool CaptureView::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the view covering the host when the host is resized.
    if (watched == host_ && event->type() == QEvent::Resize) setGeometry(host_->rect());
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* target = qobject_cast<QWidget*>(watched);
        // Escape declines, as Cancel does: on the front-most view, for a key meant for its window.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && target && target->window() == window() &&
            Visible().value(Visible().size() - 1) == this) {
            // Clicking the real button sends CancelTapped just as a tap does, and returning true
            // consumes the Escape.
            cancel_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace media
