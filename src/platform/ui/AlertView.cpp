/*
 * Shows modal prompts: a centred alert and an action sheet at the bottom of the window, both built
 * on AlertBase. AlertBase covers the host window with a dimming overlay, lets the subclass place
 * the labels and buttons on it, and turns taps and keys into one answer. Only one prompt is up at
 * a time: a prompt shown while another is visible joins a waiting queue, and answering or
 * destroying the visible one brings up the next, first come, first shown. Present calls BuildPanel
 * once to reparent the widgets; Relayout calls LayoutPanel again on every window resize, which an
 * application-wide event filter reports.
 */
#include "platform/ui/AlertView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

constexpr int kAlertWidth = 270;
constexpr int kAlertPadding = 16;
constexpr int kAlertButtonHeight = 44;
constexpr int kSheetButtonHeight = 57;
constexpr int kSheetMargin = 8;
constexpr int kCornerRadius = 12;

// What is behind a prompt shows through darkened.

// Darkens the window and swallows every touch that misses the prompt, so nothing behind it reacts.
class Dimmer : public QWidget {
public:
    explicit Dimmer(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Style::DimColor()); }
    // Accepting each event keeps Qt from passing it up to the host window beneath the overlay.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// The light rounded card the texts and buttons sit on.
class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Antialiasing keeps the rounded corners smooth against the dimmed backdrop.
        shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(shape, Style::PanelColor());
    }
};

// A prompt's button: its title in the tint (or destructive) colour, a hairline towards the part above
// or beside it, grey while pressed.
class PromptButton : public QAbstractButton {
public:
    PromptButton(const QString& title, const QColor& color, QWidget* parent) : QAbstractButton(parent), color_(color) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        // A tap on an alert leaves the keyboard where it was, as on the phone.
        setFocusPolicy(Qt::NoFocus);
    }
    // The layout decides which hairlines a button draws: top runs along y = 0, left along x = 0,
    // so a button with neither has no separator.
    void SetEdges(bool top, bool left) {
        top_ = top;
        left_ = left;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isDown()) painter.fillRect(rect(), Style::SelectionColor());
        painter.setPen(Style::SeparatorColor());
        if (top_) painter.drawLine(0, 0, width(), 0);
        if (left_) painter.drawLine(0, 0, 0, height());
        painter.setPen(color_);
        painter.setFont(font());
        // An 8-pixel inset on each side keeps long titles off the panel edge while they wrap.
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
    }

private:
    QColor color_;
    bool top_ = true;
    bool left_ = false;
};

// A prompt's title or message, broken into lines and painted as labels are: a word too long for a line
// (an address) is broken anywhere rather than running out of the panel at both sides.
class PromptText : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same Label helper that paints, so the height the layout gives matches the
    // lines actually drawn.
    int heightForWidth(int width) const override { return int(Label::MeasureText(text(), font(), width).height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Label::DrawText(painter, QRectF(contentsRect()), text(), font(), palette().color(QPalette::WindowText),
                        Label::Alignment::Center, 0);
    }
};

QLabel* MakeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new PromptText(parent);
    // Titles and messages often carry the service's text: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    // Taps on a title or message fall through to the panel instead of stopping at the label.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // A hidden label is given zero height by the layouts, which test isVisibleTo.
    label->setVisible(!text.isEmpty());
    return label;
}

// Every presented prompt, dropped on answer or destruction; an entry turns null if its prompt is
// deleted some other way, and Shown skips such entries.
QList<QPointer<AlertBase>>& Registry() {
    static QList<QPointer<AlertBase>> registry;
    return registry;
}

// Prompts shown while another was up, in the order they were shown.
QList<QPointer<AlertBase>>& Waiting() {
    static QList<QPointer<AlertBase>> waiting;
    return waiting;
}

// The anchor's window comes first, then the application's key window, then Qt's active window; a
// null result makes Present size the overlay to the main screen.
QWidget* HostFor(QWidget* anchor) {
    if (anchor) return anchor->window();
    if (QWidget* key = device::Application::Instance().KeyWindow()) return key;
    return QApplication::activeWindow();
}

