#include "platform/ui/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Style.h"

namespace ui {

namespace {

constexpr double kDefaultFontSize = 14;
constexpr double kKeyboardHeight = 216;   // an input view without a height of its own
constexpr double kAccessoryHeight = 44;
// What the Qt line edit keeps of its width for itself: a margin on each side and the cursor.
constexpr double kLineEditMargin = 2;
constexpr double kCursorWidth = 1;

bool IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Views laid over the field (side views, a picker in place of the keyboard) must not take the keyboard
// from it when tapped, as on the phone.
void KeepFocusOff(QWidget* widget) {
    widget->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

// Lets an input view go on the next turn: the tap that replaces it may come from that very view (a
// picker's row).
void Discard(QPointer<View>& slot) {
    if (slot) {
        slot->hide();
        slot->setParent(nullptr);
        slot->deleteLater();
    }
    slot = nullptr;
}

// The application's look with a text cursor of no width.
class CaretlessStyle : public QProxyStyle {
public:
    CaretlessStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One for every field that has an input view; it lives as long as the process, as a style must outlive
// the widgets that use it.
QStyle* Caretless() {
    static CaretlessStyle* style = new CaretlessStyle;
    return style;
}

}  // namespace

// The Qt line edit inside the field; it hands keys and focus changes to the field first.
class TextField::Editor : public QLineEdit {
public:
    explicit Editor(TextField* owner) : QLineEdit(owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (owner_->HandleKey(event)) {
            case KeyVerdict::Consumed: event->accept(); break;
            case KeyVerdict::Allowed: owner_->ApplyAllowed([&] { QLineEdit::keyPressEvent(event); }); break;
            case KeyVerdict::Pass: QLineEdit::keyPressEvent(event); break;
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        owner_->HandleFocusIn();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        owner_->HandleFocusOut(event->reason());
    }
    // Hidden with its screen or by code: the keys leave with it (Qt would keep them here, or hand them
    // to whatever takes Tab next).
    void hideEvent(QHideEvent* event) override {
        QLineEdit::hideEvent(event);
        if (!event->spontaneous() && hasFocus()) clearFocus();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnterKeyType) return owner_->EnterKeyType();
        return QLineEdit::inputMethodQuery(query);
    }

private:
    TextField* owner_;
};

TextField::TextField(const QRectF& frame, View* superview) : View(frame, superview),
      editor_(new Editor(this)),
      responder_(this, editor_, delegate_, [this] { EditingBegan(); }, [this] { EditingEnded(); }),
      font_(Style::Font(kDefaultFontSize)),
      minimumFontSize_(Style::kMinimumFontSize) {
    editor_->setFrame(false);
    editor_->setFont(font_);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);  // the field draws its own background and border
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Style::PlaceholderColor());
    editor_->setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(editor_);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) { HandleTextEdited(text); });
    editor_->show();
    LayoutContent();
}

TextField::~TextField() {
    // The line edit goes first, while the field is whole: losing the focus with it must not reach the
    // field's half-destroyed parts. A field that goes away tells its delegate nothing.
    responder_.Forget();
    disconnect(editor_, nullptr, this, nullptr);
    delete editor_;
    editor_ = nullptr;
    // The input views may be parked outside the field or shown in the window.
    Discard(inputView_);
    Discard(accessoryView_);
}

QString TextField::Text() const {
    // A field's text is never absent, only empty.
    const QString text = editor_->text();
    return text.isNull() ? QStringLiteral("") : text;
}

void TextField::SetText(const QString& text) {
    editor_->setText(text);
    committed_ = editor_->text();
    UpdateShownFont();
    // As on the phone, a field that is not being edited shows the start of a text too long for it.
    if (!responder_.IsEditing()) editor_->setCursorPosition(0);
}

QString TextField::Placeholder() const { return editor_->placeholderText(); }
void TextField::SetPlaceholder(const QString& placeholder) { editor_->setPlaceholderText(placeholder); }

