/*
 * Tests acquisition::Companion through its three static entry points. Address fills the numbered
 * placeholders {0} to {5} of a format in one pass, and each value is percent-encoded as a URL
 * component. Values gathers the order and unit fields in placeholder order. Launch opens the
 * companion's address when a handler for its scheme is registered, and otherwise opens the
 * download page. It records the screen to return to only when the companion itself was opened.
 * Settings come from ConfigOverride, and the URL handlers are registered on the application
 * singleton for the length of the test.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "acquisition/Companion.h"
#include "app/AppConfig.h"
#include "app/GlobalData.h"
#include "platform/device/Application.h"
#include "support/Settings.h"

namespace {

using acquisition::Companion;

// The format uses six placeholders, so each case maps values[i] to {i}. A value such as "{1}"
// comes out as %7B1%7D and is not filled again. A list of one value leaves {1} to {5} empty.
TEST(Companion, EachValueIsEscapedAsAComponentInOnePass) {
    const QString format = QStringLiteral("co://r?a={0}&b={1}&c={2}&d={3}&e={4}&f={5}");
    struct Case {
        const char* what;
        QStringList values;
        QString expected;
    } cases[] = {
        {"plain values", {"U1", "KF35GA0800771", "R3", "Li", "13800001111", "X6"},
         "co://r?a=U1&b=KF35GA0800771&c=R3&d=Li&e=13800001111&f=X6"},
        {"reserved characters stay inside their value", {"a&b", "c#d", "e?f", "g=h", "50%", "x/y"},
         "co://r?a=a%26b&b=c%23d&c=e%3Ff&d=g%3Dh&e=50%25&f=x%2Fy"},
        {"non-ASCII letters as UTF-8", {"", "", "", QString::fromUtf8("李娜 王"), "", ""},
         "co://r?a=&b=&c=&d=%E6%9D%8E%E5%A8%9C%20%E7%8E%8B&e=&f="},
        {"a value that looks like a placeholder is not replaced again", {"{1}", "K", "", "", "", ""},
         "co://r?a=%7B1%7D&b=K&c=&d=&e=&f="},
        {"absent values are empty", {"U1"}, "co://r?a=U1&b=&c=&d=&e=&f="},
    };
    // Streaming c.what names the failing case, because all cases share one loop.
    for (const Case& c : cases) EXPECT_EQ(Companion::Address(format, c.values), c.expected) << c.what;
    // Text that is no placeholder stays as it is.
    EXPECT_EQ(Companion::Address(QStringLiteral("{6}{x}{0"), {QStringLiteral("v")}), QStringLiteral("{6}{x}{0"));
}

// Slot 0 is the signed-in user's value, 1 the unit's InnerCode, 2 CompanionValue3, 3 the customer
// name, 4 the telephone and 5 CompanionValue6.
TEST(Companion, ValuesInPlaceholderOrder) {
    service::ItemRecord order;
    order.CompanionValue3 = QStringLiteral("R3");
    order.CustomerName = QStringLiteral("Li");
    order.CompanionValue6 = QStringLiteral("X6");
    service::UnitRecord unit;
    unit.InnerCode = QStringLiteral("KF35");
    // Nobody signed in: the user's value is empty; an absent telephone too.
    EXPECT_EQ(Companion::Values(order, unit), QStringList({"", "KF35", "R3", "Li", "", "X6"}));
}

TEST(Companion, LaunchOpensTheCompanionOrElseItsDownloadPage) {
    device::Application& application = device::Application::Instance();
    testsupport::ConfigOverride settings({{QStringLiteral("companion-url-prefix"), QStringLiteral("wotestcompanion://")},
                                          {QStringLiteral("companion-address-format"), QStringLiteral("wotestcompanion://r?c={1}")},
                                          {QStringLiteral("companion-download-url"), QStringLiteral("wotestdownload://page")}});
    QStringList opened;
    application.SetUrlHandler(QStringLiteral("wotestdownload"), [&](const QString& url) { opened << url; return true; });
    service::ItemRecord order;
    service::UnitRecord unit;
    unit.InnerCode = QStringLiteral("A&B");
    // The return screen is preset so that the first launch can be shown to leave it alone.
    app::GlobalData::Instance().SetCompanionReturnScreen(QStringLiteral("before"));

    // Only the download scheme has a handler yet, so Launch falls back to the download URL.
    Companion::Launch(order, unit, QStringLiteral("DAQMainViewController"));
    EXPECT_EQ(opened, QStringList({"wotestdownload://page"}));
    EXPECT_EQ(app::GlobalData::Instance().CompanionReturnScreen(), QStringLiteral("before"));

    // With the companion scheme handled, the second URL opened is the companion's. Its {1} is the
    // unit code "A&B", encoded as A%26B.
    application.SetUrlHandler(QStringLiteral("wotestcompanion"), [&](const QString& url) { opened << url; return true; });
    Companion::Launch(order, unit, QStringLiteral("DAQMainViewController"));
    EXPECT_EQ(opened.value(1), QStringLiteral("wotestcompanion://r?c=A%26B"));
    EXPECT_EQ(app::GlobalData::Instance().CompanionReturnScreen(), QStringLiteral("DAQMainViewController"));

    // Both handlers capture the local list by reference. Clearing them keeps later tests in the
    // process from calling into a destroyed list.
    application.SetUrlHandler(QStringLiteral("wotestcompanion"), nullptr);
    application.SetUrlHandler(QStringLiteral("wotestdownload"), nullptr);
}

}  // namespace