// The qobject_cast filter lets AlertView::Visible and ActionSheet::Visible each list only prompts
// of their own kind.
template <typename T>
QList<T*> ShownOf(const QList<AlertBase*>& shown) {
    QList<T*> list;
    for (AlertBase* prompt : shown) {
        if (auto* typed = qobject_cast<T*>(prompt)) list.append(typed);
    }
    return list;
}

}  // namespace

AlertBase::AlertBase(const QString& title, const QString& message, QObject* parent)
    : QObject(parent), title_(title), message_(message) {}

// Removes the filter and clears this prompt and any dangling entries from both lists before the
// overlay, which owns the labels and buttons, is deleted.
AlertBase::~AlertBase() {
    qApp->removeEventFilter(this);
    Registry().removeIf([this](const QPointer<AlertBase>& prompt) { return prompt.isNull() || prompt == this; });
    Waiting().removeIf([this](const QPointer<AlertBase>& prompt) { return prompt.isNull() || prompt == this; });
    const bool wasUp = IsVisible();
    delete overlay_.data();
    // Released while shown, unanswered: the next waiting prompt comes up.
    if (wasUp && qApp) QMetaObject::invokeMethod(qApp, &AlertBase::ShowNextWaiting, Qt::QueuedConnection);
}

void AlertBase::SetButtons(const QStringList& titles, int cancelIndex, int destructiveIndex) {
    titles_ = titles;
    cancelIndex_ = cancelIndex;
    destructiveIndex_ = destructiveIndex;
    // With exactly one button, Escape and Return both press it; with {"Cancel","OK"}, only is -1,
    // so no key presses a button until SetKeyButtons names one.
    const int only = titles.size() == 1 ? 0 : -1;
    SetKeyButtons(only, only);
}

void AlertBase::SetKeyButtons(int declines, int goesAhead) {
    // An index outside the button list becomes -1, so a key never names a missing button.
    const auto button = [this](int index) { return index >= 0 && index < ButtonCount() ? index : -1; };
    declineIndex_ = button(declines);
    goAheadIndex_ = button(goesAhead);
}

void AlertBase::SetTitle(const QString& title) {
    title_ = title;
    // Before Present the labels do not exist yet; the kept title is used when Present builds them.
    if (!titleLabel_) return;
    titleLabel_->setText(title);
    titleLabel_->setVisible(!title.isEmpty());
    Relayout();
}

void AlertBase::SetMessage(const QString& message) {
    message_ = message;
    if (!messageLabel_) return;
    messageLabel_->setText(message);
    messageLabel_->setVisible(!message.isEmpty());
    Relayout();
}

// Null before the prompt is presented, after it is hidden, and for an index outside the list.
QAbstractButton* AlertBase::ButtonAt(int index) const { return IsVisible() ? buttons_.value(index) : nullptr; }

QList<AlertBase*> AlertBase::Shown() {
    QList<AlertBase*> list;
    for (const auto& prompt : Registry()) {
        if (prompt && prompt->IsVisible()) list.append(prompt.data());
    }
    return list;
}

void AlertBase::ShowOver(QWidget* anchor) {
    // A second call while shown or queued does nothing, so a prompt is never presented twice.
    if (shown_ || waiting_) return;
    // Two prompts drawn over each other cannot both be read (and the dimming doubles): this one waits.
    if (!Shown().isEmpty()) {
        waiting_ = true;
        anchor_ = anchor;
        Waiting().append(this);
        return;
    }
    Present(anchor);
}

void AlertBase::ShowNextWaiting() {
    // Skips prompts deleted while waiting and stops as soon as one is presented, because Present
    // registers it and Shown is then no longer empty.
    while (!Waiting().isEmpty() && Shown().isEmpty()) {
        const QPointer<AlertBase> next = Waiting().takeFirst();
        if (!next) continue;
        next->waiting_ = false;
        next->Present(next->anchor_);
    }
}

