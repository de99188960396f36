#pragma once

#include <QRectF>
#include <QString>

#include "platform/ui/Button.h"

namespace orders {

// A button of the order screens: white title on the shared button background over gray.
ui::Button* MakeShadedButton(const QRectF& frame, const QString& title, ui::View* superview);

}  // namespace orders
