#pragma once

#include <functional>

class QApplication;

namespace app {

// Starts the client in its window and runs the event loop until the window closes. `loadStoryboard`
// registers every screen before the first one is made.
int AppMain(QApplication& application, const std::function<void()>& loadStoryboard);

}  // namespace app
