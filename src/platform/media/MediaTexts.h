/*
 * Translated fixed texts for the camera and scanner views and their failure messages, each a
 * static function returning tr() of a literal under the MediaTexts context.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

namespace media {

// The fixed texts of the camera and scanner views and of their failures.
struct MediaTexts {
    // Gives the struct a tr() without deriving from QObject, so the strings are looked up under
    // the context "MediaTexts".
    Q_DECLARE_TR_FUNCTIONS(MediaTexts)
public:
    static QString TakeButton() { return tr("Take"); }
    static QString CancelButton() { return tr("Cancel"); }
    static QString ScanTopText() { return tr("Hold the bar code inside the frame"); }
    static QString ScanBottomText() { return tr("It is read as soon as it is sharp"); }
    static QString TorchButton() { return tr("Light"); }
    static QString ChoosePhotoTitle() { return tr("Choose a photograph"); }
    // A translation must keep the parenthesised patterns, since QFileDialog matches files by the
    // text inside the parentheses.
    static QString ImageFilter() { return tr("Images (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"); }

    static QString NoCameraMessage() { return tr("No camera is available."); }
    static QString NoPictureMessage() { return tr("The camera gave no picture."); }
    static QString CameraGoneMessage() { return tr("The camera is no longer available."); }
    static QString NotAnImageMessage() { return tr("The file is not a picture that can be read."); }
    // Followed by the file system's reason.
    static QString CannotStoreMessage() { return tr("The photograph could not be stored: "); }
};

}  // namespace media
