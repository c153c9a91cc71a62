// The tests' own menu look-up by name (support/MenuLookup.h), which the
// tests use to name the items a user or a script would: it finds items
// anywhere below the bar whatever the case, the first in menu order, and
// makes a waiting array's items before it looks among them.
#include "mainwindow/fonts/FontName.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "support/DeferredFontNames.h"
#include "support/MenuLookup.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

using mainwindow::fonts::FontName;
using platform::MenuItem;
using shell::floatingdocumentmenu;
using shell::HiddenContextualMenu;
using shell::Menu;

namespace {

class MenuLookupTestHelper : public testenv::FreshMenuBarTest
{
};

TEST_F(MenuLookupTestHelper, LookupFindsItemsAnywhereIgnoringCase)
{
    MenuItem *wordCount = floatingdocumentmenu();
    ASSERT_NE(wordCount, nullptr);
    EXPECT_EQ(wordCount->parentItem()->name(), QStringLiteral("MenuEdit"));
    wordCount->setText(QStringLiteral("Hide Word Count"));
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("FLOATINGDOCUMENTMENU")), wordCount);

    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("size"), 8)->text(), QStringLiteral("72"));
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("Size"), 9), nullptr);
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("NoSuchItem")), nullptr);

    // Child looks one level down only.
    EXPECT_EQ(testenv::childMenuItem(Menu(), nullptr, QStringLiteral("FileSortNotes")), nullptr);
    MenuItem *file = testenv::childMenuItem(Menu(), nullptr, QStringLiteral("filemenu"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(testenv::childMenuItem(Menu(), file, QStringLiteral("FILESORTNOTES")), testenv::menuItem(Menu(), QStringLiteral("FileSortNotes")));

    // Hidden menus are still found.
    HiddenContextualMenu()->setVisible(false);
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("hiddencontextualmenu")), HiddenContextualMenu());
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("SearchInAllNotes"))->parentItem(), HiddenContextualMenu());
}

// A look-up by name, with or without an index, gives the first such item in
// menu order, for every item of the bar (names of an array share the item's
// name; some names stand in more than one menu).
TEST_F(MenuLookupTestHelper, LookupGivesTheFirstItemInMenuOrder)
{
    Menu();
    testenv::menuItem(platform::sharedMenuBar(), QStringLiteral("FontName")); // the Font menu's items are made
    const QList<MenuItem *> all = Menu()->allItems();
    ASSERT_GT(all.size(), 100);
    for (MenuItem *item : all) {
        SCOPED_TRACE(item->name().toStdString());
        const auto first = [&](auto &&match) -> MenuItem * {
            for (MenuItem *m : all)
                if (m->name().compare(item->name(), Qt::CaseInsensitive) == 0 && match(m))
                    return m;
            return nullptr;
        };
        EXPECT_EQ(testenv::menuItem(Menu(), item->name().toUpper()), first([](MenuItem *) { return true; }));
        EXPECT_EQ(testenv::menuItem(Menu(), item->name().toLower(), item->index()),
                  first([&](MenuItem *m) { return m->index() == item->index(); }));
        EXPECT_EQ(testenv::menuItem(Menu(), item->name(), item->index() + 1000), nullptr);
    }
}

// A look-up by name of the waiting array makes its items first, once; a
// look-up of any other name leaves them waiting.
TEST_F(MenuLookupTestHelper, LookingUpAWaitingArrayMakesItsItemsFirst)
{
    testenv::checkDeferredFontNames({
        {"find by name", [] { testenv::menuItem(Menu(), QStringLiteral("fontNAME")); }, true},
        {"find by name and index", [] { testenv::menuItem(Menu(), QStringLiteral("FontName"), 1); }, true},
        {"choose", [] { testenv::chooseMenuItem(Menu(), QStringLiteral("FontName"), 1); }, true},
        {"other names", [] {
             testenv::menuItem(Menu(), QStringLiteral("MenuFont"));
             testenv::menuItem(Menu(), QStringLiteral("Size"), 2);
         }, false},
    });
}

} // namespace
