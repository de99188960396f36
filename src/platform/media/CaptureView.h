#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace media {

// The camera's view laid over the whole window, as the phone's camera covers the screen: the
// viewfinder, and below it Cancel and Take (a photograph) or Cancel, the scan texts and the torch (a
// scan). It takes every touch while shown, so nothing behind it reacts; Escape declines as Cancel does.
class CaptureView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Photo, Scan };

    // Laid over the key window (else the active window, else a window of its own) and shown.
    explicit CaptureView(Kind kind);
    ~CaptureView() override;

    Kind GetKind() const { return kind_; }
    void SetFrame(const QImage& frame);
    QImage Frame() const { return frame_; }
    void SetScanTexts(const QString& top, const QString& bottom);
    void SetButtonTitles(const QString& cancel, const QString& torch);
    void SetTorchAvailable(bool available);

    // The real buttons, for tests to tap; the Take button is null on a scan, the torch on a photograph.
    QAbstractButton* TakeButton() const { return take_; }
    QAbstractButton* CancelButton() const { return cancel_; }
    QAbstractButton* TorchButton() const { return torch_; }

    // The views shown now, front-most last.
    static QList<CaptureView*> Visible();

Q_SIGNALS:
    void TakeTapped();
    void CancelTapped();
    void TorchToggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    QRect ViewfinderRect() const;

    Kind kind_;
    QImage frame_;
    QPointer<QWidget> host_;
    QLabel* top_ = nullptr;
    QLabel* bottom_ = nullptr;
    QAbstractButton* take_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
    QAbstractButton* torch_ = nullptr;
};

}  // namespace media
