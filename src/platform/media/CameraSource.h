#pragma once

#include <QString>

namespace media {

// Where photographs and scans come from: the setting `camera-source`.
//   auto        the first video input Qt Multimedia finds (the built-in value)
//   folder:DIR  a folder of images acting as the camera: each capture or scan takes the next image in
//               name order, starting over after the last, so a desktop without a webcam, the demo and
//               the tests all work
//   none        no camera
class CameraSource {
public:
    enum class Kind { Auto, Folder, None };

    static CameraSource Current();

    Kind GetKind() const { return kind_; }
    QString Folder() const { return folder_; }

    // Auto: a video input exists; folder: the folder exists and can be read; none: never.
    bool IsAvailable() const;

    // Folder only: the image after the one taken last from this folder, in name order, starting over
    // after the last; it counts as taken from now on. Empty when the folder holds no file.
    QString TakeNextFolderImage() const;

private:
    Kind kind_ = Kind::None;
    QString folder_;
};

}  // namespace media