void AlertBase::Present(QWidget* anchor) {
    shown_ = true;
    QWidget* host = HostFor(anchor);
    auto* overlay = new Dimmer(host);
    overlay_ = overlay;
    host_ = host;
    if (host) {
        // The window keeps the prompt, so it outlives the screen that showed it.
        setParent(host);
        overlay->setGeometry(host->rect());
        // Watches the window's size, and keeps keys from an input behind the prompt (which keeps the
        // keyboard).
        qApp->installEventFilter(this);
    } else {
        // Without a window the overlay is a top-level widget the size of the main screen.
        overlay->resize(device::Screen::MainBounds().size().toSize());
    }

    // Created on the overlay, then moved onto their cards by BuildPanel.
    titleLabel_ = MakeLabel(title_, Style::Font(17, true), Qt::black, overlay);
    messageLabel_ = MakeLabel(message_, Style::Font(13), Qt::black, overlay);
    for (int i = 0; i < titles_.size(); ++i) {
        const QColor color = i == destructiveIndex_ ? Style::DestructiveColor() : Style::TintColor();
        auto* button = new PromptButton(titles_.at(i), color, overlay);
        // Only the cancel button is bold.
        button->setFont(Style::Font(17, i == cancelIndex_));
        // Each button captures its own index, which Clicked passes on to the handler.
        connect(button, &QAbstractButton::clicked, this, [this, i] { Clicked(i); });
        buttons_.append(button);
    }
    BuildPanel(overlay);
    // Moving a widget into a panel hides it; show what has something to show.
    titleLabel_->setVisible(!title_.isEmpty());
    messageLabel_->setVisible(!message_.isEmpty());
    for (QAbstractButton* button : buttons_) button->show();
    Relayout();
    overlay->show();
    overlay->raise();
    // Registered last, so Shown counts the prompt only once it is fully built.
    Registry().append(this);
}

void AlertBase::Relayout() {
    if (overlay_) LayoutPanel(overlay_->size());
}

