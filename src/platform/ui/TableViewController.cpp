#include "platform/ui/TableViewController.h"

#include "platform/device/Screen.h"
#include "platform/ui/NavigationController.h"

namespace ui {

namespace {
// The status bar and a navigation bar, when the bar is not there yet to be measured.
constexpr double kBarsHeight = 64;
}  // namespace

TableViewController::TableViewController(ui::TableView::TableStyle style, QObject* parent)
    : ViewController(parent), style_(style) {}

ui::TableView* TableViewController::TableView() { return qobject_cast<ui::TableView*>(RootView()); }

void TableViewController::LoadView() {
    auto* table = new ui::TableView(device::Screen::MainBounds(), style_);
    if (ui::NavigationController* navigation = NavigationController()) {
        table->SetContentInsetTop(navigation->IsViewLoaded() ? navigation->Bar()->Frame().bottom() : kBarsHeight);
    }
    SetRootView(table);
}

}  // namespace ui
