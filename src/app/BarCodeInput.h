#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/media/MediaTexts.h"
#include "platform/ui/TextField.h"

namespace media {
class BarcodeScanner;
}
namespace ui {
class Button;
}

namespace app {

// The bar-code fields of the entry form and the repair screen: one rule for what may be typed, and one
// way to scan into a field.
class BarCodeInput {
    Q_DECLARE_TR_FUNCTIONS(BarCodeInput)
public:
    // True when every character of `text` is one of the allowed code characters.
    static bool IsAllowedCode(const QString& text);

    // The delegate of each bar-code field: return closes the keyboard; a typed or pasted text must,
    // trimmed, be non-empty and made of allowed characters (it goes in as typed); the whole text is
    // tested again before editing may end. A refused character is said in a notice.
    class BarCodeDelegate : public ui::TextFieldDelegate {
    public:
        bool ShouldReturn(ui::TextField* field) override;
        bool ShouldChangeCharacters(ui::TextField* field, ui::TextRange range, const QString& replacement) override;
        bool ShouldEndEditing(ui::TextField* field) override;
    };

    // Gives `field` its own bar-code delegate and the ASCII keyboard, and shows a long code smaller so that
    // it can be checked whole against the label.
    static void Wire(ui::TextField* field);

    // A tap on `button`, the scan button of `field`: a field that already holds a code (more than 8
    // characters, trimmed) asks `rescanQuestion` first. The button is disabled while the scanner is
    // open; a decoded text replaces the field's text as decoded, a cancelled scan leaves it, and the
    // button is enabled again either way. Nothing reaches `screen`'s controls once it is gone.
    static void ScanCode(QObject* screen, media::BarcodeScanner* scanner, ui::Button* button, ui::TextField* field,
                         const QString& rescanQuestion);

    // The one camera scanner of a screen with bar-code fields, owned by `screen`: the entry form and the
    // repair screen show the same texts on it.
    static media::BarcodeScanner* CreateScanner(QObject* screen);

    // The picture on the scan button beside each bar-code field.
    static QString ScanIconImage() { return QStringLiteral("daq_scan.png"); }

    // The texts of this rule; the screens add their own captions.
    static QString NotAllowedMessage() { return tr("Bar codes may only hold the letters A to Z, a to z and the digits 0 to 9."); }
    static QString RescanQuestion() { return tr("A code is already there. Scan again and replace it?"); }
    // The scanner's prompts above and below the viewfinder, and its two buttons: the camera's own words.
    static QString ScanTopText() { return media::MediaTexts::ScanTopText(); }
    static QString ScanBottomText() { return media::MediaTexts::ScanBottomText(); }
    static QString ScanCancelText() { return media::MediaTexts::CancelButton(); }
    static QString ScanFlashText() { return media::MediaTexts::TorchButton(); }
};

}  // namespace app
