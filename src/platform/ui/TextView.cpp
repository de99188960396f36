#include "platform/ui/TextView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "platform/ui/Style.h"

namespace ui {

namespace {

constexpr double kDefaultFontSize = 14;
constexpr double kTextInset = 5;

bool IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Pasted line breaks of any platform become the one line feed the text reads back.
QString PastedText(const QMimeData* source) {
    QString text = source ? source->text() : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// The Qt plain-text edit inside the view; it hands keys, pastes and focus changes to the view first.
class TextView::Editor : public QPlainTextEdit {
public:
    explicit Editor(TextView* owner) : QPlainTextEdit(owner), owner_(owner) {}

    void InsertAtCursor(const QString& text) {
        QTextCursor cursor = textCursor();
        cursor.insertText(text);
        setTextCursor(cursor);
        ensureCursorVisible();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (owner_->HandleKey(event)) {
            case KeyVerdict::Consumed: event->accept(); break;
            case KeyVerdict::Allowed: owner_->ApplyAllowed([&] { QPlainTextEdit::keyPressEvent(event); }); break;
            case KeyVerdict::InsertLineFeed:
                // A plain line feed, whatever modifier was held (Qt would insert a line separator for some).
                event->accept();
                owner_->ApplyAllowed([&] { InsertAtCursor(QStringLiteral("\n")); });
                break;
            case KeyVerdict::Pass: QPlainTextEdit::keyPressEvent(event); break;
        }
    }
    // Every paste (keys, context menu, drop) arrives here, once, with the whole text.
    void insertFromMimeData(const QMimeData* source) override {
        if (!owner_->AllowPaste(source)) return;
        const QString text = PastedText(source);
        owner_->ApplyAllowed([&] { InsertAtCursor(text); });
    }
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        owner_->HandleFocusIn();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        owner_->HandleFocusOut(event->reason());
    }
    // Hidden with its screen or by code: the keys leave with it (Qt would keep them here, or hand them
    // to whatever takes Tab next).
    void hideEvent(QHideEvent* event) override {
        QPlainTextEdit::hideEvent(event);
        if (!event->spontaneous() && hasFocus()) clearFocus();
    }

private:
    TextView* owner_;
};

TextView::TextView(const QRectF& frame, View* superview) : View(frame, superview),
      editor_(new Editor(this)),
      responder_(this, editor_, delegate_, [this] { EditingBegan(); }, [this] { EditingEnded(); }) {
    SetBackgroundColor(Qt::white);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(Style::Font(kDefaultFontSize));
    editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(kTextInset);
    // The view paints background, border and rounded corners itself; the editor only draws text.
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    editor_->setPalette(palette);
    editor_->viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(editor_);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { HandleTextChanged(); });
    editor_->show();
    LayoutContent();
}

TextView::~TextView() {
    // The editor goes first, while the view is whole: losing the focus with it must not reach the
    // view's half-destroyed parts. A view that goes away tells its delegate nothing.
    responder_.Forget();
    disconnect(editor_, nullptr, this, nullptr);
    delete editor_;
    editor_ = nullptr;
}

QString TextView::Text() const {
    const QString text = editor_->toPlainText();
    return text.isNull() ? QStringLiteral("") : text;
}

void TextView::SetText(const QString& text) {
    const bool outer = settingText_;
    settingText_ = true;
    editor_->setPlainText(text);
    settingText_ = outer;
    committed_ = Text();
}

void TextView::SetFontSize(double pointSize, bool bold) { editor_->setFont(Style::Font(pointSize, bold)); }

void TextView::SetTextColor(const QColor& color) {
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Text, color);
    editor_->setPalette(palette);
}

bool TextView::IsEditable() const { return !editor_->isReadOnly(); }

void TextView::SetEditable(bool editable) {
    if (!editable && responder_.IsEditing()) ResignFirstResponder();
    editor_->setReadOnly(!editable);
}

bool TextView::BecomeFirstResponder() {
    // As on the phone, only an input that is on screen can take the keyboard.
    return responder_.Become(IsEditable() && editor_->isEnabled() && editor_->isVisible());
}

bool TextView::ResignFirstResponder() { return responder_.Resign(); }

