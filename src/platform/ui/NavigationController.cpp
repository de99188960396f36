/*
 * Builds the navigation bar and the controller that keeps a stack of screens beneath it. Pushes
 * and pops first change stack_ and then call Replace. Replace hides the outgoing screen's root
 * view, adds and shows the incoming one in the content view, refreshes the bar, and wraps all of
 * it in the two screens' appearance calls. Replace and the controller's own appear and disappear
 * hooks bracket their work with BeginChange and EndChange. A push or pop asked for inside such a
 * bracket is queued by Defer and runs once the count returns to zero. The bar is refilled from the
 * top two screens' navigation items whenever the stack changes or a pushed screen's item signals
 * Changed.
 */
#include "platform/ui/NavigationController.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "platform/device/Screen.h"
#include "platform/ui/Style.h"

namespace ui {

namespace {
constexpr double kStatusBarHeight = 20;
// The bar's frame is the status strip plus this height, so 64 points in all.
constexpr double kBarHeight = 44;

QToolButton* MakeBarButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyleSheet(Style::BarButtonSheet());
    // Hidden until ShowItem or Show gives it an item to stand for.
    button->hide();
    return button;
}
}  // namespace

NavigationBar::NavigationBar(const QRectF& frame, View* superview) : View(frame, superview) {
    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(Style::Font(17, true));
    // Clicks on the title pass through to the bar beneath it.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    back_ = MakeBarButton(this);
    left_ = MakeBarButton(this);
    right_ = MakeBarButton(this);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (onBack_) onBack_();
    });
    connect(left_, &QAbstractButton::clicked, this, [this] {
        // The item is looked up at click time. It is a QPointer, so an item deleted since Show
        // leaves the button doing nothing.
        if (leftItem_) leftItem_->Click();
    });
    connect(right_, &QAbstractButton::clicked, this, [this] {
        if (rightItem_) rightItem_->Click();
    });
    SetBackgroundColor(Style::BarColor());
}

void NavigationBar::SetBackgroundImage(const QImage& image) {
    background_ = image;
    // Only a dark image sets a tint, and it is always white. Otherwise the tint is invalid, which
    // means the system look.
    tint_ = !image.isNull() && Style::IsDark(image) ? QColor(Qt::white) : QColor();
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, tint_.isValid() ? tint_ : QColor(Qt::black));
    title_->setPalette(palette);
    back_->setStyleSheet(Style::BarButtonSheet(tint_));
    // Item buttons are restyled so those without a tint of their own pick up the new tint.
    ShowItem(left_, leftItem_);
    ShowItem(right_, rightItem_);
    update();
}

void NavigationBar::paintEvent(QPaintEvent* event) {
    // Without an image, the base View paints the background colour set in the constructor.
    if (background_.isNull()) {
        View::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), background_);
}

void NavigationBar::ShowItem(QAbstractButton* button, BarButtonItem* item) {
    button->setVisible(item != nullptr);
    if (!item) return;
    button->setText(item->Title());
    button->setIcon(item->Image().isNull() ? QIcon() : QIcon(QPixmap::fromImage(item->Image())));
    button->setEnabled(item->IsEnabled());
    button->setFont(Style::BarButtonFont(item->ItemStyle() == BarButtonItem::Style::Done));
    // An item's own valid tint wins over the bar's tint.
    button->setStyleSheet(Style::BarButtonSheet(item->TintColor().isValid() ? item->TintColor() : tint_));
    button->adjustSize();
}

void NavigationBar::Show(NavigationItem* top, NavigationItem* below, bool showBack, std::function<void()> onBack) {
    onBack_ = std::move(onBack);
    title_->setText(top ? top->Title() : QString());
    leftItem_ = top ? top->LeftBarButtonItem() : nullptr;
    rightItem_ = top ? top->RightBarButtonItem() : nullptr;
    ShowItem(left_, leftItem_);
    ShowItem(right_, rightItem_);
    // A left item takes the back button's place, so both never show at once.
    const bool back = showBack && !leftItem_;
    back_->setVisible(back);
    if (back) {
        // The back title comes from the screen below: first its back item's title, then its own
        // title. If it has no back item and no title, or there is no screen below, the title is
        // "Back". A back item with an empty title keeps it empty. For example, a screen below
        // titled "Settings" gives "‹ Settings".
        QString text = below && below->BackBarButtonItem() ? below->BackBarButtonItem()->Title()
                                                           : (below ? below->Title() : QString());
        if (!below || (!below->BackBarButtonItem() && text.isEmpty())) text = tr("Back");
        back_->setText(QStringLiteral("\u2039 ") + text);
        back_->setFont(Style::Font(16, false));
        back_->adjustSize();
    }
    LayoutContent();
}

