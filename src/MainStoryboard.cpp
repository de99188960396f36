/*
 * Fills the main storyboard from scratch: it is cleared first, then each screen folder registers
 * its own screens in turn, app first and attendance last.
 */
#include "MainStoryboard.h"

#include "account/Screens.h"
#include "acquisition/Screens.h"
#include "app/Screens.h"
#include "attendance/Screens.h"
#include "orders/Screens.h"
#include "platform/ui/Storyboard.h"

void LoadMainStoryboard() {
    ui::Storyboard& storyboard = ui::Storyboard::Main();
    // A reload forgets whatever was registered in between.
    storyboard.Clear();
    app::RegisterScreens(storyboard);
    orders::RegisterScreens(storyboard);
    acquisition::RegisterScreens(storyboard);
    account::RegisterScreens(storyboard);
    attendance::RegisterScreens(storyboard);
}
