#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "acquisition/ListCompanion.h"
#include "app/ScreenRoles.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace acquisition {

class ExchangeDAQRecord;

// The exchange lines' table: one row per line with its status and the codes of the unit recorded for it.
class MyExchangeDAQListDataSource : public ui::TableViewSource,
                                    public std::enable_shared_from_this<MyExchangeDAQListDataSource> {
public:
    // How a line's status label looks.
    struct StatusLook {
        QColor color;
        double cornerRadius = 1;
        bool operator==(const StatusLook&) const = default;
    };

    explicit MyExchangeDAQListDataSource(ExchangeDAQRecord* owner);

    ExchangeDAQRecord* Owner() const { return owner_; }

    static QString RowTitle(const service::ItemRecord& order, int row);
    // The recorded codes of the line's unit, each closed by the part end.
    static QString RowDetail(const service::ItemRecord& order, const service::UnitRecord& unit);
    static StatusLook StatusLookFor(const QString& lineKind);
    // The height a line's kind gives its row, and the row's height with its texts wrapped in it.
    static double HeightFor(const QString& lineKind);
    static double HeightFor(const service::ItemRecord& order, int row);
    // A split product with the companion turned on (any order type).
    static bool CanLaunchCompanionApp(const service::ItemRecord& order, bool companionEnabled);
    // Whether a row offers the companion: it may, the line is to record and has its unit.
    static bool OffersCompanion(const service::ItemRecord& order, int row, bool companionEnabled);
    // Whether the list holds `unit`: recorded for a line, or the unit a line names by its key.
    static bool HoldsUnit(const service::ItemRecord& order, const service::UnitRecord& unit);
    // The unit whose server key is `key`; none for a blank key.
    static std::optional<int> FindUnitForLine(const service::ItemRecord& order, const QString& key);

    bool CanLaunchCompanionApp() const;
    // Opens the companion on the unit of the row's line; a failure's message, or an empty text.
    QString LaunchCompanionApp(int row) const;

    int NumberOfSections(ui::TableView* tableView) override;
    QString TitleForHeader(ui::TableView* tableView, int section) override;
    int RowsInSection(ui::TableView* tableView, int section) override;
    double GetHeightForRow(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    const service::OrderLine* LineAt(int row) const;

    QPointer<ExchangeDAQRecord> owner_;
};

// The lines of an exchange order, each with its status and the unit recorded for it; a row opens the
// entry form for its line. Takes the value the companion hands back for one of the recorded units.
class ExchangeDAQRecord : public ui::ViewController, public app::OrderScreen, public app::CompanionReceiver {
    Q_OBJECT
public:
    explicit ExchangeDAQRecord(QObject* parent = nullptr);

    void SetItem(std::shared_ptr<service::ItemRecord> order) override;
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }
    QString CellId() const { return cellId_; }
    ui::TableView* TableView() const { return tableView_; }

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;

    void LookupAndSubmit(const QString& code, const QString& value) override;

private:
    QString cellId_;
    std::shared_ptr<service::ItemRecord> item_;
    QPointer<ui::TableView> tableView_;
};

}  // namespace acquisition
