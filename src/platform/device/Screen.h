#pragma once

#include <QRectF>

namespace device {

// The phone's main screen: 320 points wide; its height is the setting `screen-height` (568 unless set).
class Screen {
public:
    static QRectF MainBounds();
};

}  // namespace device
