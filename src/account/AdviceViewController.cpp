/*
 * Runs the feedback form: a text view with a tip button laid over it, two photo slots, and Send
 * and Cancel. A photo tap opens a source sheet, waits for a pause, then takes or picks a picture.
 * The result flows through OnPhotoTaken and AttachPhoto into feedbackPhotos_, and ShowPhoto draws
 * it on the slot's button. Send checks the text, registers the feedback intention with
 * RunningRequests and submits the text and both slots. The send button's enabled state always
 * follows that registry, including when the Changed signal fires. The draft and the photo slots
 * outlive the view, so a view that loads again redraws them.
 */
#include "account/AdviceViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/PhotoFiles.h"
#include "platform/media/Pause.h"
#include "platform/media/PhotoCapture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"

namespace account {

namespace {

using Texts = AccountTexts::Advice;
using Form = AccountForm;

// The tip button covers this frame inset by 8 on each side: x 28, width 264, height 134.
const QRectF kTextFrame(20, Form::kTop + 16, 280, 150);
constexpr double kPhotoSize = 90;
// The text frame ends at kTop + 16 + 150 = kTop + 166, so the photos start 14 points below it.
constexpr double kPhotoTop = Form::kTop + 180;

// Shows a gray "+ Photo" title until ShowPhoto clears it and sets the picture as the background.
ui::Button* NewPhotoButton(ui::View* view, double x) {
    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(x, kPhotoTop, kPhotoSize, kPhotoSize), view);
    button->SetTitle(Texts::PhotoButton(), ui::Button::State::Normal);
    button->SetTitleColor(ui::Style::GrayColor(), ui::Button::State::Normal);
    app::CommonFiles::AddGrayBorder(button);
    return button;
}

}  // namespace

// feedbackPhotos_ starts with kSlotCount (2) empty entries, so slots 0 and 1 can be indexed before
// any photo is taken; capture_ is owned as a child of this controller.
AdviceViewController::AdviceViewController(QObject* parent)
    : ui::ViewController(parent), feedbackPhotos_(kSlotCount, std::nullopt), capture_(new media::PhotoCapture(this)) {
    SetTitle(Texts::Title());
}

void AdviceViewController::LoadView() {
    ui::View* view = Form::NewRootView();
    text_ = new ui::TextView(kTextFrame, view);
    text_->SetFontSize(15);
    btTip_ = new ui::Button(ui::Button::Type::Custom, kTextFrame.adjusted(8, 8, -8, -8), view);
    btTip_->SetTitle(Texts::Tip(), ui::Button::State::Normal);
    btTip_->SetTitleColor(ui::Style::PlaceholderColor(), ui::Button::State::Normal);
    btTip_->SetTitleLines(0);
    btTip_->SetFontSize(15);
    btTip_->SetContentHorizontalAlignment(ui::Button::Alignment::Left);
    btImg1_ = NewPhotoButton(view, 20);
    // The second slot starts at 20 + 90 + 12 = 122, leaving a 12-point gap.
    btImg2_ = NewPhotoButton(view, 20 + kPhotoSize + 12);
    btCancel_ = Form::NewButton(view, QRectF(Form::kMargin, 294, 130, Form::kButtonHeight), Texts::CancelTitle(), false);
    btAdvice_ = Form::NewButton(view, QRectF(170, 294, 130, Form::kButtonHeight), Texts::SendTitle());
    SetRootView(view);
}

void AdviceViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    text_->SetDelegate(std::make_unique<app::CommonFiles::TextViewDele>());
    app::CommonFiles::AddGrayBorder(text_);

    // The indexes here must match PhotoButton(slot), which maps 0 to btImg1_ and every other index
    // to btImg2_.
    btImg1_->AddTouchUpInside([this] { ShowPhotoSource(0); });
    btImg2_->AddTouchUpInside([this] { ShowPhotoSource(1); });
    // A view loaded again after a memory warning shows what the form still holds.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The stored bytes are decoded again because the earlier view, with its images, is gone.
        if (feedbackPhotos_[slot]) ShowPhoto(slot, QImage::fromData(feedbackPhotos_[slot]->Data));
    }
    // A draft is restored only when it has text; the tip is then hidden so it does not cover the
    // text.
    if (!draft_.isEmpty()) {
        text_->SetText(draft_);
        btTip_->SetHidden(true);
    }

    // The disabled state carries the sending title, so ShowSendState only has to toggle enabled.
    btAdvice_->SetTitle(Texts::SendingTitle(), ui::Button::State::Disabled);
    btAdvice_->AddTouchUpInside([this] { Send(); });
    // Feedback sent from a form left meanwhile keeps this one's button disabled until it is answered.
    ShowSendState();
    // Connected with this as the context, so the connection ends when the controller is destroyed;
    // changes to other intentions are ignored.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this,
            [this](const app::Intention& intention) {
                if (intention == app::Intentions::Feedback()) ShowSendState();
            });
    btCancel_->AddTouchUpInside([this] { Form::GoBack(this); });
    btTip_->AddTouchUpInside([this] {
        btTip_->SetHidden(true);
        text_->BecomeFirstResponder();
    });
    // A tap anywhere on the form closes the keyboard.
    RootView()->AddTapGesture([this] { text_->ResignFirstResponder(); });
}

