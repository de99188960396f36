/*
 * Registers the four data-acquisition screen classes with the storyboard, each under its
 * identifier from app::StoryboardIds, so each can be made and recognised by that identifier.
 */
#include "acquisition/Screens.h"

#include "acquisition/DAQMainViewController.h"
#include "acquisition/DAQRecordedViewController.h"
#include "acquisition/DAQSumViewController.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "app/StoryboardIds.h"
#include "platform/ui/Storyboard.h"

namespace acquisition {

void RegisterScreens(ui::Storyboard& storyboard) {
    storyboard.Register<DAQSumViewController>(app::StoryboardIds::DAQSum());
    storyboard.Register<DAQRecordedViewController>(app::StoryboardIds::DAQRecorded());
    storyboard.Register<ExchangeDAQRecord>(app::StoryboardIds::ExchangeDAQRecord());
    storyboard.Register<DAQMainViewController>(app::StoryboardIds::DAQMain());
}

}  // namespace acquisition
