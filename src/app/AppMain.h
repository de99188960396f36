#pragma once

#include <functional>
#include <optional>

class QApplication;

namespace app {

// Whether the command line asks for the usage text (--help or -h); looked at before the application
// object exists, so that it needs no display.
bool WantsHelp(int argc, char* argv[]);
// An option that is no setting, a setting's option without its value, or a value (from an option or the
// environment) that its setting cannot take, looked for before the application object exists so that a
// mistyped option is refused even without a display: the exit code 2 after the message, or nothing.
// Qt's own one-dash options are left to Qt.
std::optional<int> RefuseBadOptions(int argc, char* argv[]);
// Prints the usage text, every setting with the values it takes, its built-in value and environment
// variable; returns 0.
int PrintUsage();

// Starts the client in its window and runs the event loop until the window closes. `loadStoryboard`
// registers every screen before the first one is made. What RefuseBadOptions refuses ends the run at
// once with a message and exit code 2.
int AppMain(QApplication& application, const std::function<void()>& loadStoryboard);

}  // namespace app
