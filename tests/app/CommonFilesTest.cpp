/*
 * Exercises SetTextDelegates, AddBackgroundImage and AddGrayBorder from CommonFiles on real
 * widgets. The fixture builds a shown, active 320 by 480 screen holding two text fields and a text
 * view. A container on it holds one more field that already has its own delegate, so each test can
 * check which inputs a helper touches. The keyboard tests click and type into the Qt editors
 * inside the inputs, then check first-responder state and application focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "app/CommonFiles.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"

namespace {

// A delegate a screen gave its own field before the shared ones are handed out.
class OwnDelegate : public ui::TextFieldDelegate {};

// A shown, active screen with inputs directly on it and one field inside a container.
class CommonFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = std::make_unique<ui::View>(QRectF(0, 0, 320, 480));
        field_ = new ui::TextField(QRectF(20, 20, 280, 30), screen_.get());
        secondField_ = new ui::TextField(QRectF(20, 60, 280, 30), screen_.get());
        textView_ = new ui::TextView(QRectF(20, 100, 280, 100), screen_.get());
        // The container makes nestedField_ an input further down rather than a direct one, so
        // SetTextDelegates must leave it alone.
        auto* container = new ui::View(QRectF(0, 220, 320, 100), screen_.get());
        nestedField_ = new ui::TextField(QRectF(20, 10, 280, 30), container);
        auto own = std::make_unique<OwnDelegate>();
        // The raw pointer is kept so the delegate's identity can still be compared after ownership
        // has moved into the field.
        nestedDelegate_ = own.get();
        nestedField_->SetDelegate(std::move(own));
        screen_->show();
        // The window must be active before clicks give focus. The wait fails the fixture if
        // activation never comes, and the pump lets pending show and layout events settle.
        QApplication::setActiveWindow(screen_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen_.get()));
        testsupport::PumpEvents();
    }

    // The screen owns every input through parenting, so the raw pointers are valid only while
    // screen_ lives.
    std::unique_ptr<ui::View> screen_;
    ui::TextField* field_;
    ui::TextField* secondField_;
    ui::TextView* textView_;
    ui::TextField* nestedField_;
    ui::TextFieldDelegate* nestedDelegate_;
};

TEST_F(CommonFilesTest, SetTextDelegatesGivesEachDirectInputADelegateOfItsOwn) {
    app::CommonFiles::SetTextDelegates(screen_.get());

    EXPECT_NE(dynamic_cast<app::CommonFiles::TextFieldDele*>(field_->Delegate()), nullptr);
    EXPECT_NE(dynamic_cast<app::CommonFiles::TextFieldDele*>(secondField_->Delegate()), nullptr);
    // The two fields must hold different objects, so each gets a delegate of its own rather than
    // one shared instance.
    EXPECT_NE(field_->Delegate(), secondField_->Delegate());
    EXPECT_NE(dynamic_cast<app::CommonFiles::TextViewDele*>(textView_->Delegate()), nullptr);
    // Inputs further down keep what their screen gave them.
    EXPECT_EQ(nestedField_->Delegate(), nestedDelegate_);
}

TEST_F(CommonFilesTest, ReturnInAFieldClosesTheKeyboardAndInsertsNothing) {
    app::CommonFiles::SetTextDelegates(screen_.get());
    // Real mouse and key events go to the Qt editor inside the field.
    auto* editor = field_->findChild<QLineEdit*>();
    QTest::mouseClick(editor, Qt::LeftButton);
    QTest::keyClicks(editor, QStringLiteral("id"));
    ASSERT_TRUE(field_->IsFirstResponder());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(field_->IsFirstResponder());
    // The text is still "id": Return added no line and removed nothing.
    EXPECT_EQ(field_->Text(), QStringLiteral("id"));
    // Closing the keyboard leaves no widget with focus at all.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(CommonFilesTest, ReturnInATextViewClosesTheKeyboardWhilePastedLinesGoIn) {
    app::CommonFiles::SetTextDelegates(screen_.get());
    auto* editor = textView_->findChild<QPlainTextEdit*>();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    ASSERT_TRUE(textView_->IsFirstResponder());
    QTest::keyClicks(editor, QStringLiteral("reason"));
    // The clipboard's two lines are pasted after "reason" at the cursor. This shows a newline can
    // still enter the view by pasting, while a typed Return cannot.
    QApplication::clipboard()->setText(QStringLiteral("first line\nsecond line"));
    QTest::keySequence(editor, QKeySequence::Paste);
    EXPECT_EQ(textView_->Text(), QStringLiteral("reasonfirst line\nsecond line"));
    EXPECT_TRUE(textView_->IsFirstResponder());

    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(textView_->IsFirstResponder());
    EXPECT_EQ(textView_->Text(), QStringLiteral("reasonfirst line\nsecond line"));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(CommonFilesTest, BackgroundImageLiesBehindEverythingAndOverhangsTheScreen) {
    const QList<ui::View*> before = screen_->Subviews();
    app::CommonFiles::AddBackgroundImage(screen_.get());

    const QList<ui::View*> after = screen_->Subviews();
    ASSERT_EQ(after.size(), before.size() + 1);
    auto* background = qobject_cast<ui::ImageView*>(after.first());
    ASSERT_NE(background, nullptr);
    // The existing subviews keep their order, all behind the new image at index 0.
    EXPECT_EQ(after.mid(1), before);
    // The image starts 200 above the screen and is 1368 tall. Its bottom is therefore at -200 +
    // 1368 = 1168, which is 688 below the 480-high screen.
    EXPECT_EQ(background->Frame(), QRectF(0, -200, 320, 1368));
    EXPECT_EQ(background->Frame().bottom(), 1168);
    EXPECT_FALSE(background->Image().isNull());

    // Added again, as some screens do while building, it still goes to the back.
    app::CommonFiles::AddBackgroundImage(screen_.get());
    // The newer image takes index 0 and the earlier one moves to index 1, so both stay behind
    // every other subview.
    EXPECT_NE(screen_->Subviews().first(), background);
    EXPECT_EQ(screen_->Subviews().at(1), background);
}

TEST_F(CommonFilesTest, OnScrollingViewsTheBackgroundScrollsBehindTheContent) {
    ui::ScrollView scroll(QRectF(0, 0, 320, 400));
    auto* row = new ui::Label(QRectF(0, 0, 320, 44));
    scroll.AddSubview(row);
    app::CommonFiles::AddBackgroundImage(&scroll);
    ASSERT_EQ(scroll.Subviews().size(), 2);
    // On a scroll view the image is placed in the content view, so it scrolls with the rows. It is
    // still listed first among the subviews and the row last.
    EXPECT_EQ(scroll.Subviews().first()->parentWidget(), scroll.ContentView()) << "left outside the content";
    EXPECT_EQ(scroll.Subviews().last(), row);

    ui::TableView table(QRectF(0, 0, 320, 400), ui::TableView::TableStyle::Plain);
    app::CommonFiles::AddBackgroundImage(&table);
    // An empty table view ends up with the image as its only subview.
    ASSERT_EQ(table.Subviews().size(), 1);
    EXPECT_TRUE(qobject_cast<ui::ImageView*>(table.Subviews().first()));
}

TEST_F(CommonFilesTest, GrayBorderIsTheStandardGrayOnePointWideWithRoundedCorners) {
    app::CommonFiles::AddGrayBorder(textView_);
    EXPECT_EQ(textView_->layer().borderColor, ui::Style::GrayColor());
    EXPECT_EQ(textView_->layer().borderWidth, 1);
    EXPECT_EQ(textView_->layer().cornerRadius, 8);
    // The text stays inside the border.
    testsupport::PumpEvents();
    // The editor is inset one point on every side: the 280 by 100 view gives it 278 by 98 at (1,
    // 1). The pump above lets the new margins be laid out before the geometry is read.
    EXPECT_EQ(textView_->findChild<QPlainTextEdit*>()->geometry(), QRect(1, 1, 278, 98));
}

}  // namespace
