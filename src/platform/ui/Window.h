#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/ViewController.h"

namespace ui {

// The application's one window: the size of the main screen, showing its root screen's view. Alerts
// and sheets are laid over it.
class Window : public QWidget {
    Q_OBJECT
public:
    Window();
    ~Window() override;

    void SetRootViewController(ViewController* controller);
    ViewController* RootViewController() const { return root_; }
    // Shows the window and makes it the key window.
    void MakeKeyAndVisible();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ViewController> root_;
};

}  // namespace ui
