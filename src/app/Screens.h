#pragma once

namespace ui {
class Storyboard;
}

namespace app {

// Registers this folder's screens (the sign-in screen) under their identifiers (StoryboardIds).
void RegisterScreens(ui::Storyboard& storyboard);

}  // namespace app
