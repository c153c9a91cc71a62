// A window's menu commands: each item, or each menu array by its first
// element, bound to the method that carries it out. The window answers the
// menu bar's dispatch and the menu-enabling pass from this one table, and
// each of its parts binds its own items where it is made.
#pragma once

#include <QHash>

#include <functional>

namespace platform {

class MenuItem;

class WindowCommands
{
public:
    // Binds `item` to `command`; bound to an array's first element, it takes
    // every element of the array, the chosen one passed along. A null item
    // (one this menu bar lacks) binds nothing; a second binding replaces the first.
    void bind(MenuItem *item, std::function<void(MenuItem &chosen)> command);
    void bind(MenuItem *item, std::function<void()> command);

    // Carries out `item`'s command; false when none is bound to it.
    bool run(MenuItem *item) const;
    // Whether run() carries out `item`.
    bool handles(const MenuItem *item) const;

private:
    const std::function<void(MenuItem &)> *commandOf(const MenuItem *item) const;

    QHash<const MenuItem *, std::function<void(MenuItem &)>> m_commands;
};

} // namespace platform
