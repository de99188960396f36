#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "app/PhotoFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace media {
class PhotoCapture;
}

namespace app {

// The six photo slots of a unit, as the entry form and the repair screen have them: a tap on a slot
// reviews its stored photograph or takes one (asking first while no location is known, then pausing
// before the camera), and every photograph taken or retaken is stamped, stored and shown on its button.
// The screen keeps the paths in its unit record; it owns this object.
class UnitPhotoSlots : public QObject {
    Q_OBJECT
public:
    using PathOf = std::function<QString(int slot)>;
    using StorePath = std::function<void(int slot, const QString& path)>;

    // `saveForm` runs before each tap is handled; `pathOf` and `storePath` read and write the unit's
    // photo path of a slot.
    UnitPhotoSlots(ui::ViewController* screen, std::function<void()> saveForm, PathOf pathOf, StorePath storePath);

    // The button that shows slot `slot`; a tap on it is handled here.
    void SetButton(int slot, ui::Button* button);
    ui::Button* Button(int slot) const;
    // A post of the unit starts or ends. Meanwhile the buttons are disabled and no photograph joins
    // the unit: the post has taken the slots as they were.
    void SetPosting(bool posting);

    void OnPhotoTapped(int slot);
    // A photograph for the slot from the camera or the review: stamped and stored, then shown. A file
    // that cannot be stamped is said and changes nothing.
    void SetPhoto(int slot, const QString& path);
    // Shows each slot's stored photograph on its button, or the placeholder image.
    void ShowStoredPhotos(const QImage& placeholder);

    static QString NoLocationMessage() { return tr("Your location is not known yet. The photograph's caption will show it once it is."); }
    static QString ContinueButton() { return tr("Continue"); }
    static QString PostStartedMessage() {
        return tr("The post of this unit started before the photograph was taken, so it goes without it. "
                  "Take the photograph once the post has finished.");
    }

private:
    void TakePhoto(int slot);

    QPointer<ui::ViewController> screen_;
    std::function<void()> saveForm_;
    PathOf pathOf_;
    StorePath storePath_;
    std::array<QPointer<ui::Button>, PhotoFiles::kSlotCount> buttons_;
    bool posting_ = false;
    // Posts started so far: a pause before the camera tells from it whether one started meanwhile.
    int posts_ = 0;
    media::PhotoCapture* capture_;
};

}  // namespace app
