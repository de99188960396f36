/*
 * Tests the screen stack that the navigation controller keeps. The checks cover the exact order of
 * life-cycle calls on push, pop, pop-to and pop-to-root, and pushes or pops requested from inside
 * an appear hook. They also cover the release of popped screens, the unloading of hidden views on
 * a memory warning, the bar's title and buttons, and creating screens by identifier through a
 * storyboard. Shell builds a shown window whose root is a navigation controller over a
 * LoggingScreen. Each LoggingScreen appends "name:event" to the shell's log, so a test clears the
 * log, performs one change and compares the whole sequence.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QTest>
#include <functional>
#include <utility>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

namespace {

// A screen that writes every life-cycle call to a shared log.
class LoggingScreen : public ui::ViewController {
    Q_OBJECT
public:
    // The log is not owned: the list passed in must outlive the screen, which Shell arranges by
    // holding both.
    LoggingScreen(const QString& name, QStringList* log) : name_(name), log_(log) {}
    void ViewDidLoad() override { log_->append(name_ + ":load"); }
    void ViewWillAppear(bool) override { log_->append(name_ + ":willAppear"); }
    void ViewDidAppear(bool) override { log_->append(name_ + ":didAppear"); }
    void ViewWillDisappear(bool) override { log_->append(name_ + ":willDisappear"); }
    void ViewDidDisappear(bool) override { log_->append(name_ + ":didDisappear"); }

private:
    QString name_;
    QStringList* log_;
};

// A screen class with no hooks, used to tell classes apart in Find and in the storyboard's typed
// Instantiate.
class OtherScreen : public ui::ViewController {
    Q_OBJECT
};

struct Shell {
    // Declared before window, so it is destroyed after the window and still exists while screens
    // torn down with the window run their disappear hooks.
    QStringList log;
    ui::Window window;
    ui::NavigationController* navigation;
    LoggingScreen* root;

    Shell() {
        // The root screen must exist before the controller, which takes it as the bottom of its
        // stack.
        root = new LoggingScreen(QStringLiteral("root"), &log);
        navigation = new ui::NavigationController(root);
        window.SetRootViewController(navigation);
        // Showing the window is what loads and shows the root, giving the three root entries the
        // first test expects.
        window.MakeKeyAndVisible();
    }
    LoggingScreen* Push(const QString& name) {
        auto* screen = new LoggingScreen(name, &log);
        // Animated, yet the tests read the log right after this returns, so they expect every
        // life-cycle call to have run by then.
        navigation->PushViewController(screen, true);
        return screen;
    }
};

TEST(NavigationController, LifeCycleOrderAcrossPushPopAndPopTo) {
    Shell shell;
    EXPECT_EQ(shell.log, QStringList({"root:load", "root:willAppear", "root:didAppear"}));

    shell.log.clear();
    LoggingScreen* a = shell.Push(QStringLiteral("a"));
    // The new screen loads before the old one hears anything, and both will-calls come before both
    // did-calls.
    EXPECT_EQ(shell.log, QStringList({"a:load", "root:willDisappear", "a:willAppear", "root:didDisappear",
                                      "a:didAppear"}));
    EXPECT_EQ(a->NavigationController(), shell.navigation);

    shell.Push(QStringLiteral("b"));
    shell.Push(QStringLiteral("c"));
    shell.log.clear();
    shell.navigation->PopViewController(true);
    EXPECT_EQ(shell.log, QStringList({"c:willDisappear", "b:willAppear", "c:didDisappear", "b:didAppear"}));

    // Pop-to skips the screens in between: only the shown one and the target hear of it.
    shell.log.clear();
    // The stack is root, a, b after c was popped, so popping to a removes only b and returns a
    // list of one.
    const auto popped = shell.navigation->PopToViewController(a, true);
    EXPECT_EQ(popped.size(), 1);
    EXPECT_EQ(shell.log, QStringList({"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear"}));

    shell.Push(QStringLiteral("d"));
    shell.log.clear();
    // The non-animated pop to root from root, a, d gives the same four-step order as an animated
    // pop.
    shell.navigation->PopToRootViewController(false);
    EXPECT_EQ(shell.log, QStringList({"d:willDisappear", "root:willAppear", "d:didDisappear", "root:didAppear"}));
    EXPECT_EQ(shell.navigation->ViewControllers(), QList<ui::ViewController*>({shell.root}));
}

// A screen that, while it is being shown, sends the technician on (as a screen that finds nobody
// signed in would) or straight back.
class RedirectingScreen : public LoggingScreen {
    Q_OBJECT
public:
    using LoggingScreen::LoggingScreen;
    std::function<void(RedirectingScreen*)> onWillAppear;
    void ViewWillAppear(bool animated) override {
        LoggingScreen::ViewWillAppear(animated);
        // std::exchange clears the hook before it runs, so it fires once and a change made inside
        // it that shows this screen again does not call it again.
        if (auto once = std::exchange(onWillAppear, nullptr)) once(this);
    }
};

TEST(NavigationController, PushOrPopFromAnAppearHookWaitsForTheChangeUnderWay) {
    Shell shell;
    auto* a = new RedirectingScreen(QStringLiteral("a"), &shell.log);
    auto* b = new LoggingScreen(QStringLiteral("b"), &shell.log);
    // Pushes b while the push of a is still under way.
    a->onWillAppear = [b](RedirectingScreen* self) { self->NavigationController()->PushViewController(b, false); };
    shell.log.clear();
    shell.navigation->PushViewController(a, false);
    // The nested push of b starts only after a:didAppear, so the change under way finishes before
    // the requested one begins, and the stack ends as root, a, b.
    EXPECT_EQ(shell.log, QStringList({"a:load", "root:willDisappear", "a:willAppear", "root:didDisappear",
                                      "a:didAppear", "b:load", "a:willDisappear", "b:willAppear",
                                      "a:didDisappear", "b:didAppear"}));
    EXPECT_EQ(shell.navigation->ViewControllers(), QList<ui::ViewController*>({shell.root, a, b}));
    // The controller's own visibility flag and the Qt visibility of its root widget are both
    // checked, because the two must agree.
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->RootView()->isVisible());
    EXPECT_FALSE(a->RootView()->isVisible());

    // Coming back to `a`, it pops itself.
    a->onWillAppear = [](RedirectingScreen* self) { self->NavigationController()->PopViewController(false); };
    shell.log.clear();
    // Popping b shows a, whose hook pops a only after a:didAppear, so the stack ends at root with
    // root's view visible.
    shell.navigation->PopViewController(false);
    EXPECT_EQ(shell.log, QStringList({"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear",
                                      "a:willDisappear", "root:willAppear", "a:didDisappear", "root:didAppear"}));
    EXPECT_EQ(shell.navigation->ViewControllers(), QList<ui::ViewController*>({shell.root}));
    EXPECT_TRUE(shell.root->RootView()->isVisible());
}

TEST(NavigationController, PoppedScreenIsReleasedAndFindWorksByClass) {
    Shell shell;
    // A QPointer becomes null when the screen is deleted, so the test can see the release without
    // keeping a dangling pointer.
    QPointer<LoggingScreen> a = shell.Push(QStringLiteral("a"));
    auto* other = new OtherScreen;
    shell.navigation->PushViewController(other, false);
    EXPECT_EQ(shell.navigation->Find<OtherScreen>(), other);
    // Find searches from the bottom, and root is also a LoggingScreen, so it is found before a.
    EXPECT_EQ(shell.navigation->Find<LoggingScreen>(), shell.root);  // first from the bottom
    EXPECT_EQ(shell.navigation->TopViewController(), other);

    shell.navigation->PopToRootViewController(false);
    // The release is expected only once pending events have been processed, so the pump comes
    // before the null check.
    testsupport::PumpEvents();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(shell.navigation->Find<OtherScreen>(), nullptr);
    EXPECT_EQ(shell.navigation->PopViewController(false), nullptr);  // the root stays
}

TEST(NavigationController, MemoryWarningReleasesHiddenViewAndReloadRunsLoadAgain) {
    Shell shell;
    shell.Push(QStringLiteral("a"));
    shell.log.clear();
    // Only the root is hidden, so after the pump it should have lost its view while the top screen
    // keeps its own.
    shell.navigation->DidReceiveMemoryWarning();
    testsupport::PumpEvents();
    EXPECT_FALSE(shell.root->IsViewLoaded());
    EXPECT_TRUE(shell.navigation->TopViewController()->IsViewLoaded());  // the shown screen keeps its view

    shell.navigation->PopViewController(false);
    // Popping to the unloaded root reloads it first: root:load comes before any disappear or
    // appear call.
    EXPECT_EQ(shell.log, QStringList({"root:load", "a:willDisappear", "root:willAppear", "a:didDisappear",
                                      "root:didAppear"}));
    EXPECT_TRUE(shell.root->RootView()->isVisible());
}

TEST(NavigationController, BarShowsTitleBackButtonAndItems) {
    Shell shell;
    shell.root->SetTitle(QStringLiteral("Menu"));
    // A back item with an empty title set on the root is what the screen above it shows as its
    // back button; at the root itself there is nothing to go back to, so no back button shows.
    shell.root->NavigationItem()->SetBackBarButtonItem(
        new ui::BarButtonItem(QString(), ui::BarButtonItem::Style::Plain, nullptr));
    EXPECT_EQ(shell.navigation->Bar()->TitleText(), QStringLiteral("Menu"));
    EXPECT_FALSE(shell.navigation->Bar()->BackButton()->isVisible());

    LoggingScreen* a = shell.Push(QStringLiteral("a"));
    int taps = 0;
    a->NavigationItem()->SetRightBarButtonItem(
        new ui::BarButtonItem(QStringLiteral("Save"), ui::BarButtonItem::Style::Done, [&] { ++taps; }));
    ui::NavigationBar* bar = shell.navigation->Bar();
    ASSERT_TRUE(bar->BackButton()->isVisible());
    // Because root's back item has an empty title, a's back button must not fall back to showing
    // root's title.
    EXPECT_FALSE(bar->BackButton()->text().contains(QStringLiteral("Menu")));  // the empty back title
    QTest::mouseClick(bar->RightButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // An item that belongs to someone else and is deleted there leaves the bar.
    auto* owner = new QObject;
    // The fourth argument is an owner: deleting it deletes the item, which the navigation item
    // then clears and the bar hides.
    a->NavigationItem()->SetLeftBarButtonItem(
        new ui::BarButtonItem(QStringLiteral("Close"), ui::BarButtonItem::Style::Plain, [] {}, owner));
    EXPECT_TRUE(bar->LeftButton()->isVisible());
    delete owner;
    EXPECT_EQ(a->NavigationItem()->LeftBarButtonItem(), nullptr);
    EXPECT_FALSE(bar->LeftButton()->isVisible());

    // A long title takes the room the items leave, centred.
    a->NavigationItem()->SetRightBarButtonItem(nullptr);
    a->SetTitle(QStringLiteral("Express installation"));
    const QRect title = bar->TitleFrame();
    // The title frame must fit the title's width as drawn in the bold 17-point style font.
    EXPECT_GE(title.width(), QFontMetrics(ui::Style::Font(17, true)).horizontalAdvance(a->Title()));
    EXPECT_GE(title.left(), bar->BackButton()->geometry().right());
    // A QRect's right is left + width - 1, so a title centred in a bar 400 wide with left 100 has
    // right 299 and the sum is 399.
    EXPECT_EQ(title.left() + title.right(), int(bar->Frame().width()) - 1);

    a->NavigationItem()->SetHidesBackButton(true);
    EXPECT_FALSE(bar->BackButton()->isVisible());
    a->NavigationItem()->SetHidesBackButton(false);
    // Tapping the back button pops a, leaving root on top.
    QTest::mouseClick(bar->BackButton(), Qt::LeftButton);
    EXPECT_EQ(shell.navigation->TopViewController(), shell.root);
}

TEST(Storyboard, CreatesByIdentifierAndCallersCheckTheClass) {
    ui::Storyboard storyboard;
    storyboard.Register(QStringLiteral("Other"), [] { return new OtherScreen; });
    // An identifier that was never registered gives nullptr.
    EXPECT_EQ(storyboard.Instantiate(QStringLiteral("Missing")), nullptr);
    // The caller owns what Instantiate returns, hence the unique_ptr.
    std::unique_ptr<ui::ViewController> any(storyboard.Instantiate(QStringLiteral("Other")));
    EXPECT_NE(qobject_cast<OtherScreen*>(any.get()), nullptr);
    // The typed form also gives nullptr when the registered factory makes a different class from
    // the one asked for.
    EXPECT_EQ(storyboard.Instantiate<LoggingScreen>(QStringLiteral("Other")), nullptr);
    std::unique_ptr<OtherScreen> typed(storyboard.Instantiate<OtherScreen>(QStringLiteral("Other")));
    EXPECT_NE(typed, nullptr);
}

}  // namespace

#include "NavigationControllerTest.moc"
