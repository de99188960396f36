// Views as the phone keeps them: a removed view is released unless it was added somewhere else first,
// clipping cuts at rounded corners, and a screen whose view a memory warning released hears nothing
// from that view afterwards.
#include <gtest/gtest.h>

#include <QPointer>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "support/Pump.h"

namespace {

TEST(View, ARemovedViewIsReleasedUnlessAddedElsewhereFirst) {
    ui::View first(QRectF(0, 0, 320, 100));
    ui::View second(QRectF(0, 0, 320, 100));
    QPointer<ui::View> moved = new ui::View(QRectF(0, 0, 10, 10));
    QPointer<ui::View> dropped = new ui::View(QRectF(0, 0, 10, 10));
    first.AddSubview(moved);
    first.AddSubview(dropped);

    moved->RemoveFromSuperview();
    second.AddSubview(moved);
    dropped->RemoveFromSuperview();
    EXPECT_TRUE(first.Subviews().isEmpty());
    testsupport::PumpEvents();

    ASSERT_FALSE(moved.isNull());
    EXPECT_EQ(moved->Superview(), &second);
    EXPECT_TRUE(dropped.isNull());
}

class LayoutCounter : public ui::ViewController {
public:
    void ViewDidLoad() override { ++loads; }
    void ViewDidLayoutSubviews() override { ++layouts; }
    int loads = 0;
    int layouts = 0;
};

TEST(View, ALayoutPassQueuedForAReleasedViewDoesNotReachItsScreen) {
    LayoutCounter screen;
    screen.RootView()->SetNeedsLayout();
    screen.DidReceiveMemoryWarning();  // not shown: the view goes
    testsupport::PumpEvents();
    EXPECT_EQ(screen.layouts, 0);
    EXPECT_EQ(screen.loads, 1) << "the view was loaded again behind the screen's back";
    EXPECT_FALSE(screen.IsViewLoaded());
}

TEST(View, ClippingCutsTheViewAndItsSubviewsAtTheRoundedCorners) {
    ui::View card(QRectF(0, 0, 100, 60));
    card.AddSubview(new ui::View(QRectF(0, 0, 100, 60)));
    card.SetBorder(Qt::gray, 1, 10);
    EXPECT_TRUE(card.mask().isEmpty()) << "rounded corners alone cut nothing";
    card.SetClipsToBounds(true);
    EXPECT_FALSE(card.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(card.mask().contains(QPoint(50, 30)));
    card.SetClipsToBounds(false);
    EXPECT_TRUE(card.mask().isEmpty());

    // As the phone does it: through the layer, noticed at the next drawing.
    ui::View other(QRectF(0, 0, 100, 60));
    other.layer().cornerRadius = 8;
    other.layer().masksToBounds = true;
    other.grab();
    testsupport::PumpEvents();
    EXPECT_FALSE(other.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(other.mask().contains(QPoint(50, 30)));
}

}  // namespace
