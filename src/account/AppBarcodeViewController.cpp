/*
 * Shows the client's download address both as text and as a QR code, with a caption above the
 * address. LoadView lays out the code image and the two labels. ViewDidLoad reads the address from
 * the app configuration once and feeds the same value to the address label and to the code
 * drawing.
 */
#include "account/AppBarcodeViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/AppConfig.h"
#include "platform/media/QrCode.h"
#include "platform/ui/Style.h"

namespace account {

namespace {

using Texts = AccountTexts::AppBarcode;

// Used for both the image view's frame and the drawn code's size, so the code is shown without
// rescaling.
constexpr int kCodeSize = 240;

}  // namespace

AppBarcodeViewController::AppBarcodeViewController(QObject* parent) : ui::ViewController(parent) {
    SetTitle(Texts::Title());
}

void AppBarcodeViewController::LoadView() {
    ui::View* view = AccountForm::NewRootView();
    // (320 - 240) / 2 = 40, which centres the code across the 320-point width.
    codeView_ = new ui::ImageView(QRectF((320 - kCodeSize) / 2.0, AccountForm::kTop + 32, kCodeSize, kCodeSize), view);
    codeView_->SetContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
    // The code ends at kTop + 32 + 240 = kTop + 272, so the caption starts 16 points below it.
    captionLabel_ = new ui::Label(QRectF(AccountForm::kMargin, AccountForm::kTop + 288, AccountForm::kWidth, 44), view);
    captionLabel_->SetLines(2);
    captionLabel_->SetFontSize(15);
    captionLabel_->SetTextAlignment(ui::Label::Alignment::Center);
    addressLabel_ = new ui::Label(QRectF(AccountForm::kMargin, AccountForm::kTop + 336, AccountForm::kWidth, 40), view);
    addressLabel_->SetLines(2);
    addressLabel_->SetFontSize(12);
    addressLabel_->SetTextColor(ui::Style::GrayColor());
    addressLabel_->SetTextAlignment(ui::Label::Alignment::Center);
    SetRootView(view);
}

void AppBarcodeViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    const QString address = app::AppConfig::ClientDownloadUrl();
    captionLabel_->SetText(Texts::Caption());
    addressLabel_->SetText(address);
    // Drawn from the same address that the label shows, so what is scanned matches what is read.
    codeView_->SetImage(media::QrCode::Draw(address, kCodeSize));
}

}  // namespace account
