#pragma once

#include <functional>

class QApplication;

namespace app {

// Whether the command line asks for the usage text (--help or -h); looked at before the application
// object exists, so that it needs no display.
bool WantsHelp(int argc, char* argv[]);
// Prints the usage text, every setting with its built-in value and environment variable; returns 0.
int PrintUsage();

// Starts the client in its window and runs the event loop until the window closes. `loadStoryboard`
// registers every screen before the first one is made. An option that is no setting ends the run at
// once with a message and exit code 2.
int AppMain(QApplication& application, const std::function<void()>& loadStoryboard);

}  // namespace app
