#pragma once

#include <QPointer>
#include <QString>

#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace media {
class PhotoCapture;
}

namespace orders {

// One stored photograph of a unit, full screen: keep it, or take it again and hand the new one to the
// entry or repair screen that opened the review (the first of them from the bottom of the stack).
class ShowImageViewController : public ui::ViewController, public app::PhotoReviewScreen {
    Q_OBJECT
public:
    explicit ShowImageViewController(QObject* parent = nullptr);

    // Set by the opener before the push.
    void SetReviewedPhoto(int slot, const QString& imagePath) override;
    int Slot() const { return slot_; }
    QString ImagePath() const { return imagePath_; }

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidLayoutSubviews() override;
    void DidReceiveMemoryWarning() override;

    // Back to the opener, handing it `path` for the slot when it is not blank.
    void ReturnPhoto(const QString& path);

    // The controls, for tests.
    ui::Button* CancelButton() const { return btCancel_; }
    ui::Button* RetakeButton() const { return btRetake_; }
    ui::ImageView* ImageView() const { return imageview_; }

private:
    void TakePhoto();

    QString imagePath_;
    int slot_ = 0;
    QPointer<media::PhotoCapture> capture_;
    QPointer<ui::ImageView> imageview_;
    QPointer<ui::Button> btCancel_;
    QPointer<ui::Button> btRetake_;
};

}  // namespace orders
