#pragma once

// Registers every screen of the client in the main storyboard, each folder's through its own
// RegisterScreens. The one place that knows all screen folders.
void LoadMainStoryboard();
