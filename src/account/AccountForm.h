#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

#include "app/RunningRequests.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace account {

// What the account form screens share: their controls' look, leaving a screen, and the end of a
// successful password change or reset.
struct AccountForm {
    // The status and navigation bars cover the top of a screen's view.
    static constexpr double kTop = 64;
    static constexpr double kMargin = 20;
    static constexpr double kWidth = 280;
    static constexpr double kFieldHeight = 36;
    static constexpr double kButtonHeight = 40;

    // The form's root view, one screen in size, with the common background.
    static ui::View* NewRootView();
    // A rounded one-line field across the form at `y` below the bars; a secure field hides what is typed.
    static ui::TextField* NewField(ui::View* view, double y, const QString& placeholder, bool secure = false);
    // A filled button with a white title at `frame` below the bars; `filled` false gives the plain look of a secondary button.
    static ui::Button* NewButton(ui::View* view, const QRectF& frame, const QString& title, bool filled = true);

    // Leaves `screen` for the one just below it on its stack (animated); nothing off a stack.
    static void GoBack(ui::ViewController* screen);
    // Pops to the first main menu from the bottom of `screen`'s stack; nothing when there is none.
    static void ReturnToMainMenu(ui::ViewController* screen);

    // The reply of a password change or reset marked by `mark`. Success says `message` (with `button`) and
    // signs out (forgetting the remembered password, and saying when that failed): the old password is void
    // whether or not the technician is still on a form. Then the form showing it goes back to the main
    // menu, which asks for a new sign-in (ReturnOnPasswordSuccess). A failure is told; the form keeps its
    // input. Once the asker is no longer signed in, it does nothing: it signs nobody else out.
    static std::function<void(bool ok, const QString& reply)> PasswordReply(app::RequestMark mark,
                                                                            const QString& message,
                                                                            const QString& button);
    // `screen`, a password form, shows the request `shown` names (asked when an answer lands): a success of
    // it takes the form back to the main menu, whichever form sent it.
    static void ReturnOnPasswordSuccess(ui::ViewController* screen, std::function<app::Intention()> shown);
};

}  // namespace account
