/*
 * Hosts the root screen's view as a child that fills the window. Each change the user can see is
 * bracketed with the root's appearance calls, but only while the window is shown.
 */
#include "platform/ui/Window.h"

#include "platform/device/Application.h"
#include "platform/device/Screen.h"

namespace ui {

Window::Window() {
    const QRectF bounds = device::Screen::MainBounds();
    setFixedSize(bounds.size().toSize());
    setWindowTitle(QStringLiteral("Work orders"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window() {
    if (device::Application::Instance().KeyWindow() == this) device::Application::Instance().SetKeyWindow(nullptr);
    if (root_) {
        // The root's view goes with its screen; one never loaded is not loaded now.
        if (root_->IsViewLoaded()) root_->RootView()->setParent(nullptr);
        delete root_.data();
    }
}

void Window::SetRootViewController(ViewController* controller) {
    if (root_ == controller) return;
    if (root_) {
        // The old root's view is detached, not deleted; its screen goes on owning it.
        if (isVisible()) root_->BeginAppearance(false, false);
        root_->RootView()->setParent(nullptr);
        if (isVisible()) root_->EndAppearance(false);
    }
    root_ = controller;
    if (!controller) return;
    // The controller is taken out of any QObject parent, because the window deletes its root
    // itself in its destructor.
    controller->setParent(nullptr);
    const bool shown = isVisible();
    if (shown) controller->BeginAppearance(true, false);
    View* view = controller->RootView();
    view->setParent(this);
    view->SetFrame(QRectF(rect()));
    view->show();
    if (shown) controller->EndAppearance(false);
}

void Window::MakeKeyAndVisible() {
    // The window is made key even when it is already visible; only the first showing brackets
    // appearance.
    device::Application::Instance().SetKeyWindow(this);
    if (isVisible()) return;
    if (root_) root_->BeginAppearance(true, false);
    show();
    if (root_) root_->EndAppearance(false);
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a loaded view is resized, so a resize never loads the root's view.
    if (root_ && root_->IsViewLoaded()) root_->RootView()->SetFrame(QRectF(rect()));
}

}  // namespace ui
