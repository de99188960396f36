/*
 * Shared helpers for screens. Two small delegates make the return key close the keyboard in text
 * fields and text views. SetTextDelegates gives each direct subview input its own delegate. The
 * other two helpers add the common background image and the gray rounded border to any view, and
 * do nothing when given null.
 */
#include "app/CommonFiles.h"

#include <QDebug>
#include <memory>

#include "platform/device/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Style.h"

namespace app {

namespace {

const QString kBackgroundImage = QStringLiteral("background.png");
// Taller than any screen and starting above it, so the image also covers what scrolls past the top.
const QRectF kBackgroundFrame(0, -200, 320, 1368);

}  // namespace

bool CommonFiles::TextFieldDele::ShouldReturn(ui::TextField* field) {
    field->ResignFirstResponder();
    return false;
}

bool CommonFiles::TextViewDele::ShouldChangeText(ui::TextView* view, ui::TextRange /*range*/, const QString& text) {
    // Only a change that is exactly one line feed counts, as from the return key. Pasted "a\nb" is
    // longer and goes in.
    if (text == QStringLiteral("\n")) {
        view->ResignFirstResponder();
        return false;
    }
    return true;
}

void CommonFiles::TextViewDele::EditingEnded(ui::TextView* view) { view->ResignFirstResponder(); }

void CommonFiles::SetTextDelegates(ui::View* view) {
    if (!view) return;
    // Only direct subviews are visited, and an input that is neither kind is left untouched.
    for (ui::View* subview : view->Subviews()) {
        if (auto* field = dynamic_cast<ui::TextField*>(subview)) {
            field->SetDelegate(std::make_unique<TextFieldDele>());
        } else if (auto* textView = dynamic_cast<ui::TextView*>(subview)) {
            textView->SetDelegate(std::make_unique<TextViewDele>());
        }
    }
}

void CommonFiles::AddBackgroundImage(ui::View* view) {
    if (!view) return;
    auto* background = new ui::ImageView(kBackgroundFrame);
    const QImage image = device::Bundle::Image(kBackgroundImage);
    // A missing image only logs a warning; the image view is still added.
    if (image.isNull()) qWarning() << "background image missing from the bundle:" << kBackgroundImage;
    background->SetImage(image);
    view->AddSubview(background);
    // AddSubview puts the new view on top, so it must be sent back afterwards to sit behind the
    // existing controls.
    view->SendSubviewToBack(background);
}

void CommonFiles::AddGrayBorder(ui::View* view) {
    if (!view) return;
    // Colour, width, radius: in this order.
    view->SetBorder(ui::Style::GrayColor(), 1, 8);
    view->SetNeedsLayout();  // inputs keep their text inside the border
}

}  // namespace app
