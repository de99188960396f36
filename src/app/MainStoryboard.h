#pragma once

namespace app {

// Registers every screen of the client in the main storyboard under its identifier (StoryboardIds).
// The one place that knows all screens.
void LoadMainStoryboard();

}  // namespace app
