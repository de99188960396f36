#pragma once

namespace ui {
class Storyboard;
}

namespace orders {

// Registers the work-order screens under their identifiers (app::StoryboardIds).
void RegisterScreens(ui::Storyboard& storyboard);

}  // namespace orders
