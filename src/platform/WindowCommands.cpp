/*
 * Keeps one table from menu items to their commands and shown states, plus the set of toolbar
 * buttons already connected. Every binding first passes bindable, which reports and asserts on a
 * null target or a second binding. run and handles look an item up directly or, failing that, by
 * its array head. showStates walks the whole table to set each bound item's enabled and checked
 * state.
 */
#include "platform/WindowCommands.h"

#include "platform/Menus.h"

#include <QAction>
#include <QtGlobal>

namespace platform {

bool WindowCommands::bindable(const QAction *action, bool bound, const char *what) const
{
    const char *fault = nullptr;
    if (!action)
        fault = "there is no such item in this menu bar or toolbar";
    else if (bound)
        fault = "it is bound already";
    if (!fault)
        return true;
    qCritical("A window command could not be bound to %s \"%s\": %s.", what,
              action ? qPrintable(action->text()) : "(none)", fault);
    // Only a debug build stops here; otherwise the report above and the false return are all that
    // happen.
    Q_ASSERT_X(false, "WindowCommands::bind", fault);
    return false;
}

void WindowCommands::bind(MenuItem *item, std::function<void(MenuItem &chosen)> command, Shows shows)
{
    if (!bindable(item, m_commands.contains(item), "the item"))
        return;
    // The Shows is stored beside the command so that showStates can ask it later.
    m_commands.insert(item, Command{std::move(command), std::move(shows)});
}

void WindowCommands::bind(MenuItem *item, std::function<void()> command, Shows shows)
{
    // Wrapped into the chosen-item form so that one table serves both overloads; the chosen item
    // is dropped.
    bind(item, [command = std::move(command)](MenuItem &) { command(); }, std::move(shows));
}

void WindowCommands::bind(QAction *button, std::function<void()> command)
{
    if (bindable(button, m_buttons.contains(button), "the button"))
        connectButton(button, std::move(command));
}

void WindowCommands::bindButton(QAction *button, MenuItem *item)
{
    if (!item) {
        // A missing item goes through the same report as a missing button, with its text shown as
        // "(none)".
        bindable(nullptr, false, "the button's item");
        return;
    }
    // The lambda keeps only the item pointer, so a press runs whatever command is bound to the
    // item at that moment, and nothing once it is unbound.
    if (bindable(button, m_buttons.contains(button), "the button"))
        connectButton(button, [this, item] { run(item); });
}

void WindowCommands::connectButton(QAction *button, std::function<void()> command)
{
    m_buttons.insert(button);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(button, &QAction::triggered, button, std::move(command));
}

const WindowCommands::Command *WindowCommands::commandOf(const MenuItem *item) const
{
    if (!item)
        return nullptr;
    auto it = m_commands.constFind(item);
    // An array element with no binding of its own falls back to its array head's command.
    if (it == m_commands.constEnd() && item->arrayHead())
        it = m_commands.constFind(item->arrayHead());
    return it == m_commands.constEnd() ? nullptr : &it.value();
}

bool WindowCommands::run(MenuItem *item) const
{
    const Command *found = commandOf(item);
    if (!found)
        return false;
    // A copy: the command may bind other items while it runs.
    const std::function<void(MenuItem &)> command = found->run;
    // The chosen element, not the array head, is what the command receives.
    command(*item);
    return true;
}

bool WindowCommands::handles(const MenuItem *item) const
{
    return commandOf(item) != nullptr;
}

void WindowCommands::showStates() const
{
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        // Keys are stored as const pointers, so setting the state needs the const dropped.
        auto *item = const_cast<MenuItem *>(it.key());
        // Without an enabled function the item's enabled state is not touched here, and likewise
        // for checked.
        if (it->shows.enabled)
            item->setEnabled(it->shows.enabled());
        if (it->shows.checked)
            item->setChecked(it->shows.checked());
    }
}

} // namespace platform
