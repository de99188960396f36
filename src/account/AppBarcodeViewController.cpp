#include "account/AppBarcodeViewController.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QDebug>
#include <QPainter>
#include <exception>

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/AppConfig.h"
#include "platform/ui/Style.h"

namespace account {

namespace {

using Texts = AccountTexts::AppBarcode;

constexpr int kCodeSize = 240;
constexpr int kQuietModules = 2;

}  // namespace

AppBarcodeViewController::AppBarcodeViewController(QObject* parent) : ui::ViewController(parent) {
    SetTitle(Texts::Title());
}

void AppBarcodeViewController::LoadView() {
    ui::View* view = AccountForm::NewRootView();
    codeView_ = new ui::ImageView(QRectF((320 - kCodeSize) / 2.0, AccountForm::kTop + 32, kCodeSize, kCodeSize), view);
    codeView_->SetContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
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
    codeView_->SetImage(DrawCode(address, kCodeSize));
}

QImage AppBarcodeViewController::DrawCode(const QString& text, int size) {
    if (text.isEmpty() || size <= 0) return QImage();
    ZXing::BitMatrix matrix;
    try {
        // Module size 1: the matrix is as small as the code allows, and scaled below by whole modules.
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .setMargin(0)
                     .encode(text.toStdWString(), 0, 0);
    } catch (const std::exception& error) {
        qWarning() << "cannot draw a QR code:" << error.what();
        return QImage();
    }
    const int modules = matrix.width() + 2 * kQuietModules;
    const int scale = std::max(1, size / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y)) {
                painter.fillRect((x + kQuietModules) * scale, (y + kQuietModules) * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

}  // namespace account