void TextField::SetSecureTextEntry(bool secure) {
    secure_ = secure;
    editor_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    UpdateInputHints();
    UpdateShownFont();
}

void TextField::SetFontSize(double pointSize, bool bold) {
    font_ = Style::Font(pointSize, bold);
    UpdateShownFont();
}

void TextField::SetAdjustsFontSizeToFitWidth(bool adjusts) {
    fitsWidth_ = adjusts;
    UpdateShownFont();
}

void TextField::SetMinimumFontSize(double pointSize) {
    minimumFontSize_ = pointSize;
    UpdateShownFont();
}

QFont TextField::ShownFont() const { return editor_->font(); }

void TextField::UpdateShownFont() {
    QFont shown = font_;
    // While editing, the text keeps its size and scrolls under the cursor instead.
    if (fitsWidth_ && !responder_.IsEditing()) {
        const double room = editor_->contentsRect().width() - 2 * kLineEditMargin - kCursorWidth;
        shown = Label::FittingFont(editor_->displayText(), font_, room, minimumFontSize_);
    }
    if (editor_->font() != shown) editor_->setFont(shown);
}

void TextField::SetTextColor(const QColor& color) {
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Text, color);
    editor_->setPalette(palette);
}

void TextField::SetTextAlignment(Qt::Alignment alignment) {
    editor_->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TextField::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    LayoutContent();
    update();
}

void TextField::SetKeyboardType(KeyboardType type) {
    keyboardType_ = type;
    UpdateInputHints();
}

QString TextField::AccessibilityHint() const { return editor_->accessibleDescription(); }
void TextField::SetAccessibilityHint(const QString& hint) { editor_->setAccessibleDescription(hint); }

void TextField::SetLeftView(View* view) { SetSideView(leftView_, view); }
void TextField::SetRightView(View* view) { SetSideView(rightView_, view); }

void TextField::SetLeftViewMode(ViewMode mode) {
    leftViewMode_ = mode;
    LayoutContent();
}

void TextField::SetRightViewMode(ViewMode mode) {
    rightViewMode_ = mode;
    LayoutContent();
}

void TextField::SetSideView(QPointer<View>& slot, View* view) {
    if (slot == view) return;
    if (slot && slot->Superview() == this) slot->RemoveFromSuperview();
    slot = view;
    if (view) {
        view->setParent(this);
        KeepFocusOff(view);
    }
    LayoutContent();
}

void TextField::SetInputView(View* view) {
    if (inputView_ == view) return;
    Discard(inputView_);
    inputView_ = view;
    if (view) view->setParent(nullptr);
    editor_->setStyle(view ? Caretless() : nullptr);
    if (responder_.IsEditing()) ShowInputViews(true);
}

void TextField::SetInputAccessoryView(View* view) {
    if (accessoryView_ == view) return;
    Discard(accessoryView_);
    accessoryView_ = view;
    if (view) view->setParent(nullptr);
    if (responder_.IsEditing()) ShowInputViews(true);
}

bool TextField::IsEnabled() const { return editor_->isEnabled(); }

