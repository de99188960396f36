#include "platform/device/Screen.h"

#include "platform/device/Config.h"

namespace device {

namespace {
// The heights of the phones the screens were laid out for; the layout knows no others.
const Setting kScreenHeight("screen-height", "568", "The phone screen's height in points.",
                            SettingValues::OneOf({"480", "568", "667", "736"}).Trimmed());
}  // namespace

QRectF Screen::MainBounds() {
    const int height = kScreenHeight.IntValue();
    return QRectF(0, 0, 320, height > 0 ? height : 568);
}

}  // namespace device
