/*
 * Runs the password-reset form for a user id that is handed over before the view loads: the new
 * password twice and one button. ViewDidLoad builds the reset intention from that id. Submit
 * validates the fields with CheckInput, registers the intention with RunningRequests and sends the
 * user id with the trimmed password. The reply goes through AccountForm::PasswordReply.
 */
#include "account/ResetPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace account {

namespace {

using Texts = AccountTexts::ResetPassword;
using Form = AccountForm;

}  // namespace

ResetPasswordViewController::ResetPasswordViewController(QObject* parent) : ui::ViewController(parent) {
    SetTitle(Texts::Title());
    // The getter reads resetting_ when it is called, so it sees the value that ViewDidLoad sets
    // later.
    Form::ReturnOnPasswordSuccess(this, [this] { return resetting_; });
}

void ResetPasswordViewController::LoadView() {
    ui::View* view = Form::NewRootView();
    textPassword_ = Form::NewField(view, 24, AccountTexts::Password::NewPasswordPlaceholder(), true);
    textConfirmPassword_ = Form::NewField(view, 72, AccountTexts::Password::ConfirmPlaceholder(), true);
    btPost_ = Form::NewButton(view, QRectF(Form::kMargin, 136, Form::kWidth, Form::kButtonHeight), Texts::PostTitle());
    SetRootView(view);
}

void ResetPasswordViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    // Built here rather than in the constructor, so SetUserId must be called before the view
    // loads; otherwise the intention uses whatever userId_ held then.
    resetting_ = app::Intentions::ResetPassword(userId_);
    btPost_->AddTouchUpInside([this] { Submit(); });
    app::CommonFiles::SetTextDelegates(RootView());
}

QString ResetPasswordViewController::CheckInput(const QString& password, const QString& confirmation) {
    const QString trimmed = password.trimmed();
    const QString trimmedConfirmation = confirmation.trimmed();
    // Whitespace-only input counts as blank.
    if (trimmed.isEmpty() || trimmedConfirmation.isEmpty()) return AccountTexts::Password::FillInAll();
    // Compares after trimming: "abc " and " abc" match.
    if (trimmed != trimmedConfirmation) return Texts::Mismatch();
    return QString();
}

void ResetPasswordViewController::Submit() {
    const QString problem = CheckInput(textPassword_->Text(), textConfirmPassword_->Text());
    if (!problem.isNull()) return app::ShowMessage(app::CommonTexts::AlertTitle(), problem, app::CommonTexts::Ok());

    // The button stays enabled while the request runs, also on this form opened again for the same user
    // id, but a tap then only says so.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(resetting_);
    if (!mark) return;
    service::ServiceManager::Instance().ResetPassword(
        userId_, textPassword_->Text().trimmed(),
        Form::PasswordReply(std::move(mark), Texts::Reset(), app::CommonTexts::Confirm()));
}

}  // namespace account