void TextField::SetEnabled(bool enabled) {
    editor_->setEnabled(enabled);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

bool TextField::BecomeFirstResponder() {
    // As on the phone, only an input that is on screen can take the keyboard.
    return responder_.Become(IsEnabled() && editor_->isVisible());
}

bool TextField::ResignFirstResponder() { return responder_.Resign(); }

void TextField::SetDelegate(std::unique_ptr<TextFieldDelegate> delegate) {
    // Shared inside, so that a delegate replaced from one of its own hooks lives until the hook returns.
    delegate_ = std::move(delegate);
}

TextField::KeyVerdict TextField::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The answer matters only to multi-line inputs; a one-line field never inserts a line feed.
        if (auto delegate = delegate_) delegate->ShouldReturn(this);
        return KeyVerdict::Consumed;
    }
    if (editor_->isReadOnly()) return KeyVerdict::Pass;
    if (event->matches(QKeySequence::Paste)) {
        const QString clip = QGuiApplication::clipboard()->text();
        if (clip.isEmpty() && !editor_->hasSelectedText()) return KeyVerdict::Pass;
        return AskChange(SelectedRange(), clip) ? KeyVerdict::Allowed : KeyVerdict::Consumed;
    }
    // Cut, word and line deletion, undo and redo are checked once done (HandleTextEdited).
    if (event->matches(QKeySequence::Cut)) return KeyVerdict::Pass;
    const bool backspace = key == Qt::Key_Backspace && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
    const bool forwardDelete = key == Qt::Key_Delete && modifiers == Qt::NoModifier;
    if (backspace || forwardDelete) {
        TextRange range = SelectedRange();
        if (range.length == 0) {
            range = backspace ? BackspaceRange(editor_->text(), range.location)
                              : ForwardDeleteRange(editor_->text(), range.location);
        }
        if (range.length == 0) return KeyVerdict::Pass;  // nothing to delete; the phone asks nothing
        return AskChange(range, QString()) ? KeyVerdict::Allowed : KeyVerdict::Consumed;
    }
    if (IsTypedText(event)) {
        return AskChange(SelectedRange(), event->text()) ? KeyVerdict::Allowed : KeyVerdict::Consumed;
    }
    return KeyVerdict::Pass;
}

void TextField::ApplyAllowed(const std::function<void()>& edit) {
    const bool outer = editAllowed_;
    editAllowed_ = true;
    edit();
    editAllowed_ = outer;
}

void TextField::HandleTextEdited(const QString& text) {
    if (editAllowed_) {
        committed_ = text;
        Fire(changedHandlers_);
        return;
    }
    if (text == committed_) return;
    // An edit the keys did not announce (context menu, drag and drop, cut, undo, input method): ask now
    // and put the old text back when it is refused.
    const QString before = committed_;
    const TextChange change = DiffTextChange(before, text, editor_->cursorPosition());
    const bool allowed = AskChange(change.range, change.replacement);
    if (editor_->text() != text) return;  // the delegate set a text of its own
    if (allowed) {
        committed_ = text;
        Fire(changedHandlers_);
        return;
    }
    editor_->setText(before);
    editor_->setCursorPosition(change.range.location + change.range.length);
}

bool TextField::AskChange(TextRange range, const QString& replacement) {
    auto delegate = delegate_;
    // A deletion replaces with empty text, never with an absent one.
    return !delegate || delegate->ShouldChangeCharacters(this, range, replacement.isNull() ? QStringLiteral("") : replacement);
}

TextRange TextField::SelectedRange() const {
    if (editor_->hasSelectedText()) return {editor_->selectionStart(), editor_->selectionLength()};
    return {editor_->cursorPosition(), 0};
}

void TextField::HandleFocusIn() { responder_.FocusIn(); }

void TextField::HandleFocusOut(Qt::FocusReason reason) { responder_.FocusOut(reason); }

void TextField::EditingBegan() {
    LayoutContent();
    ShowInputViews(true);
    if (auto delegate = delegate_) delegate->EditingStarted(this);
    Fire(beginHandlers_);
}

void TextField::EditingEnded() {
    LayoutContent();
    ShowInputViews(false);
    if (auto delegate = delegate_) delegate->EditingEnded(this);
    Fire(endHandlers_);
}

void TextField::Fire(const QList<std::function<void()>>& handlers) {
    // Copy: a handler may add handlers.
    const auto copy = handlers;
    for (const auto& handler : copy) handler();
}

