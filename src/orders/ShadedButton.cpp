/*
 * Builds the order screens' styled custom buttons. The caller passes the frame and superview, and
 * gets the button back to wire its own actions.
 */
#include "orders/ShadedButton.h"

#include "app/AppTexts.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Style.h"

namespace orders {

ui::Button* MakeShadedButton(const QRectF& frame, const QString& title, ui::View* superview) {
    auto* button = new ui::Button(ui::Button::Type::Custom, frame, superview);
    button->SetBackgroundColor(ui::Style::GrayColor());
    button->SetTitle(title, ui::Button::State::Normal);
    button->SetTitleColor(Qt::white, ui::Button::State::Normal);
    button->SetFontSize(14);
    button->SetBackgroundImage(device::Bundle::Image(app::AppTexts::ButtonBackgroundImage()), ui::Button::State::Normal);
    return button;
}

}  // namespace orders
