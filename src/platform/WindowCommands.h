// A window's commands: each menu item, or each menu array by its first
// element, bound to the method that carries it out, with what the item shows
// (enabled, checked) as that part says; and each toolbar button, running a
// menu item's command or one of its own. The window answers the menu bar's
// dispatch, its toolbar and the menu-enabling pass from this one table, and
// each of its parts binds its own items where it is made.
#pragma once

#include <QHash>
#include <QSet>

#include <functional>

class QAction;

namespace platform {

class MenuItem;

class WindowCommands
{
public:
    // What a bound item shows at the menu-enabling pass: enabled as
    // `enabled` says (left to the menu bar without one), checked as `checked`
    // says (left alone without one).
    struct Shows
    {
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    // Binds `item` to `command`; bound to an array's first element, it takes
    // every element of the array, the chosen one passed along. Each item is
    // bound once, and to an item the menu bar has: a second binding, or none
    // to bind, is a programming error (it stops a debug build, and is
    // otherwise reported and ignored).
    void bind(MenuItem *item, std::function<void(MenuItem &chosen)> command, Shows shows = {});
    void bind(MenuItem *item, std::function<void()> command, Shows shows = {});
    // Drops `item`'s binding, when it has one: the part that bound it goes
    // before the window, and the item carries out nothing from then on.
    void unbind(const MenuItem *item) { m_commands.remove(item); }
    // A toolbar button's command of its own, which no menu item carries.
    void bind(QAction *button, std::function<void()> command);
    // A toolbar button that carries out `item`'s command.
    void bindButton(QAction *button, MenuItem *item);

    // Carries out `item`'s command; false when none is bound to it.
    bool run(MenuItem *item) const;
    // Whether run() carries out `item`.
    bool handles(const MenuItem *item) const;
    // The menu-enabling pass's part: each bound item shows what its part says.
    void showStates() const;

private:
    struct Command
    {
        std::function<void(MenuItem &)> run;
        Shows shows;
    };
    const Command *commandOf(const MenuItem *item) const;
    // Whether `action`, `bound` already or not, may be bound now; reports
    // the programming error when not.
    bool bindable(const QAction *action, bool bound, const char *what) const;
    void connectButton(QAction *button, std::function<void()> command);

    QHash<const MenuItem *, Command> m_commands;
    QSet<const QAction *> m_buttons; // the toolbar buttons bound
};

} // namespace platform
