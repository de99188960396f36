#pragma once

#include <QImage>
#include <QString>

namespace app {

// One row of the menu-like tables: title, detail text and icon. A new item has all three absent (null).
struct TableItem {
    QString Title;
    QString Subtitle;
    QImage Icon;
};

}  // namespace app
