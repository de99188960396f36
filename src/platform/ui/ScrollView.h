#pragma once

#include <QPointF>
#include <QSizeF>
#include <functional>

#include "platform/ui/View.h"

class QScrollArea;

namespace ui {

class ScrollIndicators;

// A view whose subviews scroll over a content area of ContentSize (by wheel, keyboard or offset), with
// thin scroll indicators over the content while it is larger than the frame. Subviews go into
// ContentView(); AddSubview, Subviews and RemoveAllSubviews on a ScrollView mean the content's.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF(), View* superview = nullptr);

    // The view that holds the scrolling subviews; at least as large as the frame, so subviews show
    // before a content size is set.
    View* ContentView() const { return content_; }
    void AddSubview(View* view) override;
    QList<View*> Subviews() const override;
    // Removes (and releases) every subview of the content.
    void RemoveAllSubviews();

    QSizeF ContentSize() const { return contentSize_; }
    void SetContentSize(const QSizeF& size);
    // The content's point at the top left of the frame; kept within the content.
    QPointF ContentOffset() const;
    void SetContentOffset(const QPointF& offset, bool animated = false);
    // Whether the user can scroll (the wheel, here); the offset can always be set from code.
    bool IsScrollEnabled() const { return scrollEnabled_; }
    void SetScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Called whenever the content offset changes, by the user or from code.
    void SetScrollHandler(std::function<void()> handler) { scrollHandler_ = std::move(handler); }

protected:
    void LayoutContent() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateContent();

    QScrollArea* area_;
    View* content_;
    ScrollIndicators* indicators_;
    QSizeF contentSize_;
    bool scrollEnabled_ = true;
    std::function<void()> scrollHandler_;
};

}  // namespace ui
