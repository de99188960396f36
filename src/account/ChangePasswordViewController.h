#pragma once

#include <QPointer>
#include <QString>

#include "app/RunningRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace account {

// Changes the signed-in technician's password: the current one, the new one twice. Success signs out
// and goes back to the main menu, which asks for a sign-in with the new password.
class ChangePasswordViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit ChangePasswordViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;

    // The message that stops a submit, or a null text when the input may be sent. Blank fields first, in
    // order; then the new password and its repetition compared exactly as typed.
    static QString CheckInput(const QString& oldPassword, const QString& newPassword, const QString& confirmation);

    ui::TextField* TextUserId() const { return textUserID_; }
    ui::TextField* TextOldPassword() const { return textOldPassword_; }
    ui::TextField* TextNewPassword() const { return textNewPassword_; }
    ui::TextField* TextConfirmPassword() const { return textConfirmPassword_; }
    ui::Button* PostButton() const { return btPost_; }
    ui::Button* CancelButton() const { return btCancel_; }

private:
    void Submit();

    // The change this form shows: the signed-in technician's when it opened, still after the sign-out
    // that its success brings.
    app::Intention changing_;
    QPointer<ui::TextField> textUserID_;
    QPointer<ui::TextField> textOldPassword_;
    QPointer<ui::TextField> textNewPassword_;
    QPointer<ui::TextField> textConfirmPassword_;
    QPointer<ui::Button> btPost_;
    QPointer<ui::Button> btCancel_;
};

}  // namespace account
