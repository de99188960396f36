/*
 * Checks how GlobalData turns the screen-height setting into a screen class and a layout offset,
 * and what it holds before anything is set. SetUp and TearDown reset the singleton and TearDown
 * clears the setting, so each test starts unmeasured. The class is measured on a call and is not
 * measured again once it has been stored.
 */
#include <gtest/gtest.h>

#include "app/GlobalData.h"
#include "platform/device/Config.h"

namespace {

class GlobalDataTest : public ::testing::Test {
protected:
    void SetUp() override { app::GlobalData::Instance().ResetForTesting(); }
    void TearDown() override {
        device::Config::Instance().Clear(QStringLiteral("screen-height"));
        app::GlobalData::Instance().ResetForTesting();
    }
    static void SetHeight(int height) {
        device::Config::Instance().Set(QStringLiteral("screen-height"), QString::number(height));
    }
};

TEST_F(GlobalDataTest, ScreenClassAndLayoutOffsetByHeight) {
    struct Case {
        int height;
        int screenClass;
        int offset;
    };
    // The heights 480, 568, 667, 736 and 812 map to classes 0 to 4, and another height, 600 here,
    // maps to class 5. Only 480 gets offset 0; every other height gets 88.
    const Case cases[] = {{480, 0, 0}, {568, 1, 88}, {667, 2, 88}, {736, 3, 88}, {812, 4, 88}, {600, 5, 88}};
    for (const Case& c : cases) {
        // The singleton is reset for every case, because a stored class would make it ignore the
        // next height.
        app::GlobalData::Instance().ResetForTesting();
        SetHeight(c.height);
        EXPECT_EQ(app::GlobalData::Instance().GetScreenClass(), c.screenClass) << c.height;
        EXPECT_EQ(app::GlobalData::Instance().GetLayoutOffset(), c.offset) << c.height;
    }
}

TEST_F(GlobalDataTest, MeasuresOnlyUntilAClassIsStored) {
    auto& data = app::GlobalData::Instance();
    SetHeight(600);
    // Class 5, for a height that is not on the list, is returned but not kept.
    EXPECT_EQ(data.GetScreenClass(), 5);
    SetHeight(480);  // still unmeasured: the next call measures again
    EXPECT_EQ(data.GetScreenClass(), 0);
    SetHeight(736);  // measured: the stored class stays
    EXPECT_EQ(data.GetScreenClass(), 0);
}

TEST_F(GlobalDataTest, StartsWithAbsentTextsAndFalseFlags) {
    auto& data = app::GlobalData::Instance();
    EXPECT_TRUE(data.UpdateMessage().isNull());
    EXPECT_TRUE(data.ReturnUrl().isNull());
    EXPECT_TRUE(data.HandedInUserId().isNull());
    EXPECT_TRUE(data.CompanionReturnScreen().isNull());
    EXPECT_FALSE(data.UpdateRequired());
    EXPECT_FALSE(data.AltPostEnabled());
    EXPECT_FALSE(data.CompanionAppEnabled());
}

TEST_F(GlobalDataTest, CompanionDownloadAddressIsASetting) {
    device::Config::Instance().Set(QStringLiteral("companion-download-url"), QStringLiteral("https://example.test/get"));
    EXPECT_EQ(app::GlobalData::GetCompanionDownloadUrl(), QUrl(QStringLiteral("https://example.test/get")));
    device::Config::Instance().Clear(QStringLiteral("companion-download-url"));
    // With the setting cleared, the built-in address is used, and it must be valid.
    EXPECT_TRUE(app::GlobalData::GetCompanionDownloadUrl().isValid());
}

}  // namespace
