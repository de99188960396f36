#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "service/BackendService.h"

namespace media {
class PhotoCapture;
struct CaptureResult;
}  // namespace media

namespace account {

// The feedback form: a text and up to two photographs, sent to the service.
class AdviceViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 2;

    explicit AdviceViewController(QObject* parent = nullptr);

    void LoadView() override;
    void ViewDidLoad() override;
    // The view may go while another screen is shown; the form's text and photographs stay.
    void DidReceiveMemoryWarning() override;

    // Slot i holds the attachment of photograph i, or nothing.
    const service::ImageSlots& FeedbackPhotos() const { return feedbackPhotos_; }
    int PhotoSlot() const { return photoSlot_; }
    bool UseCamera() const { return useCamera_; }

    ui::TextView* Text() const { return text_; }
    ui::Button* TipButton() const { return btTip_; }
    ui::Button* PhotoButton(int slot) const { return slot == 0 ? btImg1_ : btImg2_; }
    ui::Button* SendButton() const { return btAdvice_; }
    ui::Button* CancelButton() const { return btCancel_; }

private:
    void ShowPhotoSource(int slot);
    // After the pause, the camera or the pictures for `slot`; each step keeps its own slot and source,
    // whatever is chosen meanwhile.
    void TakePhoto();
    void OpenPhotoSource(int slot, bool camera);
    void OnPhotoTaken(int slot, const media::CaptureResult& result);
    // Redraws the stored photograph and keeps it as the slot's attachment; false, with `error`, when the
    // file could not be redrawn.
    bool AttachPhoto(int slot, const QString& path, QString* error);
    void ShowPhoto(int slot, const QImage& image);
    void Send();
    // The send button, disabled while feedback is being sent from this form or one left meanwhile.
    void ShowSendState();

    service::ImageSlots feedbackPhotos_;
    QString draft_;  // the text while the view is released
    int photoSlot_ = 0;
    bool useCamera_ = false;
    media::PhotoCapture* capture_;

    QPointer<ui::TextView> text_;
    QPointer<ui::Button> btTip_;
    QPointer<ui::Button> btImg1_;
    QPointer<ui::Button> btImg2_;
    QPointer<ui::Button> btAdvice_;
    QPointer<ui::Button> btCancel_;
};

}  // namespace account