void TextView::SetDelegate(std::unique_ptr<TextViewDelegate> delegate) {
    // Shared inside, so that a delegate replaced from one of its own hooks lives until the hook returns.
    delegate_ = std::move(delegate);
}

TextView::KeyVerdict TextView::HandleKey(QKeyEvent* event) {
    if (editor_->isReadOnly()) return KeyVerdict::Pass;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return AskChange(SelectedRange(), QStringLiteral("\n")) ? KeyVerdict::InsertLineFeed : KeyVerdict::Consumed;
    }
    // Pastes are asked in insertFromMimeData; cut, word deletion, undo and redo once done.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) return KeyVerdict::Pass;
    const bool backspace = key == Qt::Key_Backspace && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
    const bool forwardDelete = key == Qt::Key_Delete && modifiers == Qt::NoModifier;
    if (backspace || forwardDelete) {
        TextRange range = SelectedRange();
        if (range.length == 0) {
            const QString text = editor_->toPlainText();
            range = backspace ? BackspaceRange(text, range.location) : ForwardDeleteRange(text, range.location);
        }
        if (range.length == 0) return KeyVerdict::Pass;  // nothing to delete; the phone asks nothing
        return AskChange(range, QString()) ? KeyVerdict::Allowed : KeyVerdict::Consumed;
    }
    if (IsTypedText(event)) {
        return AskChange(SelectedRange(), event->text()) ? KeyVerdict::Allowed : KeyVerdict::Consumed;
    }
    return KeyVerdict::Pass;
}

bool TextView::AllowPaste(const QMimeData* source) {
    if (editor_->isReadOnly()) return false;
    const QString text = PastedText(source);
    if (text.isEmpty() && !editor_->textCursor().hasSelection()) return false;
    return AskChange(SelectedRange(), text);
}

void TextView::ApplyAllowed(const std::function<void()>& edit) {
    const bool outer = editAllowed_;
    editAllowed_ = true;
    edit();
    editAllowed_ = outer;
}

void TextView::HandleTextChanged() {
    const QString text = Text();
    if (settingText_) return;  // SetText keeps the text itself
    if (text == committed_) return;
    if (editAllowed_) {
        committed_ = text;
        if (auto delegate = delegate_) delegate->Changed(this);
        return;
    }
    // An edit the keys did not announce (cut, undo, word deletion, input method): ask now and put the
    // old text back when it is refused.
    const QString before = committed_;
    const TextChange change = DiffTextChange(before, text, editor_->textCursor().position());
    const bool allowed = AskChange(change.range, change.replacement);
    if (Text() != text) return;  // the delegate set a text of its own
    if (allowed) {
        committed_ = text;
        if (auto delegate = delegate_) delegate->Changed(this);
        return;
    }
    const bool outer = settingText_;
    settingText_ = true;
    QTextCursor cursor(editor_->document());
    cursor.setPosition(change.range.location);
    cursor.setPosition(change.range.location + change.replacement.size(), QTextCursor::KeepAnchor);
    cursor.insertText(before.mid(change.range.location, change.range.length));
    settingText_ = outer;
    committed_ = Text();
    QTextCursor caret = editor_->textCursor();
    caret.setPosition(std::min(change.range.location + change.range.length, static_cast<int>(committed_.size())));
    editor_->setTextCursor(caret);
}

bool TextView::AskChange(TextRange range, const QString& text) {
    auto delegate = delegate_;
    // A deletion replaces with empty text, never with an absent one.
    return !delegate || delegate->ShouldChangeText(this, range, text.isNull() ? QStringLiteral("") : text);
}

TextRange TextView::SelectedRange() const {
    const QTextCursor cursor = editor_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextView::HandleFocusIn() {
    if (!IsEditable()) return;  // read only
    responder_.FocusIn();
}

void TextView::HandleFocusOut(Qt::FocusReason reason) { responder_.FocusOut(reason); }

void TextView::EditingBegan() {
    if (auto delegate = delegate_) delegate->EditingStarted(this);
}

void TextView::EditingEnded() {
    if (auto delegate = delegate_) delegate->EditingEnded(this);
}

void TextView::LayoutContent() {
    // Inside the layer's border, so the text never covers it.
    const int inset = static_cast<int>(std::ceil(std::max(0.0, layer().borderWidth)));
    editor_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

void TextView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TextView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
