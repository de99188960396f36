/*
 * Maps the two attendance identifiers to their screen classes: the menu to
 * SignTableViewController, the report to SignReportViewController.
 */
#include "attendance/Screens.h"

#include "app/StoryboardIds.h"
#include "attendance/SignReportViewController.h"
#include "attendance/SignTableViewController.h"
#include "platform/ui/Storyboard.h"

namespace attendance {

void RegisterScreens(ui::Storyboard& storyboard) {
    storyboard.Register<SignTableViewController>(app::StoryboardIds::Attendance());
    storyboard.Register<SignReportViewController>(app::StoryboardIds::SignReport());
}

}  // namespace attendance
