#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;

// A screen. Its view is made on first use (LoadView, then ViewDidLoad) and may be released by a memory
// warning while the screen is not shown; the next use loads it again. The navigation controller calls
// the appear and disappear hooks on every push and pop.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The screen's root view, loaded on first use.
    ui::View* RootView();
    bool IsViewLoaded() const { return !view_.isNull(); }

    ui::NavigationItem* NavigationItem() { return &navigationItem_; }
    QString Title() const { return navigationItem_.Title(); }
    void SetTitle(const QString& title) { navigationItem_.SetTitle(title); }

    // The navigation controller whose stack holds this screen, or null.
    ui::NavigationController* NavigationController() const;

    // True while the screen's view is in the window (it is the top of a shown stack).
    bool IsVisible() const { return visible_; }

    // The life cycle, as the navigation controller and the window drive it.
    virtual void LoadView();
    virtual void ViewDidLoad() {}
    virtual void ViewWillAppear(bool /*animated*/) {}
    virtual void ViewDidAppear(bool /*animated*/) {}
    virtual void ViewWillDisappear(bool /*animated*/) {}
    virtual void ViewDidDisappear(bool /*animated*/) {}
    virtual void ViewDidLayoutSubviews() {}
    // Default: a screen that is not shown gives up its view.
    virtual void DidReceiveMemoryWarning();

    // Called by the owner of the view (window or navigation controller); not for screens.
    void BeginAppearance(bool appearing, bool animated);
    void EndAppearance(bool animated);
    void SetNavigationController(ui::NavigationController* controller);

protected:
    // Gives the screen a view of its own kind (a table, say); call from an override of LoadView.
    void SetRootView(ui::View* view);

private:
    QPointer<ui::View> view_;
    ui::NavigationItem navigationItem_;
    QPointer<ui::NavigationController> navigation_;
    bool visible_ = false;
    bool appearing_ = false;
};

}  // namespace ui
