#pragma once

#include <QPointer>
#include <QString>

#include "app/RunningRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace account {

// Sets a new password for the user id the identity validation accepted. Success signs out and goes back
// to the main menu.
class ResetPasswordViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit ResetPasswordViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;

    // Given by the validation screen before the push.
    void SetUserId(const QString& userId) { userId_ = userId; }
    QString UserId() const { return userId_; }

    // The message that stops a submit, or a null text when the input may be sent: blank fields, then the
    // two trimmed passwords compared exactly.
    static QString CheckInput(const QString& password, const QString& confirmation);

    ui::TextField* TextPassword() const { return textPassword_; }
    ui::TextField* TextConfirmPassword() const { return textConfirmPassword_; }
    ui::Button* PostButton() const { return btPost_; }

private:
    void Submit();

    QString userId_;
    // The reset this form shows, taken when it loads with its user id: still the same after the sign-out
    // that its success brings.
    app::Intention resetting_;
    QPointer<ui::TextField> textPassword_;
    QPointer<ui::TextField> textConfirmPassword_;
    QPointer<ui::Button> btPost_;
};

}  // namespace account
