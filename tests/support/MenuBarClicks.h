// Choosing from a window's menu bar as a user does: a click on the menu's
// title, then one on the item in the menu that opens.
#pragma once

#include "support/MenuLookup.h"
#include "platform/Menus.h"
#include "shell/Menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

namespace testenv {

// Opens the top menu `topMenu` by a click on its title in `window`'s own
// menu bar; the menu that opened, or nullptr (and a failure) when none did.
inline QMenu *openFromMenuBar(QWidget *window, const char *topMenu)
{
    auto *bar = window->findChild<QMenuBar *>();
    QAction *title = menuItem(shell::Menu(), topMenu)->submenu()->menuAction();
    EXPECT_TRUE(bar && bar->actions().contains(title)) << "the window's menu bar shows no " << topMenu;
    if (!bar || !bar->actions().contains(title))
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << topMenu << " did not open";
    return menu;
}

// Chooses `item` from the top menu `topMenu` of `window`'s own menu bar, by
// clicks; the item must be shown there and enabled.
inline void chooseFromMenuBar(QWidget *window, const char *topMenu, const char *item)
{
    QMenu *menu = openFromMenuBar(window, topMenu);
    ASSERT_NE(menu, nullptr);
    QAction *chosen = menuItem(shell::Menu(), item);
    ASSERT_TRUE(menu->actions().contains(chosen));
    ASSERT_TRUE(chosen->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

// Chooses `item` from the submenu `submenu` of the top menu `topMenu` of
// `window`'s own menu bar: a click on the menu's title, one on the submenu's
// title in it, one on the item in the submenu that opens. An `index` picks an
// element of an item array.
inline void chooseFromSubmenu(QWidget *window, const char *topMenu, const char *submenu, const char *item,
                              int index = -1)
{
    QMenu *menu = openFromMenuBar(window, topMenu);
    ASSERT_NE(menu, nullptr);
    QMenu *sub = menuItem(shell::Menu(), submenu)->submenu();
    ASSERT_TRUE(menu->actions().contains(sub->menuAction()));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }));
    QAction *chosen = index < 0 ? menuItem(shell::Menu(), item) : menuItem(shell::Menu(), item, index);
    ASSERT_TRUE(sub->actions().contains(chosen));
    ASSERT_TRUE(chosen->isEnabled());
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(chosen).center());
}

} // namespace testenv
