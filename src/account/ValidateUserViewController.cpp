/*
 * Collects four identity values, posts them once per running request, and moves on to the reset
 * screen when the service accepts them. The acceptance reaches a form through FollowAnswers rather
 * than through the post's own callback. Because of this, whichever identity form is on top when
 * the answer comes can go on, even one opened after the post started.
 */
#include "account/ValidateUserViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "account/ResetPasswordViewController.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Outcome.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "service/ServiceManager.h"

namespace account {

namespace {

using Texts = AccountTexts::ValidateUser;
using Form = AccountForm;

}  // namespace

ValidateUserViewController::ValidateUserViewController(QObject* parent) : ui::ViewController(parent) {
    // TakeAnswer returns true only when this form handled the answer itself.
    app::FollowAnswers(this, [this](const app::Intention& intention, const app::Answer& answer) {
        return TakeAnswer(intention, answer);
    });
    SetTitle(Texts::Title());
}

void ValidateUserViewController::LoadView() {
    ui::View* view = Form::NewRootView();
    auto* hint = new ui::Label(QRectF(Form::kMargin, Form::kTop + 12, Form::kWidth, 40), view);
    hint->SetText(Texts::Hint());
    hint->SetFontSize(14);
    hint->SetLines(2);
    // The four fields are 48 points apart, starting at 60; the post button sits at 268, below the
    // last one.
    textUserID_ = Form::NewField(view, 60, Texts::UserIdPlaceholder());
    textUserName_ = Form::NewField(view, 108, Texts::UserNamePlaceholder());
    textMobileNo_ = Form::NewField(view, 156, Texts::MobileNoPlaceholder());
    textMobileNo_->SetKeyboardType(ui::TextField::KeyboardType::PhonePad);
    textIdCard_ = Form::NewField(view, 204, Texts::IdCardPlaceholder());
    btPost_ = Form::NewButton(view, QRectF(Form::kMargin, 268, Form::kWidth, Form::kButtonHeight), Texts::PostTitle());
    SetRootView(view);
}

void ValidateUserViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    // Wired here because LoadView only builds the views; btPost_ exists by this point.
    btPost_->AddTouchUpInside([this] { Submit(); });
    // The reset screen's back button shows no text.
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    app::CommonFiles::SetTextDelegates(RootView());
}

void ValidateUserViewController::Submit() {
    // No checks: the service judges the values, empty ones included. The button stays enabled while the
    // request runs, also on this form opened again, but a tap then only says so.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(app::Intentions::ValidateIdentity());
    if (!mark) return;
    // The trimmed id is also handed to the answer as its first value, so the reset uses the id
    // that was posted, not what the field holds later.
    const QString userId = textUserID_->Text().trimmed();
    // A failure is told; a success opens the reset from the identity form on screen, whichever sent it, or
    // is told when none is.
    service::ServiceManager::Instance().ValidateIdentity(
        userId, textUserName_->Text().trimmed(), textMobileNo_->Text().trimmed(), textIdCard_->Text().trimmed(),
        app::Answering(std::move(mark), app::Done::Now,
                       app::TellFailure(app::CommonTexts::AlertTitle(), app::CommonTexts::Ok()),
                       app::TellSuccess(app::CommonTexts::SuccessTitle(), Texts::ValidatedAfterLeaving(),
                                        app::CommonTexts::Ok()),
                       {userId}));
}

bool ValidateUserViewController::TakeAnswer(const app::Intention& intention, const app::Answer& answer) {
    // Claimed only for a successful identity validation while this form is the top screen; any
    // other answer is left unclaimed.
    if (!answer.ok || !(intention == app::Intentions::ValidateIdentity()) || !app::IsTop(this)) return false;
    auto* alert = new ui::AlertView(app::CommonTexts::SuccessTitle(), Texts::Validated(), app::CommonTexts::Ok());
    // The id is read from the answer, empty if it carries none. The alert's button index is
    // ignored, so any button opens the reset.
    alert->SetClickedHandler(app::Guarded(this, [this, userId = answer.values.value(0)](int) { OpenReset(userId); }));
    alert->Show();
    return true;
}

void ValidateUserViewController::OpenReset(const QString& userId) {
    app::PushFromStoryboard(this, app::StoryboardIds::ResetPassword(), [&userId](ui::ViewController* screen) {
        auto* reset = qobject_cast<ResetPasswordViewController*>(screen);
        // The flag returned is whether the pushed screen was a ResetPasswordViewController that
        // took the id.
        if (reset) reset->SetUserId(userId);
        return reset != nullptr;
    });
}

}  // namespace account
