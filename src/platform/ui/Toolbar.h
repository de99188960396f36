#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

class QAbstractButton;
class QToolButton;

namespace ui {

// A bar of items left to right, drawn as the navigation bar draws its items; flexible spaces share the
// width the buttons leave. Typically a text field's input accessory view with a Done item at the right.
class Toolbar : public View {
    Q_OBJECT
public:
    explicit Toolbar(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~Toolbar() override;

    // The items still alive, left first.
    QList<BarButtonItem*> Items() const;
    // Items without a parent become the toolbar's; one deleted elsewhere simply leaves the bar.
    void SetItems(const QList<BarButtonItem*>& items);

    // The Qt button showing `item` (null for a flexible space), for a test that taps it as a technician would.
    QAbstractButton* ButtonFor(const BarButtonItem* item) const;

protected:
    void LayoutContent() override;

private:
    struct Entry {
        QPointer<BarButtonItem> item;
        QToolButton* button = nullptr;  // none for a flexible space
    };

    void Forget();  // drops the items and their buttons
    void ShowItems();

    QList<Entry> entries_;
};

}  // namespace ui
