#include "platform/media/PhotoCapture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QImageReader>
#include <QImageWriter>
#include <QLayout>

#include "platform/device/Application.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CaptureView.h"
#include "platform/media/MediaTexts.h"
#include "platform/media/PhotoStore.h"

namespace media {

namespace {
// The component whose capture is open now, if any.
QPointer<PhotoCapture> openCapture;

CaptureResult Failure(const QString& message) { return {CaptureResult::Status::Failed, QString(), message}; }

// Where this desktop keeps pictures; the home folder where it has no such folder.
QString PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// Copies `source` whole into the (new, empty) file at `target`.
bool CopyInto(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = MediaTexts::NotAnImageMessage();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = MediaTexts::CannotStoreMessage() + out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = MediaTexts::NotAnImageMessage();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = MediaTexts::CannotStoreMessage() + out.errorString();
            return false;
        }
    }
    if (!out.flush()) {
        *error = MediaTexts::CannotStoreMessage() + out.errorString();
        return false;
    }
    return true;
}
}  // namespace

PhotoCapture::PhotoCapture(QObject* parent) : QObject(parent) {}

PhotoCapture::~PhotoCapture() {
    // The screen went away with the camera open: the view and the camera go too; no completion.
    completion_ = nullptr;
    Close();
}

bool PhotoCapture::IsCameraAvailable() const { return CameraSource::Current().IsAvailable(); }

bool PhotoCapture::IsBusy() { return !openCapture.isNull(); }

bool PhotoCapture::Begin(const QString& directoryName, const QString& fileName, QObject* receiver, Completion completion) {
    if (IsBusy()) {
        // One capture at a time: the later request ends at once, as if cancelled.
        device::Application::RunOnMainThread(receiver, [completion = std::move(completion)] {
            if (completion) completion(CaptureResult{});
        });
        return false;
    }
    directoryName_ = directoryName;
    fileName_ = fileName;
    receiver_ = receiver;
    hasReceiver_ = receiver != nullptr;
    completion_ = std::move(completion);
    open_ = true;
    openCapture = this;
    return true;
}

void PhotoCapture::TakePhoto(const QString& directoryName, const QString& fileName, QObject* receiver,
                             Completion completion) {
    if (!Begin(directoryName, fileName, receiver, std::move(completion))) return;
    QString error;
    Camera* camera = Camera::Open(this, &error);
    if (!camera) {
        Finish(Failure(error));
        return;
    }
    camera_ = camera;
    auto* view = new CaptureView(CaptureView::Kind::Photo);
    view_ = view;
    connect(camera, &Camera::FrameChanged, view, &CaptureView::SetFrame);
    connect(camera, &Camera::StillTaken, this, &PhotoCapture::Store);
    connect(camera, &Camera::Failed, this, [this](const QString& message) { Finish(Failure(message)); });
    connect(view, &CaptureView::CancelTapped, this, [this] { Finish(CaptureResult{}); });
    connect(view, &CaptureView::TakeTapped, this, [this] {
        if (view_ && view_->TakeButton()) view_->TakeButton()->setEnabled(false);
        if (camera_) camera_->TakeStill();
    });
    camera->Start();
}

void PhotoCapture::PickPhoto(const QString& directoryName, const QString& fileName, QObject* receiver,
                             Completion completion) {
    if (!Begin(directoryName, fileName, receiver, std::move(completion))) return;
    QWidget* window = device::Application::Instance().KeyWindow();
    auto* dialog = new QFileDialog(window, MediaTexts::ChoosePhotoTitle(), PicturesFolder(), MediaTexts::ImageFilter());
    dialog_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Our own dialog, so it runs the same everywhere (and offscreen in tests).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A picture chooser makes no folders; without that button, with narrow margins and names in columns
    // rather than a table, the chooser fits the phone's width.
    dialog->setViewMode(QFileDialog::List);
    if (QWidget* newFolder = dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"))) newFolder->hide();
    if (dialog->layout()) dialog->layout()->setContentsMargins(6, 6, 6, 6);
    // As large as the phone's screen and over it, like the phone's own picker.
    if (window) dialog->setGeometry(window->geometry());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (!open_) return;
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead()) {
            Finish(Failure(MediaTexts::NotAnImageMessage()));
            return;
        }
        Store(file, QImage());
    });
    // Closing without a choice (also after one: Finish then ignores the second word).
    connect(dialog, &QDialog::finished, this, [this](int) {
        if (open_) Finish(CaptureResult{});
    });
    dialog->open();
}

void PhotoCapture::Store(const QString& sourceFile, const QImage& image) {
    if (!open_) return;
    QString error;
    const QString path = PhotoStore::CreateFile(directoryName_, fileName_, &error);
    if (path.isEmpty()) {
        Finish(Failure(error));
        return;
    }
    bool stored = false;
    if (!sourceFile.isEmpty()) {
        stored = CopyInto(sourceFile, path, &error);
    } else {
        QImageWriter writer(path, "jpeg");
        writer.setQuality(92);
        stored = writer.write(image);
        if (!stored) error = MediaTexts::CannotStoreMessage() + writer.errorString();
    }
    if (!stored) {
        QFile::remove(path);
        Finish(Failure(error));
        return;
    }
    Finish({CaptureResult::Status::Taken, path, QString()});
}

void PhotoCapture::Finish(CaptureResult result) {
    if (!open_) return;
    open_ = false;
    if (openCapture == this) openCapture = nullptr;
    Close();
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) return;
    QPointer<QObject> receiver = receiver_;
    const bool hasReceiver = hasReceiver_;
    // Always later, never from inside the call that started the capture.
    device::Application::RunOnMainThread(
        receiver.data(), [receiver, hasReceiver, completion = std::move(completion), result = std::move(result)] {
            if (hasReceiver && !receiver) return;
            completion(result);
        });
}

void PhotoCapture::Close() {
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    if (camera_) camera_->deleteLater();
    if (dialog_) {
        QFileDialog* dialog = dialog_;
        dialog_ = nullptr;
        dialog->disconnect(this);
        dialog->close();
    }
    if (openCapture == this) openCapture = nullptr;
}

}  // namespace media
