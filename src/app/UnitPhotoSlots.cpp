/*
 * Manages a screen's six photo buttons for a unit. A tap saves the form, makes sure a location fix
 * exists (asking, then waiting out a pause when none), and either opens the review of the slot's
 * stored photograph or captures a new one. A captured photograph is stamped with its caption,
 * handed to the screen through storePath and shown on its button. While a post runs, the buttons
 * are disabled and new photographs are refused; posts_ counts the posts started, so a deferred
 * capture can tell that one began meanwhile.
 */
#include "app/UnitPhotoSlots.h"

#include <QImage>

#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "app/StoryboardIds.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/Pause.h"
#include "platform/media/PhotoCapture.h"

namespace app {

// The helper is parented to the screen, so it goes with it; the capture object is parented to the
// helper.
UnitPhotoSlots::UnitPhotoSlots(ui::ViewController* screen, std::function<void()> saveForm, PathOf pathOf,
                               StorePath storePath)
    : QObject(screen),
      screen_(screen),
      saveForm_(std::move(saveForm)),
      pathOf_(std::move(pathOf)),
      storePath_(std::move(storePath)),
      capture_(new media::PhotoCapture(this)) {}

void UnitPhotoSlots::SetButton(int slot, ui::Button* button) {
    // Out-of-range slots are dropped; the tap handler is guarded, so a tap after this helper is
    // gone does nothing.
    if (!PhotoFiles::IsSlot(slot)) return;
    buttons_[slot] = button;
    if (button) button->AddTouchUpInside(Guarded(this, [this, slot] { OnPhotoTapped(slot); }));
}

ui::Button* UnitPhotoSlots::Button(int slot) const { return PhotoFiles::IsSlot(slot) ? buttons_[slot].data() : nullptr; }

void UnitPhotoSlots::SetPosting(bool posting) {
    // Only a change into posting counts, so repeated SetPosting(true) calls count one post; the
    // deferred capture compares against this count.
    if (posting && !posting_) ++posts_;
    posting_ = posting;
    for (const QPointer<ui::Button>& button : buttons_) {
        if (button) button->SetEnabled(!posting);
    }
}

void UnitPhotoSlots::OnPhotoTapped(int slot) {
    // Nothing opens without a screen inside a navigation controller, or for a slot outside 0 to 5.
    if (!screen_ || !screen_->NavigationController() || !PhotoFiles::IsSlot(slot)) return;
    // The form's input is saved first, before the camera or the review screen takes over.
    if (saveForm_) saveForm_();
    LocationHelper& location = LocationHelper::Instance();
    location.StartUpdating(true);
    if (!location.HasLocation()) {
        // The pause belongs to this tap's slot, whatever is tapped meanwhile. A post started during it
        // has gone without the photograph, even when it is over already: the camera stays closed.
        ShowQuestion(CommonTexts::NoticeTitle(), NoLocationMessage(), ContinueButton(), Guarded(this, [this, slot] {
                         media::AfterPause(this, [this, slot, posts = posts_] {
                             // Posts_ was 2 when the pause began; a post started and finished
                             // meanwhile makes it 3, so the camera stays closed although posting_
                             // is false again.
                             if (posting_ || posts_ != posts) {
                                 ShowMessage(CommonTexts::NoticeTitle(), PostStartedMessage(), CommonTexts::Ok());
                                 return;
                             }
                             TakePhoto(slot);
                         });
                     }));
        return;
    }
    const QString path = pathOf_(slot);
    // A slot whose path is a stored photograph opens its review; any other path, an empty one
    // included, goes straight to the camera.
    if (PhotoFiles::IsStoredPhoto(path)) {
        PushRole<PhotoReviewScreen>(screen_, StoryboardIds::ShowImage(),
                                    [&](PhotoReviewScreen& review) { review.SetReviewedPhoto(slot, path); });
        return;
    }
    TakePhoto(slot);
}

void UnitPhotoSlots::TakePhoto(int slot) {
    // Without a camera the technician is told, and nothing is captured.
    if (!capture_->IsCameraAvailable()) {
        ShowMessage(CommonTexts::FailureTitle(), media::MediaTexts::NoCameraMessage());
        return;
    }
    capture_->TakePhoto(PhotoFiles::DirectoryName(), PhotoFiles::FileName(), this,
                        [this, slot](const media::CaptureResult& result) {
                            // Cancelling leaves the slot as it was, without a message.
                            if (result.IsCancelled()) return;
                            if (result.IsFailed()) {
                                ShowMessage(CommonTexts::FailureTitle(), result.error);
                                return;
                            }
                            SetPhoto(slot, result.path);
                        });
}

void UnitPhotoSlots::SetPhoto(int slot, const QString& path) {
    if (!PhotoFiles::IsSlot(slot)) return;
    // A photograph arriving while a post runs is refused before stamping, so the slot keeps its
    // old path.
    if (posting_) {
        ShowMessage(CommonTexts::NoticeTitle(), PostStartedMessage(), CommonTexts::Ok());
        return;
    }
    QString error;
    if (!PhotoFiles::StampPhoto(path, &error)) {
        ShowMessage(CommonTexts::FailureTitle(), error);
        return;
    }
    // Stored only after a successful stamp, so this path records stamped files only.
    storePath_(slot, path);
    if (buttons_[slot]) buttons_[slot]->SetBackgroundImage(QImage(path), ui::Button::State::Normal);
}

void UnitPhotoSlots::ShowStoredPhotos(const QImage& placeholder) {
    // Each button shows its slot's stored photograph, or the placeholder when the path is not one;
    // buttons never set are skipped.
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot) {
        if (!buttons_[slot]) continue;
        const QString path = pathOf_(slot);
        buttons_[slot]->SetBackgroundImage(PhotoFiles::IsStoredPhoto(path) ? QImage(path) : placeholder,
                                           ui::Button::State::Normal);
    }
}

}  // namespace app
