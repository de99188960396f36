/*
 * Helpers the account form screens share: makers of a white root view and of fields and buttons
 * placed below the bars, moves back along the navigation stack, and the handling of a password
 * change or reset reply. PasswordReply answers the request, showing the result and signing out on
 * success. ReturnOnPasswordSuccess, set up by the form, sends that form to the main menu when an
 * answer to the request it shows succeeds.
 */
#include "account/AccountForm.h"

#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/SignOut.h"
#include "app/StoryboardIds.h"
#include "platform/device/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Style.h"

namespace account {

ui::View* AccountForm::NewRootView() {
    auto* view = new ui::View(device::Screen::MainBounds());
    view->SetBackgroundColor(Qt::white);
    return view;
}

ui::TextField* AccountForm::NewField(ui::View* view, double y, const QString& placeholder, bool secure) {
    // `y` counts from the bottom of the bars; for example, y 20 puts the field's top at 84,
    // spanning 20 to 300 across.
    auto* field = new ui::TextField(QRectF(kMargin, kTop + y, kWidth, kFieldHeight), view);
    field->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->SetPlaceholder(placeholder);
    field->SetSecureTextEntry(secure);
    field->SetReturnKeyType(ui::TextField::ReturnKeyType::Done);
    return field;
}

ui::Button* AccountForm::NewButton(ui::View* view, const QRectF& frame, const QString& title, bool filled) {
    // `frame` is given below the bars, so only its y moves by kTop; for example, y 100 becomes
    // 164.
    auto* button = new ui::Button(ui::Button::Type::Custom, frame.translated(0, kTop), view);
    button->SetTitle(title, ui::Button::State::Normal);
    button->SetFontSize(16, filled);
    button->SetBorder(ui::Style::TintColor(), 1, 6);
    if (filled) button->SetBackgroundColor(ui::Style::TintColor());
    // Filled buttons get a white title over the tint, plain ones a tint title; both keep the tint
    // border.
    button->SetTitleColor(filled ? QColor(Qt::white) : ui::Style::TintColor(), ui::Button::State::Normal);
    return button;
}

void AccountForm::GoBack(ui::ViewController* screen) {
    ui::NavigationController* navigation = screen ? screen->NavigationController() : nullptr;
    if (!navigation) return;
    const QList<ui::ViewController*> stack = navigation->ViewControllers();
    // An index of 0 (the stack's root) or -1 (not on the stack) leaves the stack as it is.
    const qsizetype index = stack.indexOf(screen);
    if (index > 0) navigation->PopToViewController(stack.at(index - 1), true);
}

void AccountForm::ReturnToMainMenu(ui::ViewController* screen) {
    app::PopTo(screen, app::FindFromBottom(screen, app::StoryboardIds::MainMenu()));
}

std::function<void(bool ok, const QString& reply)> AccountForm::PasswordReply(app::RequestMark mark,
                                                                             const QString& message,
                                                                             const QString& button) {
    return app::Answering(std::move(mark), app::Done::Now, [message, button](bool ok, const QString& reply) {
        // A failure only shows the reply text, so the form keeps what was typed and nobody is
        // signed out.
        if (!ok) return app::ShowMessage(app::CommonTexts::AlertTitle(), reply, app::CommonTexts::Ok());
        app::ShowMessage(app::CommonTexts::SuccessTitle(), message, button);
        app::SignOut();
    });
}

void AccountForm::ReturnOnPasswordSuccess(ui::ViewController* screen, std::function<app::Intention()> shown) {
    app::FollowAnswers(screen, [screen, shown = std::move(shown)](const app::Intention& intention,
                                                                  const app::Answer& answer) {
        // A failed answer, or one for another request, returns false and leaves the form in place;
        // shown() is called at this moment, so it names what the form shows when the answer lands.
        if (!answer.ok || !(intention == shown())) return false;
        ReturnToMainMenu(screen);
        return true;
    });
}

}  // namespace account
