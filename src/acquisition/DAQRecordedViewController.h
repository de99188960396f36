#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "acquisition/ListCompanion.h"
#include "app/ScreenRoles.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "service/PickListModel.h"
#include "service/Records.h"

namespace acquisition {

class DAQRecordedViewController;

// The recorded units' table: one row per unit with its codes, and the companion button where it applies.
class MyDAQListDataSource : public ui::TableViewSource, public std::enable_shared_from_this<MyDAQListDataSource> {
public:
    explicit MyDAQListDataSource(DAQRecordedViewController* owner);

    DAQRecordedViewController* Owner() const { return owner_; }

    // A row's title: the unit's caption and indoor code (and second indoor code); empty without a code.
    static QString RowTitle(const service::ItemRecord& order, const service::UnitRecord& unit);
    // A row's detail: the fault part, then the item part, each a stored code's name where its list is loaded.
    static QString RowDetail(const service::UnitRecord& unit, const service::PickListModel* itemCodes,
                             const service::PickListModel* troubleCodes);
    // A row's height: 80 points, more when its wrapped texts need it.
    static double HeightFor(const service::ItemRecord& order, int row);
    // An express order of a split product, with the companion turned on.
    static bool CanLaunchCompanionApp(const service::ItemRecord& order, bool companionEnabled);

    bool CanLaunchCompanionApp() const;
    // Opens the companion on the row's unit; a failure's message, or an empty text.
    QString LaunchCompanionApp(int row) const;

    int RowsInSection(ui::TableView* tableView, int section) override;
    double GetHeightForRow(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<DAQRecordedViewController> owner_;
};

// The recorded units of an order; a row reopens its unit in the entry form, or in the repair screen for a
// repair order. Takes the value the companion hands back for one of the units.
class DAQRecordedViewController : public ui::TableViewController, public app::OrderScreen, public app::CompanionReceiver {
    Q_OBJECT
public:
    explicit DAQRecordedViewController(QObject* parent = nullptr);

    void SetItem(std::shared_ptr<service::ItemRecord> order) override;
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }
    QString CellId() const { return cellId_; }

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;

    void LookupAndSubmit(const QString& code, const QString& value) override;

private:
    QString cellId_;
    std::shared_ptr<service::ItemRecord> item_;
};

}  // namespace acquisition
