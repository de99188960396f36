/*
 * Keeps bar-code fields to the allowed characters and lets a scan fill them. The delegate checks
 * each typed or pasted change, and checks the whole text again before editing may end; both use
 * IsAllowedCode and show the same notice when they refuse. ScanCode asks before replacing a longer
 * code, then StartScan opens the camera scanner. The field and button are reached only through
 * guarded pointers, because the scan or the question answers later, when those controls may
 * already be gone.
 */
#include "app/BarCodeInput.h"

#include <QPointer>

#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "platform/media/BarcodeScanner.h"
#include "platform/media/MediaTexts.h"
#include "platform/ui/Button.h"
#include "service/ServiceValues.h"

namespace app {

namespace {

// ScanCode compares the trimmed length with this: 8 characters scan at once, while 9 ask the
// rescan question first.
constexpr int kCodeAlreadyThere = 8;

// The typing check and the end-of-editing check both use this notice, so both refusals read the
// same.
void ShowNotAllowed() {
    ShowMessage(CommonTexts::NoticeTitle(), BarCodeInput::NotAllowedMessage(), CommonTexts::Ok());
}

void StartScan(QObject* screen, media::BarcodeScanner* scanner, ui::Button* button, ui::TextField* field) {
    // Without a camera the scan would end with nothing and the technician would not know why.
    if (!scanner->IsCameraAvailable()) {
        ShowMessage(CommonTexts::FailureTitle(), media::MediaTexts::NoCameraMessage());
        return;
    }
    // The button stays disabled until the scan answers, so a second tap cannot open the scanner
    // twice.
    button->SetEnabled(false);
    // The scan finishes later; these guards become null if the controls are destroyed in the
    // meantime.
    QPointer<ui::Button> guardedButton(button);
    QPointer<ui::TextField> guardedField(field);
    scanner->Scan(screen, [guardedButton, guardedField](const std::optional<QString>& text, const QString& failure) {
        // Each outcome is handled on its own: no text (cancelled) leaves the field as it was, and
        // a non-null failure is shown even after the button is re-enabled.
        if (text && guardedField) guardedField->SetText(*text);
        if (guardedButton) guardedButton->SetEnabled(true);
        if (!failure.isNull()) ShowMessage(CommonTexts::FailureTitle(), failure);
    });
}

}  // namespace

bool BarCodeInput::IsAllowedCode(const QString& text) {
    for (const QChar character : text) {
        // An empty text never enters the loop and so counts as allowed.
        if (!QString(service::AllowedCodeChars).contains(character)) return false;
    }
    return true;
}

bool BarCodeInput::BarCodeDelegate::ShouldReturn(ui::TextField* field) {
    field->ResignFirstResponder();
    // Returning false means the return key inserts nothing.
    return false;
}

bool BarCodeInput::BarCodeDelegate::ShouldChangeCharacters(ui::TextField* /*field*/, ui::TextRange /*range*/,
                                                           const QString& replacement) {
    // A null replacement is refused. An empty one is a deletion and is always allowed.
    if (replacement.isNull()) return false;
    if (replacement.isEmpty()) return true;
    const QString trimmed = replacement.trimmed();
    // A replacement of only whitespace is refused without a notice. Otherwise only the trimmed
    // text is tested, so " AB1 " passes and goes in with its spaces.
    if (trimmed.isEmpty()) return false;
    if (!IsAllowedCode(trimmed)) {
        ShowNotAllowed();
        return false;
    }
    return true;
}

bool BarCodeInput::BarCodeDelegate::ShouldEndEditing(ui::TextField* field) {
    const QString text = field->Text();
    // An empty field may be left, so a code stays optional here.
    if (text.isEmpty() || IsAllowedCode(text)) return true;
    ShowNotAllowed();
    return false;
}

void BarCodeInput::Wire(ui::TextField* field) {
    // Each call makes a new delegate, which the field owns.
    field->SetDelegate(std::make_unique<BarCodeDelegate>());
    field->SetKeyboardType(ui::TextField::KeyboardType::AsciiCapable);
    field->SetAdjustsFontSizeToFitWidth(true);
}

media::BarcodeScanner* BarCodeInput::CreateScanner(QObject* screen) {
    auto* scanner = new media::BarcodeScanner(screen);
    scanner->SetTopText(ScanTopText());
    scanner->SetBottomText(ScanBottomText());
    scanner->SetCancelText(ScanCancelText());
    scanner->SetFlashText(ScanFlashText());
    return scanner;
}

void BarCodeInput::ScanCode(QObject* screen, media::BarcodeScanner* scanner, ui::Button* button, ui::TextField* field,
                            const QString& rescanQuestion) {
    // Any null argument makes the tap do nothing.
    if (!screen || !scanner || !button || !field) return;
    if (field->Text().trimmed().size() <= kCodeAlreadyThere) {
        StartScan(screen, scanner, button, field);
        return;
    }
    QPointer<QObject> guardedScreen(screen);
    QPointer<media::BarcodeScanner> guardedScanner(scanner);
    QPointer<ui::Button> guardedButton(button);
    QPointer<ui::TextField> guardedField(field);
    // The answer arrives later, so every control is checked again before the scan starts, and the
    // camera check in StartScan runs only then.
    ShowQuestion(CommonTexts::Confirm(), rescanQuestion, CommonTexts::Confirm(), [=] {
        if (!guardedScreen || !guardedScanner || !guardedButton || !guardedField) return;
        StartScan(guardedScreen, guardedScanner, guardedButton, guardedField);
    });
}

}  // namespace app
