/*
 * Declares an image view: a View that holds a QImage and a content mode (ScaleToFill unless set)
 * and paints the image fitted to its frame by that mode.
 */
#pragma once

#include <QImage>

#include "platform/ui/View.h"

namespace ui {

// Shows an image inside its frame.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(const QRectF& frame = QRectF(), View* superview = nullptr);

    QImage Image() const { return image_; }
    void SetImage(const QImage& image);
    ContentMode Mode() const { return mode_; }
    void SetContentMode(ContentMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
};

}  // namespace ui
