#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/TextRange.h"
#include "platform/ui/InputResponder.h"
#include "platform/ui/View.h"

class QKeyEvent;
class QMimeData;

namespace ui {

class TextView;

// What a text view asks and tells while it is edited. The defaults answer as the phone does.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool ShouldBeginEditing(TextView* /*view*/) { return true; }
    virtual void EditingStarted(TextView* /*view*/) {}
    // Asked before every edit by the user: the return key replaces the range with exactly "\n", a
    // backspace with an empty text, a paste with the whole pasted text at once. False drops the edit.
    virtual bool ShouldChangeText(TextView* /*view*/, TextRange /*range*/, const QString& /*text*/) { return true; }
    // After each edit by the user (never after SetText).
    virtual void Changed(TextView* /*view*/) {}
    // False keeps the view editing (it keeps the keyboard).
    virtual bool ShouldEndEditing(TextView* /*view*/) { return true; }
    virtual void EditingEnded(TextView* /*view*/) {}
};

// A multi-line, word-wrapped text input on a white background. Like a text field, it owns the
// delegate it is given.
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TextView() override;

    // Setting the text from code asks no delegate. Line breaks read as "\n".
    QString Text() const;
    void SetText(const QString& text);
    void SetFontSize(double pointSize, bool bold = false);
    void SetTextColor(const QColor& color);
    bool IsEditable() const;
    // A view that is not editable shows its text for reading and selecting only.
    void SetEditable(bool editable);

    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const { return responder_.IsEditing(); }

    TextViewDelegate* Delegate() const { return delegate_.get(); }
    void SetDelegate(std::unique_ptr<TextViewDelegate> delegate);

protected:
    void LayoutContent() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Editor;
    friend class Editor;

    enum class KeyVerdict { Pass, Allowed, Consumed, InsertLineFeed };

    // Called by the inner plain-text edit.
    KeyVerdict HandleKey(QKeyEvent* event);
    bool AllowPaste(const QMimeData* source);
    void HandleFocusIn();
    void HandleFocusOut(Qt::FocusReason reason);
    void HandleTextChanged();

    TextRange SelectedRange() const;
    bool AskChange(TextRange range, const QString& text);
    void ApplyAllowed(const std::function<void()>& edit);
    // The input's own work when editing began or ended.
    void EditingBegan();
    void EditingEnded();

    Editor* editor_;
    std::shared_ptr<TextViewDelegate> delegate_;
    InputResponder<TextView, TextViewDelegate> responder_;
    QString committed_;  // the text as last allowed or set
    bool editAllowed_ = false;
    bool settingText_ = false;
};

}  // namespace ui
