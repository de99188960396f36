#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace ui {

// The phone's look in one place: system font, standard colours and the few Qt style sheets the layer
// needs. Screens never style Qt widgets; they use the controls' own API.
struct Style {
    static QFont Font(double pointSize, bool bold = false);
    // The smallest size text fitted to a width is shrunk to: smaller does not read at one pixel a point.
    static constexpr double kMinimumFontSize = 9;
    static QColor TintColor();        // the system's blue for titles of plain buttons and bar items
    static QColor BarColor();         // the navigation bar without an image
    static QColor SeparatorColor();   // lines between table rows
    static QColor SelectionColor();   // a selected table row
    static QColor GrayColor();        // the standard gray
    static QColor LightGrayColor();
    static QColor PlaceholderColor();
    static QColor DimColor();          // what lies behind an alert or sheet
    static QColor PanelColor();        // an alert's or sheet's panel
    static QColor DestructiveColor();  // a destructive button's title
    static QString BarButtonSheet(const QColor& tint = QColor());
    // Whether an image is dark on average, so that white reads on it better than black.
    static bool IsDark(const QImage& image);
    static QFont BarButtonFont(bool done = false);  // a bar item's title; done items are bold
    static QColor SwitchOnColor();    // a switch that is on
    // A custom button that cannot be tapped: its pictures lighter and grey, as the phone dims them, and
    // a title that reads on them.
    static QImage DisabledImage(const QImage& image);
    static QColor DisabledTitleColor();
    static QString PickerSheet();     // the columns of a picker: rows centred, the chosen one shaded
    static QString CalendarSheet();   // the date picker's calendar
};

}  // namespace ui
