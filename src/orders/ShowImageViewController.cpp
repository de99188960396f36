#include "orders/ShowImageViewController.h"

#include <QImage>

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "app/PhotoFiles.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "orders/OrderTexts.h"
#include "platform/device/Bundle.h"
#include "platform/device/Screen.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/PhotoCapture.h"

namespace orders {

namespace {

using Texts = OrderTexts::Review;

// The storyboard layout below the navigation bar; on a 480-point screen the image fills the screen and
// the buttons sit 88 points higher than in the storyboard, which is laid out for 568 points.
constexpr double kBarBottom = 64;
constexpr double kButtonHeight = 40;
constexpr double kStoryboardHeight = 568;
constexpr double kSmallScreenLift = 88;

double ButtonTop(double screenHeight) { return screenHeight - kButtonHeight - 12; }
double ButtonTop() { return ButtonTop(device::Screen::MainBounds().height()); }

}  // namespace

ShowImageViewController::ShowImageViewController(QObject* parent) : ui::ViewController(parent) {}

void ShowImageViewController::SetReviewedPhoto(int slot, const QString& imagePath) {
    slot_ = slot;
    imagePath_ = imagePath;
}

void ShowImageViewController::ViewDidLoad() {
    SetTitle(Texts::Title());
    ui::View* view = RootView();
    app::CommonFiles::AddBackgroundImage(view);
    const double height = device::Screen::MainBounds().height();
    imageview_ = new ui::ImageView(QRectF(0, kBarBottom, 320, height - kBarBottom - kButtonHeight - 24), view);
    imageview_->SetContentMode(ui::ImageView::ContentMode::ScaleAspectFit);

    const QImage background = device::Bundle::Image(Texts::ButtonImage());
    btCancel_ = new ui::Button(QRectF(20, ButtonTop(), 130, kButtonHeight), view);
    btCancel_->SetTitle(Texts::KeepButton(), ui::Button::State::Normal);
    btCancel_->SetBackgroundImage(background, ui::Button::State::Normal);
    btCancel_->AddTouchUpInside(app::Guarded(this, [this] { ReturnPhoto(QString()); }));

    btRetake_ = new ui::Button(QRectF(170, ButtonTop(), 130, kButtonHeight), view);
    btRetake_->SetTitle(Texts::RetakeButton(), ui::Button::State::Normal);
    btRetake_->SetBackgroundImage(background, ui::Button::State::Normal);
    btRetake_->AddTouchUpInside(app::Guarded(this, [this] { TakePhoto(); }));

    capture_ = new media::PhotoCapture(this);
}

void ShowImageViewController::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    // Only a stored photograph is read; anything else shows an empty image.
    imageview_->SetImage(app::PhotoFiles::IsStoredPhoto(imagePath_) ? QImage(imagePath_) : QImage());
}

void ShowImageViewController::ViewDidLayoutSubviews() {
    if (app::GlobalData::Instance().GetScreenClass() != 0) return;
    // Placed from the storyboard frame each time, so repeated passes do not move them further. The lift
    // already makes up for the shorter screen: it starts from the 568-point layout, not this screen's.
    const double top = ButtonTop(kStoryboardHeight) - kSmallScreenLift;
    imageview_->SetFrame(QRectF(0, 0, 320, 480));
    btCancel_->SetFrame(QRectF(20, top, 130, kButtonHeight));
    btRetake_->SetFrame(QRectF(170, top, 130, kButtonHeight));
}

void ShowImageViewController::DidReceiveMemoryWarning() {
    const bool releasing = IsViewLoaded() && !IsVisible();
    ui::ViewController::DidReceiveMemoryWarning();
    if (releasing) delete capture_.data();
}

void ShowImageViewController::TakePhoto() {
    if (!capture_->IsCameraAvailable()) {
        app::ShowMessage(app::CommonTexts::FailureTitle(), media::MediaTexts::NoCameraMessage());
        return;
    }
    // A cancelled or failed capture leaves the review as it is.
    capture_->TakePhoto(app::PhotoFiles::DirectoryName(), app::PhotoFiles::FileName(), this,
                        [this](const media::CaptureResult& result) {
                            if (result.IsTaken()) ReturnPhoto(result.path);
                        });
}

void ShowImageViewController::ReturnPhoto(const QString& path) {
    if (!NavigationController()) return;
    // The first entry or repair screen from the bottom, whichever of the two it is.
    app::PhotoScreen* opener = nullptr;
    for (ui::ViewController* screen : NavigationController()->ViewControllers()) {
        if (app::IsOfIdentifier(app::StoryboardIds::DAQMain(), screen) ||
            app::IsOfIdentifier(app::StoryboardIds::Repair(), screen)) {
            opener = dynamic_cast<app::PhotoScreen*>(screen);
            break;
        }
    }
    if (!opener) return;
    const int slot = slot_;
    app::PopTo(this, dynamic_cast<ui::ViewController*>(opener));
    // This screen is released by the pop; the opener is on top again when it takes the photograph.
    if (!path.trimmed().isEmpty()) opener->SetPhoto(slot, path);
}

}  // namespace orders
