#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "app/TableItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace account {

class AboutViewController;

// The about screen's five rows; a telephone or web-address row offers to open its number or address.
class AboutTableSource : public ui::TableViewSource {
public:
    // What choosing a row does.
    enum class Action { None, OpenAddress, Telephone };

    explicit AboutTableSource(AboutViewController* owner);

    AboutViewController* Owner() const { return owner_; }

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    // The action of `rows[row]`: none for a subtitle under 6 characters; the web address's row opens it;
    // the first and last rows offer their number; the others never act.
    static Action ActionFor(const QList<app::TableItem>& rows, int row);

private:
    QPointer<AboutViewController> owner_;
};

// Who to call or where to look: the service hotline and complaints numbers and the web address come
// from the settings.
class AboutViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr int kRowCount = 5;
    static constexpr int kWebsiteRow = 3;

    explicit AboutViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;

    // The rows as the settings give them now.
    static QList<app::TableItem> MakeRows();

    const QList<app::TableItem>& AboutRows() const { return aboutRows_; }
    QString CellId() const { return cellId_; }
    ui::TableView* MyTable() const { return myTable_; }

    // The alerts a row's choice shows.
    void OfferAddress(const QString& address);
    void OfferTelephone(const QString& number);

private:
    QString cellId_;
    QList<app::TableItem> aboutRows_;
    QPointer<ui::TableView> myTable_;
};

}  // namespace account
