#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/TextRange.h"
#include "platform/ui/InputResponder.h"
#include "platform/ui/View.h"

class QKeyEvent;

namespace ui {

class TextField;

// What a text field asks and tells while it is edited. The defaults answer as the phone does.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool ShouldBeginEditing(TextField* /*field*/) { return true; }
    virtual void EditingStarted(TextField* /*field*/) {}
    // Asked before every edit by the user (typing, deleting, pasting, cutting, undoing); false drops it.
    virtual bool ShouldChangeCharacters(TextField* /*field*/, TextRange /*range*/, const QString& /*replacement*/) {
        return true;
    }
    // The return key; it never inserts anything into a one-line field.
    virtual bool ShouldReturn(TextField* /*field*/) { return true; }
    // False keeps the field editing (it keeps the keyboard).
    virtual bool ShouldEndEditing(TextField* /*field*/) { return true; }
    virtual void EditingEnded(TextField* /*field*/) {}
};

// A one-line text input. Its delegate is its own: each field owns the delegate it is given, so no two
// inputs share one and replacing it releases the old one.
class TextField : public View {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    // Only a hint to the input method; the field does not filter what is typed.
    enum class KeyboardType {
        Default,
        AsciiCapable,
        NumbersAndPunctuation,
        Url,
        NumberPad,
        PhonePad,
        EmailAddress,
        DecimalPad
    };
    // The label of the return key where an on-screen keyboard shows one; nothing else.
    enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TextField() override;

    // Setting the text from code asks no delegate and fires no editing-changed handler.
    QString Text() const;
    void SetText(const QString& text);
    QString Placeholder() const;
    void SetPlaceholder(const QString& placeholder);
    bool IsSecureTextEntry() const { return secure_; }
    void SetSecureTextEntry(bool secure);
    void SetFontSize(double pointSize, bool bold = false);
    // While the field is not being edited, a text too wide for it is shown smaller, down to the minimum
    // font size (the layer's readable floor unless set), so that it can be read whole at a glance.
    bool AdjustsFontSizeToFitWidth() const { return fitsWidth_; }
    void SetAdjustsFontSizeToFitWidth(bool adjusts);
    double MinimumFontSize() const { return minimumFontSize_; }
    void SetMinimumFontSize(double pointSize);
    // The font the text is shown in now.
    QFont ShownFont() const;
    void SetTextColor(const QColor& color);
    // Horizontal alignment of the text: Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void SetTextAlignment(Qt::Alignment alignment);
    BorderStyle Border() const { return borderStyle_; }
    void SetBorderStyle(BorderStyle style);
    KeyboardType Keyboard() const { return keyboardType_; }
    void SetKeyboardType(KeyboardType type);
    ReturnKeyType ReturnKey() const { return returnKeyType_; }
    void SetReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    // A short description kept with the field (screens also keep a code of a chosen entry there).
    QString AccessibilityHint() const;
    void SetAccessibilityHint(const QString& hint);

    // Views at the ends of the field, each at its own size, vertically centred. The field takes them
    // over; a view replaced by another is released.
    View* LeftView() const { return leftView_; }
    void SetLeftView(View* view);
    ViewMode LeftViewMode() const { return leftViewMode_; }
    void SetLeftViewMode(ViewMode mode);
    View* RightView() const { return rightView_; }
    void SetRightView(View* view);
    ViewMode RightViewMode() const { return rightViewMode_; }
    void SetRightViewMode(ViewMode mode);

    // Shown at the bottom of the window in place of the keyboard while the field is edited (a picker),
    // with the accessory view (a bar) just above it. The field takes them over. With no keyboard to type
    // on, a field with an input view shows no text cursor.
    View* InputView() const { return inputView_; }
    void SetInputView(View* view);
    View* InputAccessoryView() const { return accessoryView_; }
    void SetInputAccessoryView(View* view);

    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    // The phone's first responder: the field being edited, which has the keyboard.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const { return responder_.IsEditing(); }

    TextFieldDelegate* Delegate() const { return delegate_.get(); }
    void SetDelegate(std::unique_ptr<TextFieldDelegate> delegate);

    // Control events: the text changed by the user (never by SetText); editing began; editing ended.
    void AddEditingChanged(std::function<void()> handler) { changedHandlers_.append(std::move(handler)); }
    void AddEditingDidBegin(std::function<void()> handler) { beginHandlers_.append(std::move(handler)); }
    void AddEditingDidEnd(std::function<void()> handler) { endHandlers_.append(std::move(handler)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A tap on the field's margins edits the field; it does not reach the views below.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void LayoutContent() override;

private:
    class Editor;
    friend class Editor;

    // What the inner line edit does with a key: its own handling, the same once the delegate allowed
    // the edit, or nothing.
    enum class KeyVerdict { Pass, Allowed, Consumed };

    // Called by the inner line edit.
    KeyVerdict HandleKey(QKeyEvent* event);
    void HandleFocusIn();
    void HandleFocusOut(Qt::FocusReason reason);
    void HandleTextEdited(const QString& text);
    int EnterKeyType() const;

    TextRange SelectedRange() const;
    bool AskChange(TextRange range, const QString& replacement);
    // Lets the line edit apply an edit the delegate has already allowed.
    void ApplyAllowed(const std::function<void()>& edit);
    // The input's own work when editing began or ended.
    void EditingBegan();
    void EditingEnded();
    void UpdateInputHints();
    void UpdateShownFont();
    void SetSideView(QPointer<View>& slot, View* view);
    bool SideViewShown(const View* view, ViewMode mode) const;
    void ShowInputViews(bool shown);
    static void Fire(const QList<std::function<void()>>& handlers);

    Editor* editor_;
    std::shared_ptr<TextFieldDelegate> delegate_;
    InputResponder<TextField, TextFieldDelegate> responder_;
    QString committed_;  // the text as last allowed or set
    bool secure_ = false;
    QFont font_;  // as set; the shown font may be smaller
    bool fitsWidth_ = false;
    double minimumFontSize_;
    bool editAllowed_ = false;
    BorderStyle borderStyle_ = BorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    QPointer<View> leftView_;
    QPointer<View> rightView_;
    ViewMode leftViewMode_ = ViewMode::Never;
    ViewMode rightViewMode_ = ViewMode::Never;
    QPointer<View> inputView_;
    QPointer<View> accessoryView_;
    QList<std::function<void()>> changedHandlers_;
    QList<std::function<void()>> beginHandlers_;
    QList<std::function<void()>> endHandlers_;
};

}  // namespace ui
