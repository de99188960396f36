/*
 * A single process-wide store. Screens read and write its values through the plain accessors. The
 * screen class is measured lazily, and the layout offset is derived from it.
 */
#include "app/GlobalData.h"

#include "app/AppConfig.h"
#include "platform/device/Screen.h"

namespace app {

GlobalData& GlobalData::Instance() {
    // Function-local statics are created once, under the compiler's lock.
    static GlobalData instance;
    return instance;
}

int GlobalData::GetScreenClass() {
    // 5 marks "not measured", so a recognised height is measured once and cached.
    if (screenClass_ != 5) return screenClass_;
    const double height = device::Screen::MainBounds().height();
    // The comparisons are exact; a height of 812 skips the listed cases and reaches the "> 667"
    // branch, giving 4.
    if (height == 480) {
        screenClass_ = 0;
    } else if (height == 568) {
        screenClass_ = 1;
    } else if (height == 667) {
        screenClass_ = 2;
    } else if (height == 736) {
        screenClass_ = 3;
    } else if (height > 667) {
        screenClass_ = 4;
    }
    return screenClass_;
}

// Any class other than 0 gives 88, including the unmeasured 5.
int GlobalData::GetLayoutOffset() { return GetScreenClass() == 0 ? 0 : 88; }

QUrl GlobalData::GetCompanionDownloadUrl() { return AppConfig::CompanionDownloadUrl(); }

}  // namespace app
