#include "platform/Menus.h"
#include "platform/WindowCommands.h"

#include <QAction>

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

// Binding an item or a button twice, or binding none, is a programming
// error: it stops a debug build; otherwise it is reported, and the first
// binding stays the only one.
TEST(WindowCommands, BindingTwiceOrBindingNothingIsAProgrammingError)
{
    MenuItem item(QStringLiteral("Item"));
    QAction button(QStringLiteral("Button"));
    WindowCommands commands;
    int first = 0;
    int second = 0;
    commands.bind(&item, [&first] { ++first; });
    commands.bind(&button, [&first] { ++first; });
    EXPECT_DEBUG_DEATH(commands.bind(&item, [&second] { ++second; }), "bound already");
    EXPECT_DEBUG_DEATH(commands.bindButton(&button, &item), "bound already");
    EXPECT_DEBUG_DEATH(commands.bind(static_cast<MenuItem *>(nullptr), [&second] { ++second; }), "no such item");
    EXPECT_DEBUG_DEATH(commands.bindButton(&button, nullptr), "no such item");
    EXPECT_TRUE(commands.run(&item));
    button.trigger();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(commands.run(nullptr));
}

// A button runs its item's command from the same table; the pass shows each
// item as its part says, and leaves what no part says to the menu bar.
TEST(WindowCommands, AButtonRunsItsItemsCommandAndThePassShowsWhatThePartsSay)
{
    MenuItem said(QStringLiteral("Said"));
    MenuItem unsaid(QStringLiteral("Unsaid"));
    QAction button(QStringLiteral("Button"));
    WindowCommands commands;
    int runs = 0;
    bool enabled = false;
    bool checked = true;
    commands.bind(&said, [&runs] { ++runs; }, {[&enabled] { return enabled; }, [&checked] { return checked; }});
    commands.bind(&unsaid, [] {});
    commands.bindButton(&button, &said);
    button.trigger();
    EXPECT_EQ(runs, 1);

    unsaid.setEnabled(false);
    unsaid.setCheckable(true);
    unsaid.setChecked(true);
    said.setCheckable(true);
    commands.showStates();
    EXPECT_FALSE(said.isEnabled());
    EXPECT_TRUE(said.isChecked());
    enabled = true;
    checked = false;
    commands.showStates();
    EXPECT_TRUE(said.isEnabled());
    EXPECT_FALSE(said.isChecked());
    EXPECT_FALSE(unsaid.isEnabled());
    EXPECT_TRUE(unsaid.isChecked());
}
