#pragma once

namespace ui {
class Storyboard;
}

namespace acquisition {

// Registers the installation data-acquisition screens under their identifiers (app::StoryboardIds).
void RegisterScreens(ui::Storyboard& storyboard);

}  // namespace acquisition
