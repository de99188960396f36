#pragma once

namespace ui {
class Storyboard;
}

namespace account {

// Registers the account screens under their identifiers (app::StoryboardIds).
void RegisterScreens(ui::Storyboard& storyboard);

}  // namespace account
