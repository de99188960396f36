#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QFileDialog;

namespace media {

class Camera;
class CaptureView;

// How a capture or a pick ended.
struct CaptureResult {
    enum class Status { Taken, Cancelled, Failed };
    Status status = Status::Cancelled;
    QString path;   // Taken: the new file in the photo directory
    QString error;  // Failed: a message for the technician

    bool IsTaken() const { return status == Status::Taken; }
    bool IsCancelled() const { return status == Status::Cancelled; }
    bool IsFailed() const { return status == Status::Failed; }
};

// The photo-capture component: takes a photograph with the camera, or copies one chosen from the
// pictures, into a new file of a named directory under the documents directory (PhotoStore's names).
//
// Each operation completes exactly once, later, on the main thread, with the new file's path, as
// cancelled, or as failed with a message; a completion whose receiver is gone is dropped. One capture
// runs at a time in the whole application: asking while one is open completes as cancelled.
class PhotoCapture : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const CaptureResult& result)>;

    explicit PhotoCapture(QObject* parent = nullptr);
    ~PhotoCapture() override;

    // Whether the camera source (the setting `camera-source`) has a camera.
    bool IsCameraAvailable() const;

    // Lays the camera view over the window; Take writes the still into a new file.
    void TakePhoto(const QString& directoryName, const QString& fileName, QObject* receiver, Completion completion);
    // A file chooser that does not block; the chosen picture is copied into a new file, so that what the
    // caller rewrites is the copy and never the technician's original.
    void PickPhoto(const QString& directoryName, const QString& fileName, QObject* receiver, Completion completion);

    // True while a capture or pick of any component is open.
    static bool IsBusy();

private:
    // False (and the completion told "cancelled") while another capture is open.
    bool Begin(const QString& directoryName, const QString& fileName, QObject* receiver, Completion completion);
    void Store(const QString& sourceFile, const QImage& image);
    void Finish(CaptureResult result);
    void Close();

    QString directoryName_;
    QString fileName_;
    QPointer<QObject> receiver_;
    bool hasReceiver_ = false;
    Completion completion_;
    bool open_ = false;
    QPointer<Camera> camera_;
    QPointer<CaptureView> view_;
    QPointer<QFileDialog> dialog_;
};

}  // namespace media