QString NavigationBar::TitleText() const { return title_->text(); }

QRect NavigationBar::TitleFrame() const { return title_->geometry(); }

void NavigationBar::LayoutContent() {
    // The bar's items sit in its lower 44 points; the status bar's strip is above them.
    const int top = int(height() - kBarHeight);
    const int h = int(kBarHeight);
    // Each side button is at most 100 wide. The back and left buttons share the same spot, and
    // Show shows at most one of them.
    back_->setGeometry(4, top, std::min(back_->sizeHint().width(), 100), h);
    left_->setGeometry(4, top, std::min(left_->sizeHint().width(), 100), h);
    const int rightWidth = std::min(right_->sizeHint().width(), 100);
    right_->setGeometry(width() - rightWidth - 4, top, rightWidth, h);
    // The title is centred between the items, as wide as the wider side leaves it.
    int side = 0;
    for (const QAbstractButton* button : {back_, left_, right_}) {
        if (!button->isHidden()) side = std::max(side, button->geometry().width() + 4);
    }
    // For example, with width 320 and only a 70-wide back button, side = 74 + 4 = 78, so the title
    // spans 78 to 242, 164 wide. The same side margin is used on both sides, which keeps the title
    // centred.
    side += 4;
    title_->setGeometry(side, top, std::max(0, int(width()) - 2 * side), h);
}

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
    // The root is pushed without animation through the same path as any push.
    if (root) PushViewController(root, false);
}

void NavigationController::LoadView() {
    const QRectF bounds = device::Screen::MainBounds();
    auto* view = new View(bounds);
    content_ = new View(bounds, view);
    // The content view spans the whole screen and the bar lies over its top 64 points. The bar is
    // added after the content view, so it is stacked above it.
    bar_ = new NavigationBar(QRectF(0, 0, bounds.width(), kStatusBarHeight + kBarHeight), view);
    SetRootView(view);
    // Fills the bar from whatever the stack already holds, such as a root given to the
    // constructor.
    UpdateBar();
}

QList<ViewController*> NavigationController::ViewControllers() const {
    QList<ViewController*> list;
    for (const auto& controller : stack_) {
        // A controller deleted elsewhere leaves a null QPointer in stack_ and is skipped, so it
        // never counts as top or below.
        if (controller) list.append(controller.data());
    }
    return list;
}

