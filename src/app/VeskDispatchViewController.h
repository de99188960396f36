#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/CommonFiles.h"
#include "app/RunningRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace app {

class VeskDispatchViewController;

// The drop-down under the user field: one row per account id the service offered.
class PopUpDataSource : public ui::TableViewSource {
public:
    explicit PopUpDataSource(VeskDispatchViewController* owner) : Owner(owner) {}

    int RowsInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    // Puts the chosen id into the user field and closes the list.
    void RowSelected(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    QPointer<VeskDispatchViewController> Owner;
};

// Return ends editing and inserts nothing.
class myTextDelegate : public CommonFiles::TextFieldDele {};

// The sign-in screen. Four sign-in modes:
//   0  device sign-in by user id alone (first step), password field hidden;
//   1  password sign-in that the service demanded for this account;
//   2  user id and password;
//   3  second step of the device sign-in: the technician picks one of the accounts the service offered.
// Typing moves between 0 and 2; the service's replies move into 1 and 3. It remembers the last user id and
// the remember flag in the named user-defaults store and, while the flag is on, the password in the
// secure store (never anywhere else). A completed sign-in pops back to the main menu.
class VeskDispatchViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit VeskDispatchViewController(QObject* parent = nullptr);
    ~VeskDispatchViewController() override;

    void LoadView() override;
    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void DidReceiveMemoryWarning() override;

    int SignInMode() const { return signInMode_; }
    bool RememberPassword() const { return rememberPassword_; }
    const QStringList& UserChoices() const { return userChoices_; }
    static QString CellIdentifier() { return QStringLiteral("UserChoiceCell"); }

    // The screen's controls; null while the view is not loaded.
    ui::TextField* tbUser() const { return tbUser_; }
    ui::TextField* tbPassword() const { return tbPassword_; }
    ui::Button* SignInButton() const { return signInButton_; }
    ui::Button* ForgotPasswordButton() const { return forgotPasswordButton_; }
    ui::Button* RememberButton() const { return rememberButton_; }
    ui::Button* DropDownButton() const { return dropDownButton_; }
    ui::TableView* UserDropDown() const { return userDropDown_; }

private:
    friend class PopUpDataSource;

    // Load.
    void QueryServiceMode();
    static void OnServiceMode(const QString& text);
    void BuildFieldDecorations();
    void BuildSignInButtons();
    void BuildUserDropDown();
    void ApplySignInMode();
    void FillRememberedPassword(const QString& userId, const QString& password);

    // Input.
    void OnUserEditingBegan();
    void OnUserTextChanged();
    void OnDropDownTapped();
    void OnRememberTapped();
    void OnForgotPasswordTapped();
    void UpdateRememberButton();
    void ForgetPassword();
    void ShowUserChoices(const QList<service::UserRecord>& users);
    void ChooseUser(int row);

    // Sign-in.
    void OnSignInTapped();
    void StartSignIn();
    void StartDeviceSignIn();
    void StartPasswordSignIn();
    void StartUserSignIn();
    void StartSecondStep();
    // Marks the sign-in as running and shows it; null, and nothing is sent, while a sign-in runs.
    RequestMark StartSending();
    // The answer to a sign-in sent from here, taken by the sign-in screen the technician is on by then.
    std::function<void(const service::SignInReply&)> ReplyHandler();
    // The button as the running sign-in leaves it: busy while one runs, else ready.
    void ShowSignInState();
    void ShowBusy(bool withTitle);
    void RestoreSignInButton();
    void OnSignInReply(const service::SignInReply& reply);
    void OnUserSignIn(bool ok, const QString& message, const QString& userId, const QString& password);
    void SaveSignIn(const QString& userId, const QString& password);
    void FinishSignIn();
    static void ShowUpdateAlert();
    static void OpenUpdateUrl();

    int signInMode_ = 0;
    bool rememberPassword_ = true;
    QString stepToken_;
    QStringList userChoices_;
    // Counts the remembered-password reads, so that only the answer to the latest one is used.
    int passwordRead_ = 0;
    // The secure store answered with a remembered password: only then can forgetting it fail in a way
    // worth telling.
    bool passwordStored_ = false;

    QPointer<ui::TextField> tbUser_;
    QPointer<ui::TextField> tbPassword_;
    QPointer<ui::Button> rememberButton_;
    QPointer<ui::Button> dropDownButton_;
    QPointer<ui::Button> signInButton_;
    QPointer<ui::Button> forgotPasswordButton_;
    QPointer<ui::TableView> userDropDown_;
    std::shared_ptr<PopUpDataSource> source_;
};

}  // namespace app
