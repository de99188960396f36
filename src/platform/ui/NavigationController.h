#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>

#include "platform/ui/ViewController.h"

namespace ui {

// The bar at the top of the navigation controller: back button, title and the top screen's bar items.
class NavigationBar : public View {
    Q_OBJECT
public:
    explicit NavigationBar(const QRectF& frame, View* superview = nullptr);

    // A dark image turns the title and the items without a tint of their own white, so they read on it.
    void SetBackgroundImage(const QImage& image);
    // Shows the items of the top screen; `back` is the item that stands for the screen below it, or null.
    void Show(NavigationItem* top, NavigationItem* below, bool showBack, std::function<void()> onBack);

    QString TitleText() const;
    QRect TitleFrame() const;
    // The bar's controls, for a test that taps them as a technician would.
    QAbstractButton* BackButton() const { return back_; }
    QAbstractButton* LeftButton() const { return left_; }
    QAbstractButton* RightButton() const { return right_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void LayoutContent() override;

private:
    void ShowItem(QAbstractButton* button, BarButtonItem* item);

    QImage background_;
    QColor tint_;  // the items' tint on this look; invalid for the system's
    QLabel* title_;
    QAbstractButton* back_;
    QAbstractButton* left_;
    QAbstractButton* right_;
    QPointer<BarButtonItem> leftItem_;
    QPointer<BarButtonItem> rightItem_;
    std::function<void()> onBack_;
};

// One stack of screens, the top one shown under a navigation bar. Screens on the stack belong to it; a
// screen popped off is released on the next turn of the event loop, so a reply that comes later finds
// it gone. A push or pop asked for while a screen is being shown or hidden (from its appear or
// disappear hooks) happens as soon as that change is complete.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    void PushViewController(ViewController* controller, bool animated);
    // Pops the top screen; returns it (released on the next turn of the event loop), or null at the root
    // or when the pop waits for a change under way.
    ViewController* PopViewController(bool animated);
    // Pops every screen above `controller`; returns them, bottom first.
    QList<ViewController*> PopToViewController(ViewController* controller, bool animated);
    QList<ViewController*> PopToRootViewController(bool animated);

    // The stack, bottom (root) first.
    QList<ViewController*> ViewControllers() const;
    ViewController* TopViewController() const;

    // The first screen of class T from the bottom of the stack, or null.
    template <typename T>
    T* Find() const {
        for (ViewController* controller : ViewControllers()) {
            if (auto* found = qobject_cast<T*>(controller)) return found;
        }
        return nullptr;
    }

    NavigationBar* Bar() { RootView(); return bar_; }

    void LoadView() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void DidReceiveMemoryWarning() override;

private:
    void Replace(ViewController* from, ViewController* to, bool animated);
    void Release(const QList<ViewController*>& popped);
    void UpdateBar();
    // Holds a push or pop back while a change is under way; true when it did.
    bool Defer(std::function<void()> request);
    void BeginChange() { ++changing_; }
    void EndChange();

    QList<QPointer<ViewController>> stack_;
    int changing_ = 0;
    QList<std::function<void()>> deferred_;
    NavigationBar* bar_ = nullptr;
    View* content_ = nullptr;
};

}  // namespace ui
