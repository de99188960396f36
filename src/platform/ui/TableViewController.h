#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A screen whose whole view is one table. Inside a navigation controller the table's rows start under
// the navigation bar, which lies over the top of the table.
class TableViewController : public ViewController {
    Q_OBJECT
public:
    explicit TableViewController(ui::TableView::TableStyle style = ui::TableView::TableStyle::Plain,
                                 QObject* parent = nullptr);

    // The screen's table (its root view), loaded on first use.
    ui::TableView* TableView();

    void LoadView() override;

private:
    ui::TableView::TableStyle style_;
};

}  // namespace ui
