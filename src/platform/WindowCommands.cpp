#include "platform/WindowCommands.h"

#include "platform/Menus.h"

namespace platform {

void WindowCommands::bind(MenuItem *item, std::function<void(MenuItem &chosen)> command)
{
    if (item && command)
        m_commands.insert(item, std::move(command));
}

void WindowCommands::bind(MenuItem *item, std::function<void()> command)
{
    if (command)
        bind(item, [command = std::move(command)](MenuItem &) { command(); });
}

const std::function<void(MenuItem &)> *WindowCommands::commandOf(const MenuItem *item) const
{
    if (!item)
        return nullptr;
    auto it = m_commands.constFind(item);
    if (it == m_commands.constEnd() && item->arrayHead())
        it = m_commands.constFind(item->arrayHead());
    return it == m_commands.constEnd() ? nullptr : &it.value();
}

bool WindowCommands::run(MenuItem *item) const
{
    const std::function<void(MenuItem &)> *found = commandOf(item);
    if (!found)
        return false;
    // A copy: the command may bind anew while it runs.
    const std::function<void(MenuItem &)> command = *found;
    command(*item);
    return true;
}

bool WindowCommands::handles(const MenuItem *item) const
{
    return commandOf(item) != nullptr;
}

} // namespace platform
