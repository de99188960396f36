/*
 * Runs a screen's view life cycle. RootView loads the view on first use: LoadView runs, a default
 * view is made if none was set, then ViewDidLoad runs. A memory warning releases the view while
 * the screen is not visible. BeginAppearance and EndAppearance bracket the appear and disappear
 * hooks, and visible_ changes only at the end.
 */
#include "platform/ui/ViewController.h"

#include "platform/device/Screen.h"
#include "platform/ui/NavigationController.h"

namespace ui {

ViewController::ViewController(QObject* parent) : QObject(parent), navigationItem_(this) {}

ViewController::~ViewController() {
    // The view belongs to the screen; a view still inside a window goes with it.
    delete view_.data();
}

View* ViewController::RootView() {
    if (view_.isNull()) {
        LoadView();
        // This covers an override of LoadView that sets no view.
        if (view_.isNull()) SetRootView(new View(device::Screen::MainBounds()));
        ViewDidLoad();
    }
    return view_.data();
}

void ViewController::LoadView() { SetRootView(new View(device::Screen::MainBounds())); }

void ViewController::SetRootView(View* view) {
    view_ = view;
    view_->SetLayoutHandler([this] { ViewDidLayoutSubviews(); });
}

NavigationController* ViewController::NavigationController() const { return navigation_.data(); }

void ViewController::SetNavigationController(ui::NavigationController* controller) { navigation_ = controller; }

void ViewController::DidReceiveMemoryWarning() {
    if (visible_ || view_.isNull()) return;
    View* view = view_.data();
    // Clearing the pointer first makes IsViewLoaded false at once, so the next RootView loads a
    // new view.
    view_.clear();
    view->SetLayoutHandler({});  // a layout pass still queued for it must not reach this screen
    view->deleteLater();
}

void ViewController::BeginAppearance(bool appearing, bool animated) {
    appearing_ = appearing;
    if (appearing) {
        RootView();
        ViewWillAppear(animated);
    } else {
        ViewWillDisappear(animated);
    }
}

void ViewController::EndAppearance(bool animated) {
    visible_ = appearing_;
    if (appearing_) {
        ViewDidAppear(animated);
    } else {
        ViewDidDisappear(animated);
    }
}

}  // namespace ui
