/*
 * Shows the cancel/call/message alert for a phone number and turns the chosen button into a call
 * or text-message address handed to OpenAddress, which reports a failure itself.
 */
#include "app/PhoneAlert.h"

#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/HandOff.h"
#include "platform/ui/AlertView.h"

namespace app {

void ShowPhoneAlert(const QString& number, const QString& title) {
    if (number.trimmed().isEmpty()) return;
    using Texts = AppTexts::Phone;
    auto* alert = new ui::AlertView(title.isNull() ? Texts::Title() : title, QString(), CommonTexts::Cancel(),
                                    {Texts::CallOption(), Texts::MessageOption()});
    // The escape key cancels, and -1 leaves no default button, so neither calling nor writing is
    // the Return choice.
    alert->SetKeyButtons(0, -1);  // calling and writing compete
    alert->SetClickedHandler([number](int index) {
        // Index 0, cancel, matches neither branch and does nothing.
        if (index == 1) OpenAddress(Texts::CallUrlPrefix() + number);
        if (index == 2) OpenAddress(Texts::MessageUrlPrefix() + number);
    });
    alert->Show();
}

}  // namespace app
