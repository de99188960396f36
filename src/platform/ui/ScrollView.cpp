#include "platform/ui/ScrollView.h"

#include <QEvent>

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kIndicatorWidth = 2.5;
constexpr double kIndicatorInset = 3;
constexpr double kIndicatorMinLength = 12;
constexpr int kScrollStep = 20;
}  // namespace

// The phone's thin scroll indicators, laid over the scrolling area. Qt's scroll bars stay hidden: they
// would take room from the content, which screens lay out to the full frame width.
class ScrollIndicators : public QWidget {
public:
    ScrollIndicators(QScrollArea* area, QWidget* parent) : QWidget(parent), area_(area) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
            connect(bar, &QScrollBar::rangeChanged, this, [this] { update(); });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        const double radius = kIndicatorWidth / 2;
        const QScrollBar* vertical = area_->verticalScrollBar();
        if (vertical->maximum() > 0) {
            const auto [start, length] = Thumb(vertical, height());
            painter.drawRoundedRect(QRectF(width() - kIndicatorInset - kIndicatorWidth, start, kIndicatorWidth, length),
                                    radius, radius);
        }
        const QScrollBar* horizontal = area_->horizontalScrollBar();
        if (horizontal->maximum() > 0) {
            const auto [start, length] = Thumb(horizontal, width());
            painter.drawRoundedRect(
                QRectF(start, height() - kIndicatorInset - kIndicatorWidth, length, kIndicatorWidth), radius, radius);
        }
    }

private:
    // Where the indicator starts and how long it is along a side of `extent` points.
    static std::pair<double, double> Thumb(const QScrollBar* bar, double extent) {
        const double track = extent - 2 * kIndicatorInset;
        const double visible = bar->pageStep();
        const double length =
            std::clamp(track * visible / (visible + bar->maximum()), std::min(kIndicatorMinLength, track), track);
        const double start = kIndicatorInset + (track - length) * bar->value() / bar->maximum();
        return {start, length};
    }

    QScrollArea* area_;
};

ScrollView::ScrollView(const QRectF& frame, View* superview) : View(frame, superview) {
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new View(QRectF(QPointF(0, 0), frame.size()));
    area_->setWidget(content_);
    // The scroll view's own background shows through the area and the content.
    area_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    area_->horizontalScrollBar()->setSingleStep(kScrollStep);
    area_->verticalScrollBar()->setSingleStep(kScrollStep);
    for (QScrollBar* bar : {area_->horizontalScrollBar(), area_->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (scrollHandler_) scrollHandler_();
        });
    }
    indicators_ = new ScrollIndicators(area_, this);
    // Made after the view itself may already show (on a screen in sight): shown explicitly.
    area_->show();
    indicators_->show();
    area_->viewport()->installEventFilter(this);
    UpdateContent();
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
    // A wheel turned over a view that does not scroll is left to the views around it.
    if (!scrollEnabled_ && watched == area_->viewport() && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return View::eventFilter(watched, event);
}

void ScrollView::AddSubview(View* view) { content_->AddSubview(view); }

QList<View*> ScrollView::Subviews() const { return content_->Subviews(); }

void ScrollView::RemoveAllSubviews() {
    for (View* view : content_->Subviews()) view->RemoveFromSuperview();
}

void ScrollView::SetContentSize(const QSizeF& size) {
    contentSize_ = size;
    UpdateContent();
}

QPointF ScrollView::ContentOffset() const {
    return QPointF(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
}

void ScrollView::SetContentOffset(const QPointF& offset, bool /*animated*/) {
    UpdateContent();  // the frame may have changed since the last layout pass
    area_->horizontalScrollBar()->setValue(std::lround(offset.x()));
    area_->verticalScrollBar()->setValue(std::lround(offset.y()));
}

void ScrollView::LayoutContent() { UpdateContent(); }

void ScrollView::UpdateContent() {
    // Worked out from the frame rather than from Qt's viewport, which is only laid out once shown.
    const QSizeF bounds = Frame().size();
    area_->setGeometry(rect());
    indicators_->setGeometry(rect());
    indicators_->raise();
    const QSizeF size(std::ceil(std::max(contentSize_.width(), bounds.width())),
                      std::ceil(std::max(contentSize_.height(), bounds.height())));
    content_->SetFrame(QRectF(-ContentOffset(), size));
    QScrollBar* horizontal = area_->horizontalScrollBar();
    QScrollBar* vertical = area_->verticalScrollBar();
    horizontal->setPageStep(std::lround(bounds.width()));
    vertical->setPageStep(std::lround(bounds.height()));
    horizontal->setRange(0, std::max(0L, std::lround(size.width() - bounds.width())));
    vertical->setRange(0, std::max(0L, std::lround(size.height() - bounds.height())));
}

}  // namespace ui
