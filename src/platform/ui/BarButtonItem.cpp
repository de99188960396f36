/*
 * Describes navigation bar buttons and the item holding a screen's bar contents. Every setter
 * stores its value and emits Changed, so whatever draws the bar reads the getters again.
 * NavigationItem re-emits each adopted button's Changed and destruction as its own Changed, so a
 * bar that listens to the navigation item alone also hears of edits to its buttons.
 */
#include "platform/ui/BarButtonItem.h"

namespace ui {

BarButtonItem::BarButtonItem(const QString& title, Style style, std::function<void()> clicked, QObject* parent)
    : QObject(parent), title_(title), style_(style), clicked_(std::move(clicked)) {}

BarButtonItem::BarButtonItem(const QImage& image, Style style, std::function<void()> clicked, QObject* parent)
    : QObject(parent), image_(image), style_(style), clicked_(std::move(clicked)) {}

BarButtonItem* BarButtonItem::FlexibleSpace(QObject* parent) {
    auto* item = new BarButtonItem(QString(), Style::Plain, {}, parent);
    item->flexibleSpace_ = true;
    return item;
}

void BarButtonItem::SetTitle(const QString& title) {
    title_ = title;
    Q_EMIT Changed();
}

void BarButtonItem::SetTintColor(const QColor& color) {
    tint_ = color;
    Q_EMIT Changed();
}

void BarButtonItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Q_EMIT Changed();
}

void BarButtonItem::Click() {
    if (enabled_ && clicked_) clicked_();
}

void NavigationItem::SetTitle(const QString& title) {
    title_ = title;
    Q_EMIT Changed();
}

void NavigationItem::Adopt(BarButtonItem* item) {
    if (!item) return;
    // Only a parentless item is taken over; one owned elsewhere stays with its owner, and the
    // QPointer slot turns null when that owner deletes it.
    if (!item->parent()) item->setParent(this);
    // UniqueConnection keeps a single connection when one item is set again or into two slots, so
    // each change is heard once.
    connect(item, &BarButtonItem::Changed, this, &NavigationItem::Changed, Qt::UniqueConnection);
    connect(item, &QObject::destroyed, this, &NavigationItem::Changed, Qt::UniqueConnection);
}

void NavigationItem::SetLeftBarButtonItem(BarButtonItem* item) {
    Adopt(item);
    left_ = item;
    Q_EMIT Changed();
}

void NavigationItem::SetRightBarButtonItem(BarButtonItem* item) {
    Adopt(item);
    right_ = item;
    Q_EMIT Changed();
}

void NavigationItem::SetBackBarButtonItem(BarButtonItem* item) {
    Adopt(item);
    back_ = item;
    Q_EMIT Changed();
}

void NavigationItem::SetHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    Q_EMIT Changed();
}

}  // namespace ui
