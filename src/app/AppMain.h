#pragma once

class QApplication;

namespace app {

// Starts the client in its window and runs the event loop until the window closes.
int AppMain(QApplication& application);

}  // namespace app
