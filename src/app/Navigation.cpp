/*
 * Implements the navigation helpers: storyboard-based pushing and lookup on a screen's own
 * navigation stack, the window's top screen, popping to a screen on the same stack, and the shared
 * message and question alerts. Each stack helper returns null or false when the starting screen
 * has no navigation controller.
 */
#include "app/Navigation.h"

#include "app/CommonTexts.h"
#include "platform/device/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace app {

ui::ViewController* PushFromStoryboard(ui::ViewController* from, const QString& identifier,
                                       const std::function<bool(ui::ViewController*)>& prepare) {
    ui::NavigationController* navigation = from ? from->NavigationController() : nullptr;
    if (!navigation) return nullptr;
    ui::Storyboard& storyboard = ui::Storyboard::Main();
    ui::ViewController* screen = storyboard.Instantiate(identifier);
    if (!screen) return nullptr;
    // A screen that fails the class check or is refused by prepare was never pushed and has no
    // owner, so it is deleted here and the caller gets null.
    if (!storyboard.IsOfClass(identifier, screen) || (prepare && !prepare(screen))) {
        delete screen;
        return nullptr;
    }
    navigation->PushViewController(screen, true);
    return screen;
}

bool IsOfIdentifier(const QString& identifier, const QObject* screen) {
    return screen && ui::Storyboard::Main().IsOfClass(identifier, screen);
}

ui::ViewController* FindFromBottom(const ui::ViewController* from, const QString& identifier) {
    const ui::NavigationController* navigation = from ? from->NavigationController() : nullptr;
    if (!navigation) return nullptr;
    // ViewControllers is walked from the root upward, so the lowest matching screen wins when
    // several share an identifier.
    for (ui::ViewController* screen : navigation->ViewControllers()) {
        if (IsOfIdentifier(identifier, screen)) return screen;
    }
    return nullptr;
}

ui::ViewController* TopScreen() {
    // Null when the key window is not a ui::Window or its root is not a navigation controller, for
    // example while only an alert window has focus.
    auto* window = qobject_cast<ui::Window*>(device::Application::Instance().KeyWindow());
    auto* navigation = window ? qobject_cast<ui::NavigationController*>(window->RootViewController()) : nullptr;
    return navigation ? navigation->TopViewController() : nullptr;
}

bool PopTo(ui::ViewController* from, ui::ViewController* target) {
    ui::NavigationController* navigation = from ? from->NavigationController() : nullptr;
    // Checking membership first keeps PopToViewController from being asked for a screen on another
    // stack or one already popped.
    if (!navigation || !target || !navigation->ViewControllers().contains(target)) return false;
    navigation->PopToViewController(target, true);
    return true;
}

void ShowMessage(const QString& title, const QString& message, const QString& button) {
    (new ui::AlertView(title, message, button.isNull() ? CommonTexts::Dismiss() : button))->Show();
}

void ShowQuestion(const QString& title, const QString& message, const QString& goAhead,
                  std::function<void()> onGoAhead, const QString& decline) {
    auto* alert = new ui::AlertView(title, message, decline.isNull() ? CommonTexts::Cancel() : decline, {goAhead});
    alert->SetKeyButtons(0, 1);
    // Index 0 is the decline button and does nothing; only index 1 runs onGoAhead, and a null
    // callback is skipped.
    alert->SetClickedHandler([onGoAhead = std::move(onGoAhead)](int index) {
        if (index == 1 && onGoAhead) onGoAhead();
    });
    alert->Show();
}

}  // namespace app
