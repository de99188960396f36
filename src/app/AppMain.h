#pragma once

#include <functional>
#include <optional>

class QApplication;

namespace app {

// Whether the command line asks for the usage text (--help or -h); looked at before the application
// object exists, so that it needs no display.
bool WantsHelp(int argc, char* argv[]);
// An option that is no setting, looked for before the application object exists so that a mistyped
// option is refused even without a display: the exit code 2 after the message, or nothing. Qt's own
// one-dash options are left to Qt.
std::optional<int> RefuseUnknownOptions(int argc, char* argv[]);
// Prints the usage text, every setting with its built-in value and environment variable; returns 0.
int PrintUsage();

// Starts the client in its window and runs the event loop until the window closes. `loadStoryboard`
// registers every screen before the first one is made. An option that is no setting ends the run at
// once with a message and exit code 2.
int AppMain(QApplication& application, const std::function<void()>& loadStoryboard);

}  // namespace app