bool AlertBase::eventFilter(QObject* watched, QEvent* event) {
    // The overlay follows the window's new size and the panel is laid out again.
    if (watched == host_ && event->type() == QEvent::Resize && overlay_) {
        overlay_->setGeometry(host_->rect());
        Relayout();
    }
    if (event->type() == QEvent::KeyPress && IsVisible()) {
        const auto* target = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only first presses aimed at the host window or its children count; auto-repeats of a
        // held key are ignored, so one press gives one answer.
        if (target && host_ && (target == host_ || host_->isAncestorOf(target)) && !key->isAutoRepeat()) {
            // Escape presses the declining button, Return or Enter the one that goes ahead; on a
            // lone "OK" alert both map to index 0.
            const int index = key->key() == Qt::Key_Escape                                ? declineIndex_
                              : key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? goAheadIndex_
                                                                                            : -1;
            if (index >= 0) {
                // The key presses the button itself, as a tap would.
                buttons_.at(index)->click();
                return true;
            }
        }
    }
    // Any other key or input-method event aimed at a widget behind the overlay in the host is
    // swallowed, while events for the prompt's own widgets pass through; focus stays on the input
    // behind.
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod: {
            const auto* target = qobject_cast<QWidget*>(watched);
            if (target && host_ && overlay_ && host_->isAncestorOf(target) && !overlay_->isAncestorOf(target)) {
                return true;
            }
            break;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void AlertBase::Clicked(int index) {
    // Guards against a second answer, for instance a key press and a tap together, so the handler
    // runs at most once.
    if (answered_) return;
    answered_ = true;
    qApp->removeEventFilter(this);
    if (overlay_) {
        overlay_->hide();
        // Deleted later because Clicked runs inside a button's clicked signal, and the button is a
        // child of the overlay.
        overlay_->deleteLater();
    }
    Registry().removeAll(QPointer<AlertBase>(this));
    // Taken out and cleared before anything else runs, so nothing can call the handler a second
    // time.
    const auto handler = std::move(handler_);
    handler_ = nullptr;
    deleteLater();
    // First come, first shown: what the handler shows waits behind the prompts already waiting.
    ShowNextWaiting();
    // Called last, once the next waiting prompt is up, so a prompt the handler shows queues behind
    // it.
    if (handler) handler(index);
}

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                     const QStringList& otherButtonTitles, QObject* parent)
    : AlertBase(title, message, parent) {
    QStringList titles;
    // A null title means no cancel button; an empty but non-null one still makes a button. For
    // cancel "No" with others {"Yes"}, titles are {"No","Yes"} with cancel at 0.
    if (!cancelButtonTitle.isNull()) titles.append(cancelButtonTitle);
    titles.append(otherButtonTitles);
    SetButtons(titles, cancelButtonTitle.isNull() ? -1 : 0, -1);
}

void AlertView::Show() { ShowOver(nullptr); }

QList<AlertView*> AlertView::Visible() { return ShownOf<AlertView>(Shown()); }

void AlertView::BuildPanel(QWidget* overlay) {
    panel_ = new Panel(overlay);
    TitleLabel()->setParent(panel_);
    MessageLabel()->setParent(panel_);
    for (QAbstractButton* button : Buttons()) button->setParent(panel_);
}

void AlertView::LayoutPanel(const QSize& area) {
    const int inner = kAlertWidth - 2 * kAlertPadding;
    const QList<QAbstractButton*>& buttons = Buttons();
    // Two buttons sit side by side (cancel on the left); otherwise they stack with cancel at the bottom.
    const bool sideBySide = buttons.size() == 2;
    // Two buttons share one row of 44; three stacked buttons take 3 × 44 = 132.
    const int buttonsHeight = sideBySide ? kAlertButtonHeight : int(buttons.size()) * kAlertButtonHeight;

    QLabel* title = TitleLabel();
    QLabel* message = MessageLabel();
    const int titleHeight = title->isVisibleTo(panel_) ? title->heightForWidth(inner) : 0;
    const int gap = titleHeight > 0 && message->isVisibleTo(panel_) ? 4 : 0;
    int messageHeight = message->isVisibleTo(panel_) ? message->heightForWidth(inner) : 0;
    // A message too long for the window is cut rather than pushing the buttons out of reach.
    const int room = area.height() - 40 - buttonsHeight - 2 * 20 - titleHeight - gap;
    messageHeight = std::max(0, std::min(messageHeight, room));

    int y = 20;
    title->setGeometry(kAlertPadding, y, inner, titleHeight);
    y += titleHeight + gap;
    message->setGeometry(kAlertPadding, y, inner, messageHeight);
    y += messageHeight + 20;

    if (sideBySide) {
        // half is 135, and the second button takes 270 − 135 = 135, so an odd width would still be
        // filled.
        const int half = kAlertWidth / 2;
        buttons.at(0)->setGeometry(0, y, half, kAlertButtonHeight);
        buttons.at(1)->setGeometry(half, y, kAlertWidth - half, kAlertButtonHeight);
        static_cast<PromptButton*>(buttons.at(0))->SetEdges(true, false);
        // The second button's left hairline is the divider between the pair.
        static_cast<PromptButton*>(buttons.at(1))->SetEdges(true, true);
        y += kAlertButtonHeight;
    } else {
        // Stacked order puts the other buttons in index order and cancel last: titles
        // {"Cancel","A","B"} with cancel 0 give the order {1,2,0}.
        QList<int> order;
        for (int i = 0; i < buttons.size(); ++i) {
            if (i != CancelButtonIndex()) order.append(i);
        }
        if (CancelButtonIndex() >= 0) order.append(CancelButtonIndex());
        for (int i : order) {
            buttons.at(i)->setGeometry(0, y, kAlertWidth, kAlertButtonHeight);
            static_cast<PromptButton*>(buttons.at(i))->SetEdges(true, false);
            y += kAlertButtonHeight;
        }
    }
    // Centres the card both ways; its height is y, the bottom of the last button.
    panel_->setGeometry((area.width() - kAlertWidth) / 2, (area.height() - y) / 2, kAlertWidth, y);
}

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles,
                         QObject* parent)
    : AlertBase(title, QString(), parent) {
    QStringList titles;
    // The destructive title comes first, then the others, then cancel: "Delete", {"Share"} and
    // "Cancel" give {"Delete","Share","Cancel"}, with cancel at 2 and destructive at 0.
    if (!destructiveButtonTitle.isNull()) titles.append(destructiveButtonTitle);
    titles.append(otherButtonTitles);
    if (!cancelButtonTitle.isNull()) titles.append(cancelButtonTitle);
    const int cancelIndex = cancelButtonTitle.isNull() ? -1 : int(titles.size()) - 1;
    SetButtons(titles, cancelIndex, destructiveButtonTitle.isNull() ? -1 : 0);
    // A sheet's cancel button stands apart from the choices: it always declines.
    if (titles.size() > 1) SetKeyButtons(cancelIndex, -1);
}

