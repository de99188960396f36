#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ui {

class View;

// What alerts and action sheets share: a list of buttons, a handler that hears which one was tapped,
// and a dimmed layer over the whole window that takes every touch while it is shown.
//
// Non-blocking: showing returns at once. A tap on a button takes the prompt off the window, calls the
// clicked handler once with the button's index and releases the prompt on the next turn of the event
// loop. One prompt is shown at a time: one shown while another is up waits, and appears when the ones
// before it are answered. On a desktop keyboard, Escape and Return answer buttons by what they mean, never
// by where they stand (see SetKeyButtons). A shown prompt belongs to its window, not to the screen that
// showed it, so it outlives that screen; a screen that keeps one to change it later holds it with a QPointer.
class AlertBase : public QObject {
    Q_OBJECT
public:
    ~AlertBase() override;

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    QString Message() const { return message_; }
    // Changes the text; a shown prompt shows the new text at once.
    void SetMessage(const QString& message);

    int ButtonCount() const { return int(titles_.size()); }
    // The title of the button at `index`; a null text when there is no such button.
    QString ButtonTitle(int index) const { return titles_.value(index); }
    // -1 when there is no such button.
    int CancelButtonIndex() const { return cancelIndex_; }
    int DestructiveButtonIndex() const { return destructiveIndex_; }

    // Called once with the index of the tapped button, after the prompt left the window.
    void SetClickedHandler(std::function<void(int index)> handler) { handler_ = std::move(handler); }

    // Which buttons the desktop keys answer, as the code that builds the prompt knows them: Escape the
    // button that declines, Return the one button that goes ahead; -1 (or no such button) for none, and
    // the key then does nothing. Untold, a one-button prompt answers both keys with its button, a sheet's
    // cancel button declines, and nothing else answers a key: an alert's cancel position on its own says
    // nothing, since a confirm text may stand there.
    void SetKeyButtons(int declines, int goesAhead);

    bool IsVisible() const { return shown_ && !answered_; }
    // Shown, but waiting for the prompts before it to be answered.
    bool IsWaiting() const { return waiting_; }
    // The real button for `index` while the prompt is shown (tests tap it), else null.
    QAbstractButton* ButtonAt(int index) const;
    // The dimmed layer over the window while the prompt is shown, else null.
    QWidget* Overlay() const { return IsVisible() ? overlay_.data() : nullptr; }

protected:
    AlertBase(const QString& title, const QString& message, QObject* parent);

    void SetButtons(const QStringList& titles, int cancelIndex, int destructiveIndex);
    // Lays the prompt over the window that holds `anchor` (null: the key window, else the active
    // window, else a window of its own).
    void ShowOver(QWidget* anchor);

    // The kind's own look: puts the shared parts into a panel of the overlay once, then lays the panel
    // out for the overlay's size whenever the size or a text changes.
    virtual void BuildPanel(QWidget* overlay) = 0;
    virtual void LayoutPanel(const QSize& area) = 0;
    QLabel* TitleLabel() const { return titleLabel_; }
    QLabel* MessageLabel() const { return messageLabel_; }
    // The buttons in index order.
    const QList<QAbstractButton*>& Buttons() const { return buttons_; }

    // The prompts shown now, front-most last.
    static QList<AlertBase*> Shown();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Present(QWidget* anchor);
    void Relayout();
    void Clicked(int index);
    // Presents the first waiting prompt when none is shown.
    static void ShowNextWaiting();

    QString title_;
    QString message_;
    QStringList titles_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    int declineIndex_ = -1;
    int goAheadIndex_ = -1;
    std::function<void(int)> handler_;
    QPointer<QWidget> overlay_;
    QPointer<QWidget> host_;
    QPointer<QWidget> anchor_;  // while waiting
    QLabel* titleLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QList<QAbstractButton*> buttons_;
    bool shown_ = false;
    bool waiting_ = false;
    bool answered_ = false;
};

// An alert in the middle of the window. Button indexes as on the phone: the cancel button is 0 and the
// other buttons follow in order; without a cancel button (a null cancel title) the others start at 0.
class AlertView : public AlertBase {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
              const QStringList& otherButtonTitles = {}, QObject* parent = nullptr);

    // Lays the alert over the key window (else the active window), dimming and blocking what is behind.
    void Show();

    // The alerts shown now, front-most last.
    static QList<AlertView*> Visible();

protected:
    void BuildPanel(QWidget* overlay) override;
    void LayoutPanel(const QSize& area) override;

private:
    QWidget* panel_ = nullptr;
};

// A sheet of choices rising from the bottom of the window. Button indexes as on the phone: the
// destructive button (when there is one) is 0, the other buttons follow in order, and the cancel button
// (when there is one) has the last index. A null title leaves the destructive or cancel button out.
class ActionSheet : public AlertBase {
    Q_OBJECT
public:
    ActionSheet(const QString& title, const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                const QStringList& otherButtonTitles = {}, QObject* parent = nullptr);

    // Shows the sheet at the bottom of the window that holds `view` (null: the key window).
    void ShowInView(ui::View* view);

    // The sheets shown now, front-most last.
    static QList<ActionSheet*> Visible();

protected:
    void BuildPanel(QWidget* overlay) override;
    void LayoutPanel(const QSize& area) override;

private:
    QWidget* group_ = nullptr;
    QWidget* cancelGroup_ = nullptr;
};

}  // namespace ui
