#include "platform/Menus.h"
#include "platform/WindowCommands.h"

#include <gtest/gtest.h>

#include <vector>

using platform::MenuItem;
using platform::WindowCommands;

namespace {

// An array of three items, the first its head, as the menu bar makes one.
struct ItemArray
{
    MenuItem head{QStringLiteral("Head")};
    MenuItem second{QStringLiteral("Second")};
    MenuItem third{QStringLiteral("Third")};
    ItemArray()
    {
        int index = 0;
        for (MenuItem *item : {&head, &second, &third}) {
            item->setArrayHead(&head);
            item->setIndex(index++);
        }
    }
};

} // namespace

TEST(WindowCommands, AnArrayBoundAtItsHeadTakesEachElementAndIsToldWhichWasChosen)
{
    ItemArray array;
    MenuItem plain(QStringLiteral("Plain"));
    MenuItem unbound(QStringLiteral("Unbound"));
    WindowCommands commands;
    std::vector<int> chosen;
    int plainRuns = 0;
    commands.bind(&array.head, [&chosen](MenuItem &item) { chosen.push_back(item.index()); });
    commands.bind(&plain, [&plainRuns] { ++plainRuns; });

    for (MenuItem *item : {&array.third, &array.head, &array.second, &plain}) {
        EXPECT_TRUE(commands.handles(item)) << item->text().toStdString();
        EXPECT_TRUE(commands.run(item)) << item->text().toStdString();
    }
    EXPECT_EQ(chosen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(plainRuns, 1);

    // Neither an unbound item nor none at all is carried out.
    EXPECT_FALSE(commands.handles(&unbound));
    EXPECT_FALSE(commands.run(&unbound));
    EXPECT_FALSE(commands.handles(nullptr));
    EXPECT_FALSE(commands.run(nullptr));
}

TEST(WindowCommands, AnItemThisMenuBarLacksBindsNothingAndASecondBindingReplacesTheFirst)
{
    MenuItem item(QStringLiteral("Item"));
    WindowCommands commands;
    int first = 0;
    int second = 0;
    commands.bind(nullptr, [&first] { ++first; });
    EXPECT_FALSE(commands.run(nullptr));
    commands.bind(&item, [&first] { ++first; });
    commands.bind(&item, [&second] { ++second; });
    EXPECT_TRUE(commands.run(&item));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}
