#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace app {

// Creates the screen registered under `identifier` in the main storyboard and pushes it animated above
// `from`, when it is of the class registered there and `prepare` (if any) accepts it. Nothing happens
// without a navigation stack, while nothing is registered under the identifier, or for a screen of
// another kind. Returns the pushed screen, or null.
ui::ViewController* PushFromStoryboard(ui::ViewController* from, const QString& identifier,
                                       const std::function<bool(ui::ViewController*)>& prepare = {});

// As above, for a screen that plays `Role`: `prepare` hands it its input before the push.
template <typename Role>
Role* PushRole(ui::ViewController* from, const QString& identifier, const std::function<void(Role&)>& prepare) {
    ui::ViewController* pushed = PushFromStoryboard(from, identifier, [&](ui::ViewController* screen) {
        auto* role = dynamic_cast<Role*>(screen);
        if (!role) return false;
        if (prepare) prepare(*role);
        return true;
    });
    return dynamic_cast<Role*>(pushed);
}

// True when `screen` is of the class registered under `identifier` in the main storyboard.
bool IsOfIdentifier(const QString& identifier, const QObject* screen);

// The first screen from the bottom of `from`'s navigation stack that is of the class registered under
// `identifier`; null when there is none.
ui::ViewController* FindFromBottom(const ui::ViewController* from, const QString& identifier);

// The first screen from the bottom that plays `Role` and is of the class registered under `identifier`.
template <typename Role>
Role* FindRoleFromBottom(const ui::ViewController* from, const QString& identifier) {
    const ui::NavigationController* navigation = from ? from->NavigationController() : nullptr;
    if (!navigation) return nullptr;
    for (ui::ViewController* screen : navigation->ViewControllers()) {
        auto* role = dynamic_cast<Role*>(screen);
        if (role && (identifier.isNull() || IsOfIdentifier(identifier, screen))) return role;
    }
    return nullptr;
}

// The first screen from the bottom that plays `Role`, whatever its identifier.
template <typename Role>
Role* FindRoleFromBottom(const ui::ViewController* from) {
    return FindRoleFromBottom<Role>(from, QString());
}

// The screen the technician sees: the top of the window's navigation stack; null without one.
ui::ViewController* TopScreen();
// True when `screen` is the one the technician sees.
inline bool IsTop(const ui::ViewController* screen) { return screen && TopScreen() == screen; }

// Pops `from`'s stack down to `target` (animated). False when either is gone or not on one stack.
bool PopTo(ui::ViewController* from, ui::ViewController* target);

// A screen found now and handed something later: it is called only while it still exists.
template <typename Role>
class RoleHandle {
public:
    RoleHandle() = default;
    explicit RoleHandle(Role* role) : screen_(dynamic_cast<ui::ViewController*>(role)) {}
    Role* get() const { return screen_ ? dynamic_cast<Role*>(screen_.data()) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<ui::ViewController> screen_;
};

// The one-button alert every screen shows for a failure or a notice; `button` defaults to the common
// dismiss text.
void ShowMessage(const QString& title, const QString& message, const QString& button = QString());

// The two-button question before a step: `decline` (the common cancel text unless given) at index 0 does
// nothing, `goAhead` at index 1 runs `onGoAhead`. Escape declines and Return goes ahead.
void ShowQuestion(const QString& title, const QString& message, const QString& goAhead,
                  std::function<void()> onGoAhead, const QString& decline = QString());

}  // namespace app
