#include "acquisition/Screens.h"

#include "app/StoryboardIds.h"
#include "platform/ui/Storyboard.h"

namespace acquisition {

void RegisterScreens(ui::Storyboard& /*storyboard*/) {}

}  // namespace acquisition
