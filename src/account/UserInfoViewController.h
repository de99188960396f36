#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "app/TableItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace account {

class UserInfoViewController;

// The settings list: one row per title; a tap acts by the row's title.
class SettingViewDataSource : public ui::TableViewSource {
public:
    explicit SettingViewDataSource(UserInfoViewController* owner);

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

private:
    QPointer<UserInfoViewController> owner_;
};

// The technician's profile: who is signed in, the client's version, and the settings list (sign out, the
// account screens, the cached files, and for some users a test request or the current location).
class UserInfoViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit UserInfoViewController(QObject* parent = nullptr);

    void ViewDidLoad() override;

    QString CellId() const { return cellId_; }
    const QList<app::TableItem>& SettingsRows() const { return settingsRows_; }

    // The rows' actions, by row title.
    void SignOut();
    void SendOp40();
    void AskToClearCache();
    void ShowLocation();

    // The settings rows for whoever is signed in (`user` absent: nobody) with the two settings that add
    // the conditional rows; a blank setting adds nothing.
    static QList<app::TableItem> RowsFor(const std::optional<service::UserRecord>& user, const QString& op40UserId,
                                         const QString& locationStoreName);
    // The cache alert's message for a size in bytes: whole megabytes and the kilobytes left over.
    static QString CacheSizeMessage(qint64 bytes);

    // The controls, for tests.
    ui::TableView* TableView() const { return tableView_; }
    ui::Label* UserIdLabel() const { return lbUserID_; }
    ui::Label* UserNameLabel() const { return lbUserName_; }
    ui::Label* StoreNameLabel() const { return lbStoreName_; }
    ui::Label* VersionLabel() const { return lbVersion_; }

private:
    void BuildSettingsRows();
    void ShowUserInfo();
    void ClearCache();

    QString cellId_;
    QList<app::TableItem> settingsRows_;
    std::shared_ptr<SettingViewDataSource> source_;
    QPointer<ui::Button> btAddTest_;
    QPointer<ui::Label> lbStoreName_;
    QPointer<ui::Label> lbUserID_;
    QPointer<ui::Label> lbUserName_;
    QPointer<ui::Label> lbVersion_;
    QPointer<ui::TableView> tableView_;
};

}  // namespace account
