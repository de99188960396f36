#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

namespace ui {

// The look of a view's layer: border and rounded corners, painted by the view itself.
struct Layer {
    QColor borderColor = Qt::black;
    double borderWidth = 0;
    double cornerRadius = 0;
    bool masksToBounds = false;
};

// A rectangle of the phone screen at a fixed frame in points (one point, one device-independent
// pixel). Every control of the layer is a View; subviews are child views, front-most last.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~View() override;

    QRectF Frame() const { return frame_; }
    void SetFrame(const QRectF& frame);
    QRectF Bounds() const { return QRectF(QPointF(0, 0), frame_.size()); }
    QPointF Center() const { return frame_.center(); }

    // A view that scrolls (a scroll view, a table) takes its subviews into its scrolling content.
    virtual void AddSubview(View* view);
    void InsertSubview(View* view, int index);
    // Detaches the view from its superview and releases it on the next turn of the event loop, as the
    // phone does when nothing else keeps it; a view added to another one by then stays.
    void RemoveFromSuperview();
    void SendSubviewToBack(View* view);
    void BringSubviewToFront(View* view);
    View* Superview() const;
    virtual QList<View*> Subviews() const;

    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const { return backgroundColor_; }
    // A pattern image drawn behind the content, as a colour made from an image does on the phone.
    void SetBackgroundImage(const QImage& image);

    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    void SetBorder(const QColor& color, double width, double cornerRadius);
    // Subviews are always cut at the view's rectangle (Qt draws no child outside its parent); clipping
    // (here or as the layer's masksToBounds) also cuts the view and its subviews at rounded corners.
    void SetClipsToBounds(bool clips);
    bool ClipsToBounds() const { return clipsToBounds_; }

    void SetHidden(bool hidden) { setVisible(!hidden); }
    bool IsHidden() const { return isHidden(); }
    void SetUserInteractionEnabled(bool enabled) { setAttribute(Qt::WA_TransparentForMouseEvents, !enabled); }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // A text that names the view for accessibility and for code that finds it again; null when unset.
    QString AccessibilityIdentifier() const { return accessibilityIdentifier_; }
    void SetAccessibilityIdentifier(const QString& identifier) { accessibilityIdentifier_ = identifier; }

    // Ends editing in this view and its descendants: the input that has the keyboard gives it up.
    bool EndEditing(bool force = true);

    // A tap on this view itself (not on a control above it) calls the handler.
    void AddTapGesture(std::function<void()> handler);

    // Layout passes: requested by SetNeedsLayout, run once on the next turn of the event loop.
    void SetNeedsLayout();
    void LayoutIfNeeded();
    void SetLayoutHandler(std::function<void()> handler) { layoutHandler_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Lays out the content widget of a control over the whole view; controls override as needed.
    virtual void LayoutContent() {}

private:
    // Keeps the widget's mask in step with clipping and corner radius (the layer may be changed directly).
    void UpdateCornerMask();

    QRectF frame_;
    QColor backgroundColor_;
    QImage backgroundImage_;
    Layer layer_;
    bool clipsToBounds_ = false;
    double maskedRadius_ = 0;  // the corner radius the current mask cuts; 0 without a mask
    int tag_ = 0;
    QString accessibilityIdentifier_;
    bool layoutPending_ = false;
    std::function<void()> layoutHandler_;
    QList<std::function<void()>> tapHandlers_;
};

}  // namespace ui
