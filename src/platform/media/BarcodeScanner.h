#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace media {

class Camera;
class CaptureView;

// The camera bar-code scanner a screen shares among its scan buttons. Scan lays the viewfinder over
// the window with the two prompt texts, Cancel and, where the camera has one, the torch; it reads
// linear codes and QR codes with zxing-cpp.
//
// Scan completes exactly once, later, on the main thread: with the decoded text, or with nothing (the
// technician cancelled, there is no camera, the camera failed; for the last two `failure` says why, and
// is null otherwise). A scan asked for while one is open completes at once with nothing, so no scan
// button is ever left disabled. A completion whose receiver is gone is dropped.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QString>& text, const QString& failure)>;

    explicit BarcodeScanner(QObject* parent = nullptr);
    ~BarcodeScanner() override;

    void SetTopText(const QString& text) { topText_ = text; }
    void SetBottomText(const QString& text) { bottomText_ = text; }
    void SetCancelText(const QString& text) { cancelText_ = text; }
    void SetFlashText(const QString& text) { flashText_ = text; }

    void Scan(QObject* receiver, Completion completion);
    bool IsScanning() const { return open_; }
    // Whether a scan can open a camera at all; without one a scan ends at once with nothing.
    bool IsCameraAvailable() const;

    // The first linear or QR code in `image`, as its text; nothing when none is found.
    static std::optional<QString> Decode(const QImage& image);

private:
    void OnFrame(const QImage& frame);
    void Finish(const std::optional<QString>& text, const QString& failure = QString());

    QString topText_;
    QString bottomText_;
    QString cancelText_;
    QString flashText_;
    bool open_ = false;
    bool decoding_ = false;
    qint64 lastDecode_ = 0;
    Completion completion_;
    QPointer<QObject> receiver_;
    bool hasReceiver_ = false;
    QPointer<Camera> camera_;
    QPointer<CaptureView> view_;
};

}  // namespace media
