#pragma once

#include <QPointer>
#include <QString>

#include "app/RunningRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace account {

// A technician who cannot sign in proves who they are with four personal values; once the service
// accepts them, the reset screen sets a new password for that user id.
class ValidateUserViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit ValidateUserViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;

    ui::TextField* TextUserId() const { return textUserID_; }
    ui::TextField* TextUserName() const { return textUserName_; }
    ui::TextField* TextMobileNo() const { return textMobileNo_; }
    ui::TextField* TextIdCard() const { return textIdCard_; }
    ui::Button* PostButton() const { return btPost_; }

private:
    void Submit();
    // The service accepted `userId`: the reset screen is for that id, whatever the field says by now.
    void OpenReset(const QString& userId);
    // A validation answered, sent from this form or one left before: this form on screen goes on to the
    // reset.
    bool TakeAnswer(const app::Intention& intention, const app::Answer& answer);

    QPointer<ui::TextField> textUserID_;
    QPointer<ui::TextField> textUserName_;
    QPointer<ui::TextField> textMobileNo_;
    QPointer<ui::TextField> textIdCard_;
    QPointer<ui::Button> btPost_;
};

}  // namespace account
