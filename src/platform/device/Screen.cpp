#include "platform/device/Screen.h"

#include "platform/device/Config.h"

namespace device {

QRectF Screen::MainBounds() {
    const int height = Config::Instance().IntValue(QStringLiteral("screen-height"), 568);
    return QRectF(0, 0, 320, height > 0 ? height : 568);
}

}  // namespace device
