#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace account {

// A QR code of this client's download address, for a colleague to scan.
class AppBarcodeViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit AppBarcodeViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;

    ui::ImageView* CodeView() const { return codeView_; }
    ui::Label* AddressLabel() const { return addressLabel_; }

private:
    QPointer<ui::ImageView> codeView_;
    QPointer<ui::Label> captionLabel_;
    QPointer<ui::Label> addressLabel_;
};

}  // namespace account
