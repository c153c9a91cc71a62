// A fresh menu bar for each test, and the font names' menu items left waiting, as the tests of the menu bar's
// deferred items use them: the fill names the first item "Alpha" and adds a
// second, "Beta". Each case reaches the menu bar in its own way (`look`).
#pragma once

#include "mainwindow/fonts/FontName.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "support/MenuLookup.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <initializer_list>

namespace testenv {

// A fixture over a menu bar made afresh for each test and let go after it.
class FreshMenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts(); // FontName items reach the bar through the platform
        shell::releaseMenu();
    }
    void TearDown() override { shell::releaseMenu(); }
};

struct DeferralCase
{
    const char *how;
    std::function<void()> look;
    bool made; // the look itself makes the waiting items
};

// Each case over a fresh menu bar with the font names waiting: the fill has
// run by the end of the look when `made`, not at all otherwise; either way a
// look-up afterwards finds both items, made once.
inline void checkDeferredFontNames(std::initializer_list<DeferralCase> cases)
{
    for (const DeferralCase &c : cases) {
        SCOPED_TRACE(c.how);
        shell::releaseMenu();
        int fills = 0;
        shell::Menu()->deferItems(shell::Menu()->items().fontName, [&fills] {
            ++fills;
            menuItem(shell::Menu(), QStringLiteral("FontName"), 0)->setText(QStringLiteral("Alpha"));
            (new mainwindow::fonts::FontName)->setText(QStringLiteral("Beta"));
        });
        c.look();
        EXPECT_EQ(fills, c.made ? 1 : 0);
        const platform::MenuItem *beta = menuItem(shell::Menu(), QStringLiteral("FontName"), 1);
        ASSERT_NE(beta, nullptr);
        EXPECT_EQ(beta->text(), QStringLiteral("Beta"));
        EXPECT_EQ(menuItem(shell::Menu(), QStringLiteral("FontName"), 0)->text(), QStringLiteral("Alpha"));
        EXPECT_EQ(menuItem(shell::Menu(), QStringLiteral("FontName"), 2), nullptr);
        EXPECT_EQ(fills, 1);
    }
}

} // namespace testenv
