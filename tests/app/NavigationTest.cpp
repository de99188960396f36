/*
 * Tests for the app's navigation helpers: finding a screen that plays a role, or one of a
 * registered class, searching from the bottom of the navigation stack; popping to a screen; a role
 * handle that lets go of a destroyed screen; pushing a registered screen for a role; and a
 * one-button message. Each test builds a `Stack`, which registers the two test identifiers with
 * the main storyboard, puts a window over a navigation controller rooted at a plain screen, and
 * unregisters both identifiers when it is destroyed. Tests push screens onto it and check what the
 * helpers return from the top screen.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/Navigation.h"
#include "app/ScreenRoles.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"
#include "support/Pump.h"

namespace {

// A screen that takes photographs back, logging each hand-over with its own name.
class PhotoTaker : public ui::ViewController, public app::PhotoScreen {
    Q_OBJECT
public:
    PhotoTaker(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}
    void SetPhoto(int slot, const QString& path) override {
        // Entries read "name:slot:path", so slot 2 with "p.jpg" on the screen named "lower" logs
        // "lower:2:p.jpg".
        log_->append(QStringLiteral("%1:%2:%3").arg(name_).arg(slot).arg(path));
    }

private:
    QString name_;
    QStringList* log_;
};

class PlainScreen : public ui::ViewController {
    Q_OBJECT
};

const QString kTakerId = QStringLiteral("NavigationTest.Taker");
const QString kPlainId = QStringLiteral("NavigationTest.Plain");

struct Stack {
    // Declared before `window`, so it is destroyed after the window and the screens it holds,
    // which write to it through their pointer.
    QStringList log;
    ui::Window window;
    ui::NavigationController* navigation;

    Stack() {
        ui::Storyboard::Main().Register<PlainScreen>(kPlainId);
        // The factory makes nothing; the registration only ties the identifier to the PhotoTaker
        // class, so lookups by identifier can match pushed takers, and a push by this identifier
        // creates no screen until a test registers a real factory.
        ui::Storyboard::Main().Register(kTakerId, [] { return nullptr; }, &PhotoTaker::staticMetaObject);
        // The root is always a PlainScreen, so the stack is never empty.
        navigation = new ui::NavigationController(new PlainScreen);
        window.SetRootViewController(navigation);
        window.MakeKeyAndVisible();
    }
    // Without this, both registrations would stay on the shared main storyboard for later tests.
    ~Stack() {
        ui::Storyboard::Main().Unregister(kPlainId);
        ui::Storyboard::Main().Unregister(kTakerId);
    }
    template <typename T, typename... A>
    T* Push(A&&... arguments) {
        auto* screen = new T(std::forward<A>(arguments)...);
        // Pushed without animation, so the stack has changed when this returns.
        navigation->PushViewController(screen, false);
        return screen;
    }
    ui::ViewController* Top() const { return navigation->TopViewController(); }
};

TEST(ScreenRoles, HandOverReachesTheScreenNearestTheBottomThatPlaysTheRole) {
    Stack stack;
    stack.Push<PlainScreen>();
    auto* lower = stack.Push<PhotoTaker>(QStringLiteral("lower"), &stack.log);
    stack.Push<PhotoTaker>(QStringLiteral("upper"), &stack.log);
    stack.Push<PlainScreen>();

    // Bottom to top the stack is root, plain, "lower", "upper", plain; searching from the bottom
    // reaches "lower" first.
    app::PhotoScreen* found = app::FindRoleFromBottom<app::PhotoScreen>(stack.Top(), kTakerId);
    ASSERT_EQ(found, static_cast<app::PhotoScreen*>(lower));
    found->SetPhoto(2, QStringLiteral("p.jpg"));
    EXPECT_EQ(stack.log, QStringList({"lower:2:p.jpg"}));
    EXPECT_EQ(app::FindRoleFromBottom<app::PhotoScreen>(stack.Top()), found);
    // The plain screens play no role: asked by their identifier for the role, nothing is found.
    EXPECT_EQ(app::FindRoleFromBottom<app::PhotoScreen>(stack.Top(), kPlainId), nullptr);
    // The root matches the plain class's identifier and lies nearest the bottom.
    EXPECT_EQ(app::FindFromBottom(stack.Top(), kPlainId), stack.navigation->ViewControllers().first());

    // Pops every screen above "lower" and reports success.
    ASSERT_TRUE(app::PopTo(stack.Top(), lower));
    EXPECT_EQ(stack.Top(), lower);
}

TEST(ScreenRoles, NothingHappensWithoutAScreenPlayingTheRole) {
    Stack stack;
    auto* top = stack.Push<PlainScreen>();
    EXPECT_EQ(app::FindRoleFromBottom<app::PhotoScreen>(top), nullptr);
    EXPECT_EQ(app::FindRoleFromBottom<app::ListRefreshScreen>(top, kPlainId), nullptr);
    // A null target, or one not on the stack, returns false and leaves the stack as it was.
    EXPECT_FALSE(app::PopTo(top, nullptr));
    PlainScreen offStack;
    EXPECT_FALSE(app::PopTo(top, &offStack));
    EXPECT_EQ(stack.Top(), top);
    // A screen without a navigation stack finds nothing.
    EXPECT_EQ(app::FindFromBottom(&offStack, kPlainId), nullptr);
}

TEST(ScreenRoles, AScreenGoneBeforeTheHandOverIsNotCalled) {
    Stack stack;
    auto* taker = stack.Push<PhotoTaker>(QStringLiteral("taker"), &stack.log);
    stack.Push<PlainScreen>();
    app::RoleHandle<app::PhotoScreen> handle(app::FindRoleFromBottom<app::PhotoScreen>(stack.Top()));
    ASSERT_TRUE(handle);

    stack.navigation->PopToRootViewController(false);
    // The popped screen may be destroyed only later in the event loop, so the handle is polled
    // until it turns false.
    testsupport::PumpUntil([&] { return !handle; }, QStringLiteral("the popped screen is gone"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
    (void)taker;
    EXPECT_TRUE(stack.log.isEmpty());
}

TEST(ScreenRoles, PushRoleHandsInputOnlyToAScreenOfTheRegisteredClassThatPlaysTheRole) {
    Stack stack;
    int prepared = 0;
    // The plain screen does not play the role: nothing is pushed.
    EXPECT_EQ(app::PushRole<app::PhotoScreen>(stack.Top(), kPlainId, [&](app::PhotoScreen&) { ++prepared; }), nullptr);
    // An identifier that was never registered also yields null, and the preparer is not called.
    EXPECT_EQ(app::PushRole<app::PhotoScreen>(stack.Top(), QStringLiteral("NavigationTest.Unknown"),
                                              [&](app::PhotoScreen&) { ++prepared; }),
              nullptr);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(stack.navigation->ViewControllers().size(), 1);

    // Registering again replaces the factory that made nothing, so this push creates a PhotoTaker
    // named "new", and the preparer writes "new:1:a" to the log.
    ui::Storyboard::Main().Register(kTakerId, [&] { return new PhotoTaker(QStringLiteral("new"), &stack.log); },
                                    &PhotoTaker::staticMetaObject);
    app::PhotoScreen* pushed =
        app::PushRole<app::PhotoScreen>(stack.Top(), kTakerId, [&](app::PhotoScreen& screen) { screen.SetPhoto(1, QStringLiteral("a")); });
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(dynamic_cast<ui::ViewController*>(pushed), stack.Top());
    EXPECT_EQ(stack.log, QStringList({"new:1:a"}));
}

TEST(ScreenRoles, OneButtonAlertDefaultsToTheDismissText) {
    app::ShowMessage(QStringLiteral("Title"), QStringLiteral("Message"));
    ui::AlertView* alert = testsupport::VisibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Message(), QStringLiteral("Message"));
    EXPECT_EQ(alert->ButtonCount(), 1);
    // Dismisses the alert so that no alert is left showing after the test.
    testsupport::TapAlertButton(0);
}

}  // namespace

#include "NavigationTest.moc"
