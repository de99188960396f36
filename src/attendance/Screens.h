#pragma once

namespace ui {
class Storyboard;
}

namespace attendance {

// Registers the attendance screens under their identifiers (app::StoryboardIds).
void RegisterScreens(ui::Storyboard& storyboard);

}  // namespace attendance
