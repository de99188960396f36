#pragma once

#include "platform/ui/NavigationController.h"

namespace app {

// The application's one navigation stack, with the bar's background image.
class BaseNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    using ui::NavigationController::NavigationController;

    void ViewDidLoad() override;
};

}  // namespace app