ViewController* NavigationController::TopViewController() const {
    const auto list = ViewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

bool NavigationController::Defer(std::function<void()> request) {
    // With no change under way, the caller goes ahead at once.
    if (changing_ == 0) return false;
    deferred_.append(std::move(request));
    return true;
}

void NavigationController::EndChange() {
    if (changing_ > 0) --changing_;
    if (changing_ > 0) return;
    while (changing_ == 0 && !deferred_.isEmpty()) deferred_.takeFirst()();
}

void NavigationController::Replace(ViewController* from, ViewController* to, bool animated) {
    BeginChange();
    const bool shown = IsVisible() && IsViewLoaded();
    // Loading the incoming view first means its appearance hooks and the bar see a loaded screen.
    if (shown && to) to->RootView();  // the incoming screen loads before anyone hears of the change
    if (shown && from) from->BeginAppearance(false, animated);
    if (shown && to) to->BeginAppearance(true, animated);
    // Before the controller's own view exists, only the stack and appearance calls change.
    // LoadView and ViewWillAppear place the top screen later.
    if (IsViewLoaded()) {
        if (from && from->IsViewLoaded()) from->RootView()->hide();
        if (to) {
            View* view = to->RootView();
            content_->AddSubview(view);
            view->SetFrame(content_->Bounds());
            view->show();
        }
        UpdateBar();
        // Raised again because the incoming screen's view was just added under the same parent and
        // would otherwise cover the bar.
        bar_->raise();
    }
    if (shown && from) from->EndAppearance(animated);
    if (shown && to) to->EndAppearance(animated);
    EndChange();
}

void NavigationController::PushViewController(ViewController* controller, bool animated) {
    if (!controller || ViewControllers().contains(controller)) return;
    // Ownership passes to the controller even when the push is deferred.
    controller->setParent(this);
    if (Defer([this, next = QPointer<ViewController>(controller), animated] {
            // A QPointer, so a screen deleted while the push waits is skipped.
            if (next) PushViewController(next, animated);
        })) {
        return;
    }
    ViewController* from = TopViewController();
    controller->SetNavigationController(this);
    stack_.append(controller);
    connect(controller->NavigationItem(), &NavigationItem::Changed, this, &NavigationController::UpdateBar,
            Qt::UniqueConnection);
    Replace(from, controller, animated);
}

ViewController* NavigationController::PopViewController(bool animated) {
    const auto list = ViewControllers();
    if (list.size() < 2) return nullptr;
    // For example, a stack A, B, C pops to B and returns C. value(0) gives null when the pop was
    // deferred and returned nothing.
    return PopToViewController(list.at(list.size() - 2), animated).value(0);
}

QList<ViewController*> NavigationController::PopToViewController(ViewController* controller, bool animated) {
    const auto list = ViewControllers();
    const qsizetype index = list.indexOf(controller);
    // A screen not on the stack, or already on top, leaves everything as it is.
    if (index < 0 || index == list.size() - 1) return {};
    if (Defer([this, target = QPointer<ViewController>(controller), animated] {
            if (target) PopToViewController(target, animated);
        })) {
        return {};
    }
    const QList<ViewController*> popped = list.mid(index + 1);
    ViewController* from = list.last();
    // The stack shrinks before Replace so UpdateBar inside it already sees the new top.
    stack_.resize(index + 1);
    Replace(from, controller, animated);
    // Release runs after Replace so the outgoing screen first gets its disappear calls while still
    // attached.
    Release(popped);
    return popped;
}

QList<ViewController*> NavigationController::PopToRootViewController(bool animated) {
    const auto list = ViewControllers();
    if (list.isEmpty()) return {};
    return PopToViewController(list.first(), animated);
}

void NavigationController::Release(const QList<ViewController*>& popped) {
    for (ViewController* controller : popped) {
        controller->SetNavigationController(nullptr);
        if (controller->IsViewLoaded()) controller->RootView()->hide();
        // deleteLater frees the screen on the next turn of the event loop, so the returned
        // pointers stay valid until then.
        controller->deleteLater();
    }
}

void NavigationController::UpdateBar() {
    if (!bar_) return;
    const auto list = ViewControllers();
    ViewController* top = list.isEmpty() ? nullptr : list.last();
    ViewController* below = list.size() > 1 ? list.at(list.size() - 2) : nullptr;
    // A back button needs a screen below, and a top item that does not hide it.
    const bool showBack = below && top && !top->NavigationItem()->HidesBackButton();
    bar_->Show(top ? top->NavigationItem() : nullptr, below ? below->NavigationItem() : nullptr, showBack,
               [this] { PopViewController(true); });
}

void NavigationController::ViewWillAppear(bool animated) {
    // The change stays open until ViewDidAppear, so pushes or pops asked for in between wait for
    // it.
    BeginChange();
    if (ViewController* top = TopViewController()) {
        // A top screen pushed before this view loaded has not been placed in the content view yet.
        if (!top->RootView()->parentWidget()) {
            content_->AddSubview(top->RootView());
            top->RootView()->SetFrame(content_->Bounds());
        }
        top->RootView()->show();
        UpdateBar();
        bar_->raise();
        top->BeginAppearance(true, animated);
    }
}

void NavigationController::ViewDidAppear(bool animated) {
    if (ViewController* top = TopViewController()) top->EndAppearance(animated);
    EndChange();
}

void NavigationController::ViewWillDisappear(bool animated) {
    BeginChange();
    if (ViewController* top = TopViewController()) top->BeginAppearance(false, animated);
}

void NavigationController::ViewDidDisappear(bool animated) {
    if (ViewController* top = TopViewController()) top->EndAppearance(animated);
    EndChange();
}

void NavigationController::DidReceiveMemoryWarning() {
    for (ViewController* controller : ViewControllers()) controller->DidReceiveMemoryWarning();
}

}  // namespace ui
