#pragma once

#include <QString>
#include <functional>

#include "platform/ui/ViewController.h"

namespace orders {

// What the menus set on the screens they open before pushing them; those screens implement these.
class ListModeScreen {
public:
    virtual ~ListModeScreen() = default;
    // 1: new orders, 2 and 4: the two grouped lists.
    virtual void SetListMode(int mode) = 0;
};

class SignStateScreen {
public:
    virtual ~SignStateScreen() = default;
    virtual void SetSignState(bool checkedOut, bool checkedIn) = 0;
};

// Creates the screen registered under `identifier` in the main storyboard and pushes it animated above
// `from`, when it is of the class registered there and `prepare` (if any) accepts it. Nothing happens
// without a navigation stack, while nothing is registered under the identifier, or for a screen of
// another kind. Returns the pushed screen, or null.
ui::ViewController* PushFromStoryboard(ui::ViewController* from, const QString& identifier,
                                       const std::function<bool(ui::ViewController*)>& prepare = {});

}  // namespace orders
