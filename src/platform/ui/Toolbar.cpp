/*
 * Shows bar items as a row of tool buttons, one per item that is not a flexible space. SetItems
 * drops the old entries through Forget, then pairs each item with a button and reruns ShowItems on
 * the item's Changed and destroyed signals. ShowItems copies each item's title, image, enabled
 * state, font and tint onto its button, then calls LayoutContent. LayoutContent places the buttons
 * left to right and splits the leftover width among flexible spaces. Entries hold items through
 * QPointer, so an item deleted elsewhere reads as null, and its button is hidden and skipped.
 */
#include "platform/ui/Toolbar.h"

#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/ui/Style.h"

namespace ui {

namespace {
// These are in points: kMargin is kept at both ends of the bar, and kSpacing sits between each
// pair of neighbouring shown entries.
constexpr double kMargin = 8;
constexpr double kSpacing = 8;
}  // namespace

Toolbar::Toolbar(const QRectF& frame, View* superview) : View(frame, superview) {
    SetBackgroundColor(Style::BarColor());
}

Toolbar::~Toolbar() {
    // Items the bar owns are deleted after this body, and must not call back into a half-gone bar.
    Forget();
}

QList<BarButtonItem*> Toolbar::Items() const {
    QList<BarButtonItem*> items;
    for (const Entry& entry : entries_) {
        if (entry.item) items.append(entry.item);
    }
    return items;
}

void Toolbar::Forget() {
    for (const Entry& entry : entries_) {
        // Disconnecting first stops a later Changed or destroyed signal from an old item from
        // redrawing the new entries.
        if (entry.item) disconnect(entry.item, nullptr, this, nullptr);
        if (!entry.button) continue;
        // Later: the tap that replaces the items may come from this very button.
        entry.button->hide();
        entry.button->deleteLater();
    }
    entries_.clear();
}

void Toolbar::SetItems(const QList<BarButtonItem*>& items) {
    Forget();
    for (BarButtonItem* item : items) {
        if (!item) continue;
        if (!item->parent()) item->setParent(this);
        Entry entry{item, nullptr};
        if (!item->IsFlexibleSpace()) {
            entry.button = new QToolButton(this);
            entry.button->setAutoRaise(true);
            entry.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            connect(entry.button, &QAbstractButton::clicked, item, &BarButtonItem::Click);
        }
        connect(item, &BarButtonItem::Changed, this, &Toolbar::ShowItems);
        connect(item, &QObject::destroyed, this, &Toolbar::ShowItems);
        entries_.append(entry);
    }
    ShowItems();
}

QAbstractButton* Toolbar::ButtonFor(const BarButtonItem* item) const {
    for (const Entry& entry : entries_) {
        // The null check stops a null argument from matching an entry whose item has already been
        // deleted.
        if (item && entry.item == item) return entry.button;
    }
    return nullptr;
}

void Toolbar::ShowItems() {
    for (const Entry& entry : entries_) {
        if (!entry.button) continue;
        const BarButtonItem* item = entry.item;
        entry.button->setVisible(item != nullptr);
        if (!item) continue;
        entry.button->setText(item->Title());
        entry.button->setIcon(item->Image().isNull() ? QIcon() : QIcon(QPixmap::fromImage(item->Image())));
        entry.button->setEnabled(item->IsEnabled());
        entry.button->setFont(Style::BarButtonFont(item->ItemStyle() == BarButtonItem::Style::Done));
        entry.button->setStyleSheet(Style::BarButtonSheet(item->TintColor()));
    }
    LayoutContent();
}

void Toolbar::LayoutContent() {
    QList<const Entry*> shown;
    double fixed = 0;
    int flexible = 0;
    for (const Entry& entry : entries_) {
        if (!entry.item) continue;
        shown.append(&entry);
        if (entry.button) {
            fixed += entry.button->sizeHint().width();
        } else {
            ++flexible;
        }
    }
    // Example: width 320 with a 60-wide button, a flexible space and a 50-wide button gives spare
    // = 320 - 16 - 16 - 110 = 178. The buttons sit at x 8 and 262, and the last one ends at 312,
    // at the right margin. Spare is clamped at 0, so buttons that do not fit run past the right
    // edge.
    if (shown.isEmpty()) return;
    const double spare = std::max(0.0, width() - 2 * kMargin - kSpacing * (shown.size() - 1) - fixed);
    double x = kMargin;
    for (const Entry* entry : shown) {
        if (!entry->button) {
            // This is reached only for an entry that counted towards flexible, so flexible is at
            // least 1 here.
            x += spare / flexible + kSpacing;
            continue;
        }
        const int buttonWidth = entry->button->sizeHint().width();
        entry->button->setGeometry(int(std::lround(x)), 0, buttonWidth, height());
        x += buttonWidth + kSpacing;
    }
}

}  // namespace ui
