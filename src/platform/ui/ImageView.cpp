/*
 * Paints the view's image over whatever the base View paints, sized to the frame by the content
 * mode and clipped to the layer's rounded corners when it has any. Setting the image or the mode
 * only stores it and asks for a repaint.
 */
#include "platform/ui/ImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

ImageView::ImageView(const QRectF& frame, View* superview) : View(frame, superview) {
    // Image views let taps through to the view below, as on the phone.
    SetUserInteractionEnabled(false);
}

void ImageView::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void ImageView::SetContentMode(ContentMode mode) {
    mode_ = mode;
    update();
}

void ImageView::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    // A null image leaves only the base view's painting.
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (layer().cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), layer().cornerRadius, layer().cornerRadius);
        painter.setClipPath(clip);
    }
    const QSizeF bounds = size();
    QSizeF drawn = image_.size();
    switch (mode_) {
        case ContentMode::ScaleToFill: drawn = bounds; break;
        case ContentMode::ScaleAspectFit: drawn.scale(bounds, Qt::KeepAspectRatio); break;
        case ContentMode::ScaleAspectFill: drawn.scale(bounds, Qt::KeepAspectRatioByExpanding); break;
        case ContentMode::Center: break;
    }
    // The drawn size is centred in the bounds. For example, with 100x50 bounds, a 200x200 image
    // and ScaleAspectFit, the drawn size is 50x50 and the target is (25, 0, 50, 50). In Center
    // mode an image larger than the bounds gets negative offsets, and the widget's edges cut off
    // the overflow.
    const QRectF target((bounds.width() - drawn.width()) / 2, (bounds.height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter.drawImage(target, image_);
}

}  // namespace ui
