/*
 * Runs the password-change form for the signed-in user: a read-only user id, the current password,
 * and the new password twice. Submit validates the fields with CheckInput and then registers the
 * change with RunningRequests. Only after that does it send the trimmed passwords to the service.
 * The reply goes through AccountForm::PasswordReply, and the intention the form was built with
 * decides, through ReturnOnPasswordSuccess, when this form takes part in the return after success.
 */
#include "account/ChangePasswordViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace account {

namespace {

using Texts = AccountTexts::ChangePassword;
using Form = AccountForm;

// Text that holds only whitespace counts as blank.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

ChangePasswordViewController::ChangePasswordViewController(QObject* parent)
    : ui::ViewController(parent), changing_(app::Intentions::ChangePassword()) {
    SetTitle(Texts::Title());
    // Given a getter rather than a value, so the check reads changing_ when it runs.
    Form::ReturnOnPasswordSuccess(this, [this] { return changing_; });
}

void ChangePasswordViewController::LoadView() {
    ui::View* view = Form::NewRootView();
    textUserID_ = Form::NewField(view, 24, Texts::UserIdPlaceholder());
    // Shown for reference only; the user id is never sent with the change.
    textUserID_->SetEnabled(false);
    textOldPassword_ = Form::NewField(view, 72, Texts::OldPasswordPlaceholder(), true);
    textNewPassword_ = Form::NewField(view, 120, AccountTexts::Password::NewPasswordPlaceholder(), true);
    textConfirmPassword_ = Form::NewField(view, 168, AccountTexts::Password::ConfirmPlaceholder(), true);
    btCancel_ = Form::NewButton(view, QRectF(Form::kMargin, 232, 130, Form::kButtonHeight), Texts::CancelTitle(), false);
    btPost_ = Form::NewButton(view, QRectF(170, 232, 130, Form::kButtonHeight), Texts::PostTitle());
    SetRootView(view);
}

void ChangePasswordViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    // Left empty when no user is signed in.
    textUserID_->SetText(user ? user->UserId : QString());
    // Return closes the keyboard, as on every form.
    app::CommonFiles::SetTextDelegates(RootView());
    btCancel_->AddTouchUpInside([this] { Form::GoBack(this); });
    btPost_->AddTouchUpInside([this] { Submit(); });
}

QString ChangePasswordViewController::CheckInput(const QString& oldPassword, const QString& newPassword,
                                                 const QString& confirmation) {
    // Example: "a", "x " and "x" pass this check but fail the next one, because the comparison is
    // untrimmed, even though both would be sent as "x".
    if (IsBlank(oldPassword) || IsBlank(newPassword) || IsBlank(confirmation)) {
        return AccountTexts::Password::FillInAll();
    }
    if (newPassword != confirmation) return Texts::Mismatch();
    return QString();
}

void ChangePasswordViewController::Submit() {
    const QString newPassword = textNewPassword_->Text();
    const QString problem = CheckInput(textOldPassword_->Text(), newPassword, textConfirmPassword_->Text());
    // A null string means no problem; every message from CheckInput is non-null.
    if (!problem.isNull()) return app::ShowMessage(app::CommonTexts::AlertTitle(), problem, app::CommonTexts::Ok());

    // Passwords are trimmed as at sign-in. The buttons stay enabled while the request runs, also on this
    // form opened again, but a tap then only says so: a second change would be refused with the old
    // password the first one replaced.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(changing_);
    if (!mark) return;
    service::ServiceManager::Instance().ChangePassword(textOldPassword_->Text().trimmed(), newPassword.trimmed(),
                                                       Form::PasswordReply(std::move(mark), Texts::Changed(),
                                                                           app::CommonTexts::Ok()));
}

}  // namespace account
