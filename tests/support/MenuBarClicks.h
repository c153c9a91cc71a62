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

// Chooses `item` from the top menu `topMenu` of `window`'s own menu bar, by
// clicks; the item must be shown there and enabled.
inline void chooseFromMenuBar(QWidget *window, const char *topMenu, const char *item)
{
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr) << "the window shows no menu bar";
    QAction *title = menuItem(Menu(), topMenu)->submenu()->menuAction();
    ASSERT_TRUE(bar->actions().contains(title));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *chosen = menuItem(Menu(), item);
    ASSERT_TRUE(menu->actions().contains(chosen));
    ASSERT_TRUE(chosen->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

} // namespace testenv
