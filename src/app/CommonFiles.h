#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace app {

// Helpers many screens share: the common end-editing behaviour of text inputs, the common background
// image and the common gray rounded border.
class CommonFiles {
public:
    // Return closes the keyboard and inserts nothing.
    class TextFieldDele : public ui::TextFieldDelegate {
    public:
        bool ShouldReturn(ui::TextField* field) override;
    };

    // A line feed typed on its own closes the keyboard instead of being inserted; pasted lines go in.
    class TextViewDele : public ui::TextViewDelegate {
    public:
        bool ShouldChangeText(ui::TextView* view, ui::TextRange range, const QString& text) override;
        void EditingEnded(ui::TextView* view) override;
    };

    // Gives each text field and text view directly in `view` a new delegate of its own; inputs nested
    // deeper keep theirs.
    static void SetTextDelegates(ui::View* view);
    // Puts the common background image behind everything else in `view`.
    static void AddBackgroundImage(ui::View* view);
    // The common border: standard gray, 1 point wide, corners rounded by 8 points.
    static void AddGrayBorder(ui::View* view);
};

}  // namespace app