void ActionSheet::ShowInView(View* view) { ShowOver(view); }

QList<ActionSheet*> ActionSheet::Visible() { return ShownOf<ActionSheet>(Shown()); }

// The choices and the cancel button sit on two separate cards.
void ActionSheet::BuildPanel(QWidget* overlay) {
    group_ = new Panel(overlay);
    cancelGroup_ = new Panel(overlay);
    TitleLabel()->setParent(group_);
    // Overrides the title font and colour Present gave, making sheet headers small, bold and grey.
    TitleLabel()->setFont(Style::Font(13, true));
    QPalette palette = TitleLabel()->palette();
    palette.setColor(QPalette::WindowText, Style::GrayColor());
    TitleLabel()->setPalette(palette);
    MessageLabel()->setParent(group_);
    MessageLabel()->setPalette(palette);
    const QList<QAbstractButton*>& buttons = Buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setParent(i == CancelButtonIndex() ? cancelGroup_ : group_);
        buttons.at(i)->setFont(Style::Font(20, i == CancelButtonIndex()));
    }
    // Without a cancel button its card is hidden and takes no space.
    cancelGroup_->setVisible(CancelButtonIndex() >= 0);
}

void ActionSheet::LayoutPanel(const QSize& area) {
    const int width = area.width() - 2 * kSheetMargin;
    const int inner = width - 2 * kAlertPadding;
    // The sheet is built upwards from 8 pixels above the window's bottom.
    int bottom = area.height() - kSheetMargin;
    const QList<QAbstractButton*>& buttons = Buttons();
    if (CancelButtonIndex() >= 0) {
        cancelGroup_->setGeometry(kSheetMargin, bottom - kSheetButtonHeight, width, kSheetButtonHeight);
        auto* cancel = static_cast<PromptButton*>(buttons.at(CancelButtonIndex()));
        cancel->setGeometry(0, 0, width, kSheetButtonHeight);
        cancel->SetEdges(false, false);
        // The choices card ends 8 pixels above the 57-high cancel card.
        bottom -= kSheetButtonHeight + kSheetMargin;
    }

    QLabel* title = TitleLabel();
    QLabel* message = MessageLabel();
    int y = 0;
    // A header band with 14 pixels above and below exists only when the title or message shows.
    if (title->isVisibleTo(group_) || message->isVisibleTo(group_)) {
        y = 14;
        const int titleHeight = title->isVisibleTo(group_) ? title->heightForWidth(inner) : 0;
        title->setGeometry(kAlertPadding, y, inner, titleHeight);
        y += titleHeight;
        const int messageHeight = message->isVisibleTo(group_) ? message->heightForWidth(inner) : 0;
        message->setGeometry(kAlertPadding, y, inner, messageHeight);
        y += messageHeight + 14;
    }
    // With no header, the first choice draws no top hairline; after a header it draws one as a
    // separator.
    bool first = y == 0;
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == CancelButtonIndex()) continue;
        auto* button = static_cast<PromptButton*>(buttons.at(i));
        button->setGeometry(0, y, width, kSheetButtonHeight);
        button->SetEdges(!first, false);
        first = false;
        y += kSheetButtonHeight;
    }
    // The card hides when it holds neither text nor choices, and sits with its bottom edge at
    // bottom.
    group_->setVisible(y > 0);
    group_->setGeometry(kSheetMargin, bottom - y, width, y);
}

}  // namespace ui