void TextField::UpdateInputHints() {
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboardType_) {
        case KeyboardType::Default: break;
        case KeyboardType::AsciiCapable: hints = Qt::ImhLatinOnly; break;
        case KeyboardType::NumbersAndPunctuation: hints = Qt::ImhPreferNumbers; break;
        case KeyboardType::Url: hints = Qt::ImhUrlCharactersOnly; break;
        case KeyboardType::NumberPad: hints = Qt::ImhDigitsOnly; break;
        case KeyboardType::PhonePad: hints = Qt::ImhDialableCharactersOnly; break;
        case KeyboardType::EmailAddress: hints = Qt::ImhEmailCharactersOnly; break;
        case KeyboardType::DecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    }
    if (secure_) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    editor_->setInputMethodHints(hints);
}

int TextField::EnterKeyType() const {
    switch (returnKeyType_) {
        case ReturnKeyType::Default: return Qt::EnterKeyDefault;
        case ReturnKeyType::Go: return Qt::EnterKeyGo;
        case ReturnKeyType::Next: return Qt::EnterKeyNext;
        case ReturnKeyType::Done: return Qt::EnterKeyDone;
        case ReturnKeyType::Search: return Qt::EnterKeySearch;
        case ReturnKeyType::Send: return Qt::EnterKeySend;
    }
    return Qt::EnterKeyDefault;
}

bool TextField::SideViewShown(const View* view, ViewMode mode) const {
    if (!view) return false;
    switch (mode) {
        case ViewMode::Never: return false;
        case ViewMode::WhileEditing: return responder_.IsEditing();
        case ViewMode::UnlessEditing: return !responder_.IsEditing();
        case ViewMode::Always: return true;
    }
    return false;
}

void TextField::ShowInputViews(bool shown) {
    QWidget* host = window();
    if (!shown || !host || host == this) {
        for (View* view : {inputView_.data(), accessoryView_.data()}) {
            if (!view) continue;
            view->hide();
            view->setParent(nullptr);
        }
        return;
    }
    // Laid out from the bottom of the window up, where the phone shows its keyboard.
    const double width = host->width();
    double top = host->height();
    auto place = [&](View* view, double defaultHeight) {
        if (!view) return;
        const double height = view->Frame().height() > 0 ? view->Frame().height() : defaultHeight;
        top -= height;
        view->setParent(host);
        view->SetFrame(QRectF(0, top, width, height));
        KeepFocusOff(view);
        view->raise();
        view->show();
    };
    place(inputView_, kKeyboardHeight);
    place(accessoryView_, kAccessoryHeight);
}

void TextField::LayoutContent() {
    const double width = this->width();
    const double height = this->height();
    const double inset = borderStyle_ == BorderStyle::RoundedRect ? 7 : borderStyle_ == BorderStyle::None ? 0 : 3;
    double left = inset;
    double right = width - inset;
    if (leftView_) {
        const bool shown = SideViewShown(leftView_, leftViewMode_);
        if (shown) {
            const QSizeF size = leftView_->Frame().size();
            leftView_->SetFrame(QRectF(QPointF(0, (height - size.height()) / 2), size));
            left = size.width();
        }
        leftView_->setVisible(shown);
    }
    if (rightView_) {
        const bool shown = SideViewShown(rightView_, rightViewMode_);
        if (shown) {
            const QSizeF size = rightView_->Frame().size();
            rightView_->SetFrame(QRectF(QPointF(width - size.width(), (height - size.height()) / 2), size));
            right = width - size.width();
        }
        rightView_->setVisible(shown);
    }
    editor_->setGeometry(QRectF(left, 0, std::max(0.0, right - left), height).toRect());
    // The room, or whether the field is being edited, may have changed.
    UpdateShownFont();
}

void TextField::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    if (borderStyle_ == BorderStyle::None) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (borderStyle_) {
        case BorderStyle::None: break;
        case BorderStyle::Line:
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(box);
            break;
        case BorderStyle::Bezel:
            painter.setPen(QPen(Style::GrayColor(), 1));
            painter.setBrush(Qt::white);
            painter.drawRect(box);
            break;
        case BorderStyle::RoundedRect:
            painter.setPen(QPen(Style::LightGrayColor(), 1));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(box, 5, 5);
            break;
    }
}

void TextField::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TextField::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