void AdviceViewController::DidReceiveMemoryWarning() {
    // The text is read before the base class handles the warning, and only for a loaded view that
    // is off screen and whose text view still exists.
    if (IsViewLoaded() && !IsVisible() && text_) draft_ = text_->Text();
    ui::ViewController::DidReceiveMemoryWarning();
}

void AdviceViewController::ShowPhotoSource(int slot) {
    auto* sheet = new ui::ActionSheet(Texts::SourceTitle(), app::CommonTexts::Cancel(), Texts::CameraButton(),
                                      {Texts::LibraryButton()});
    sheet->SetClickedHandler(app::Guarded(this, [this, slot](int index) {
        // Index 0 is the camera and 1 the pictures; any other index, such as cancel, does nothing.
        if (index != 0 && index != 1) return;
        // Stored as members, which PhotoSlot() and UseCamera() expose; TakePhoto copies them at
        // once.
        photoSlot_ = slot;
        useCamera_ = index == 0;
        TakePhoto();
    }));
    sheet->ShowInView(RootView());
}

void AdviceViewController::TakePhoto() {
    // Copied now, so that a later choice on the sheet during the pause cannot redirect this
    // capture.
    const int slot = photoSlot_;
    const bool camera = useCamera_;
    media::AfterPause(this, [this, slot, camera] { OpenPhotoSource(slot, camera); });
}

void AdviceViewController::OpenPhotoSource(int slot, bool camera) {
    // The slot is bound here, so the result lands in the slot that was tapped even if photoSlot_
    // changes later.
    auto done = [this, slot](const media::CaptureResult& result) { OnPhotoTaken(slot, result); };
    if (camera) {
        capture_->TakePhoto(app::PhotoFiles::DirectoryName(), app::PhotoFiles::FileName(), this, done);
    } else {
        capture_->PickPhoto(app::PhotoFiles::DirectoryName(), app::PhotoFiles::FileName(), this, done);
    }
}

void AdviceViewController::OnPhotoTaken(int slot, const media::CaptureResult& result) {
    // A cancelled capture is silent and changes nothing.
    if (result.IsCancelled()) return;
    // Starts as the capture's own error; AttachPhoto may replace it with its own reason.
    QString error = result.error;
    if (result.IsTaken() && AttachPhoto(slot, result.path, &error)) return ShowPhoto(slot, QImage(result.path));
    // A picture that cannot be used is said on both paths: the slot keeps what it held.
    app::ShowMessage(app::CommonTexts::FailureTitle(), error, app::CommonTexts::Dismiss());
}

void AdviceViewController::ShowPhoto(int slot, const QImage& image) {
    ui::Button* button = PhotoButton(slot);
    if (!button) return;
    button->SetBackgroundImage(image, ui::Button::State::Normal);
    button->SetTitle(QStringLiteral(""), ui::Button::State::Normal);
}

bool AdviceViewController::AttachPhoto(int slot, const QString& path, QString* error) {
    // An out-of-range slot fails without setting the error, so the message shows the capture's
    // error text.
    if (slot < 0 || slot >= kSlotCount) return false;
    if (!app::PhotoFiles::StorePhoto(path, error)) return false;
    const std::optional<QByteArray> bytes = app::PhotoFiles::ReadFileBytes(path);
    // A photograph too small to be one leaves the slot as it was.
    if (bytes && bytes->size() > 10) feedbackPhotos_[slot] = service::ImageAttachment{*bytes, slot, {}};
    return true;
}

void AdviceViewController::Send() {
    const QString text = text_->Text();
    // The check uses the trimmed text, but the untrimmed text is what gets sent.
    if (text.trimmed().isEmpty()) {
        return app::ShowMessage(app::CommonTexts::NoticeTitle(), Texts::EnterFeedback(), app::CommonTexts::Dismiss());
    }
    app::RequestMark mark = app::RunningRequests::Instance().Start(app::Intentions::Feedback());
    // No mark means feedback is already running, and the tap does nothing more.
    if (!mark) return;
    // Called after Start so the button is disabled for as long as the request is registered.
    ShowSendState();
    service::ServiceManager::Instance().SubmitFeedback(
        text, feedbackPhotos_,
        app::Ending(std::move(mark),
                    app::Outcome(this,
                                 app::TellResult(app::CommonTexts::NoticeTitle(), Texts::ThankYou(),
                                                 app::CommonTexts::NoticeTitle(), app::CommonTexts::Dismiss()),
                                 [this](bool ok, const QString&) {
                                     // Runs on every answer; only success leaves the form, while a
                                     // failure keeps the text and photos for another try.
                                     ShowSendState();
                                     if (ok) Form::GoBack(this);
                                 })));
}

void AdviceViewController::ShowSendState() {
    // The button can be null while the view is not loaded; the state is then set the next time
    // ViewDidLoad runs.
    if (btAdvice_) btAdvice_->SetEnabled(!app::RunningRequests::Instance().IsRunning(app::Intentions::Feedback()));
}

}  // namespace account
