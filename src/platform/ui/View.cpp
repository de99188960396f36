/*
 * Backs each view with a QWidget. The frame is kept in points and rounded onto the widget's
 * integer geometry, and subviews are child widgets stacked in children order. Layout is deferred:
 * SetFrame and resizeEvent call SetNeedsLayout, which queues one LayoutIfNeeded; that pass runs
 * LayoutContent and then the layout handler. UpdateCornerMask keeps the widget mask in step with
 * clipping and radius. Tap handlers fire on a release inside the view, after a press it accepted.
 */
#include "platform/ui/View.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace ui {

View::View(const QRectF& frame, View* superview) : QWidget(superview) {
    setAttribute(Qt::WA_StyledBackground, false);
    SetFrame(frame);
    if (superview) show();
}

View::~View() = default;

void View::SetFrame(const QRectF& frame) {
    frame_ = frame;
    // Rounding is to the nearest value, halves away from zero: a frame of (0.4, 10.5, 100.6, 44)
    // gives geometry (0, 11, 101, 44), while frame_ keeps the unrounded values.
    setGeometry(QRect(std::lround(frame.x()), std::lround(frame.y()), std::lround(frame.width()),
                      std::lround(frame.height())));
    SetNeedsLayout();
}

void View::AddSubview(View* view) {
    if (!view) return;
    view->setParent(this);
    view->raise();
    view->show();
}

void View::InsertSubview(View* view, int index) {
    AddSubview(view);
    const QList<View*> views = Subviews();
    // After AddSubview the new view is last, so an index at or past its own position leaves it in
    // front. Example: with three subviews plus the new one, index 1 stacks it under the second,
    // between the first two.
    if (index < 0 || index >= views.size() - 1) return;
    view->stackUnder(views.at(index));
}

void View::RemoveFromSuperview() {
    if (!parentWidget()) return;
    hide();
    setParent(nullptr);
    // The timer's context is the view itself, so the check runs only while it still exists; a view
    // re-parented before then is kept.
    QTimer::singleShot(0, this, [this] {
        if (!parentWidget()) deleteLater();
    });
}

void View::SendSubviewToBack(View* view) {
    if (view && Subviews().contains(view)) view->lower();
}

void View::BringSubviewToFront(View* view) {
    if (view && Subviews().contains(view)) view->raise();
}

View* View::Superview() const { return qobject_cast<View*>(parentWidget()); }

QList<View*> View::Subviews() const {
    // Children in stacking order, back-most first, as the phone lists them.
    QList<View*> views;
    for (QObject* child : children()) {
        if (auto* view = qobject_cast<View*>(child)) views.append(view);
    }
    return views;
}

void View::SetBackgroundColor(const QColor& color) {
    backgroundColor_ = color;
    update();
}

void View::SetBackgroundImage(const QImage& image) {
    backgroundImage_ = image;
    update();
}

void View::SetBorder(const QColor& color, double width, double cornerRadius) {
    layer_.borderColor = color;
    layer_.borderWidth = width;
    layer_.cornerRadius = cornerRadius;
    UpdateCornerMask();
    update();
}

bool View::EndEditing(bool /*force*/) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != this && !isAncestorOf(focused))) return false;
    focused->clearFocus();
    return true;
}

void View::AddTapGesture(std::function<void()> handler) { tapHandlers_.append(std::move(handler)); }

void View::SetNeedsLayout() {
    // Requests coalesce: any number of calls made before the queued pass runs produce a single
    // LayoutContent.
    if (layoutPending_) return;
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] { LayoutIfNeeded(); });
}

void View::LayoutIfNeeded() {
    if (!layoutPending_) return;
    // The flag is cleared before LayoutContent, so a layout that asks for another pass schedules a
    // fresh one instead of being ignored.
    layoutPending_ = false;
    LayoutContent();
    if (layoutHandler_) layoutHandler_();
}

void View::SetClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    UpdateCornerMask();
    update();
}

void View::UpdateCornerMask() {
    const bool clips = (clipsToBounds_ || layer_.masksToBounds) && layer_.cornerRadius > 0 && !rect().isEmpty();
    const double radius = clips ? layer_.cornerRadius : 0;
    // Nothing is done when the radius is unchanged and either no mask is wanted or the current
    // mask still spans the whole rect. A resize therefore rebuilds the mask at the new size.
    if (radius == maskedRadius_ && (!clips || mask().boundingRect() == rect())) return;
    maskedRadius_ = radius;
    if (!clips) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void View::paintEvent(QPaintEvent*) {
    // The layer may have been changed directly since the last pass: bring the mask up to date after it.
    const bool clips = (clipsToBounds_ || layer_.masksToBounds) && layer_.cornerRadius > 0;
    // The update is queued for the next turn, so the mask does not change during this paint.
    if ((clips ? layer_.cornerRadius : 0) != maskedRadius_) {
        QTimer::singleShot(0, this, [this] { UpdateCornerMask(); });
    }
    if (!backgroundColor_.isValid() && backgroundImage_.isNull() && layer_.borderWidth <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, layer_.cornerRadius, layer_.cornerRadius);
    if (backgroundColor_.isValid()) painter.fillPath(shape, backgroundColor_);
    if (!backgroundImage_.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(bounds, QBrush(backgroundImage_));
        painter.restore();
    }
    if (layer_.borderWidth > 0) {
        // The pen straddles its path, so insetting by half the width keeps the whole stroke inside
        // the view: a 2-point border is drawn on a rect 1 point in from each edge.
        const double inset = layer_.borderWidth / 2;
        QPen pen(layer_.borderColor, layer_.borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), layer_.cornerRadius,
                                layer_.cornerRadius);
    }
}

void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateCornerMask();
    SetNeedsLayout();
}

void View::mousePressEvent(QMouseEvent* event) {
    if (tapHandlers_.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepting the press is what brings the matching release to this view.
    event->accept();
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    if (tapHandlers_.isEmpty() || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Copy: a handler may add further gestures.
    const auto handlers = tapHandlers_;
    for (const auto& handler : handlers) handler();
}

}  // namespace ui
