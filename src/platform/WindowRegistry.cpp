/*
 * Keeps one process-wide table of window openers keyed by the lower-cased class name, so "Prefs"
 * and "prefs" name the same entry. Registering an empty opener erases the entry, and every lookup
 * lowers the name the same way.
 */
#include "platform/WindowRegistry.h"

#include <QHash>

namespace platform {

namespace {
QHash<QString, WindowOpener> &openers()
{
    // A function-local static is built on first use, so a registration made during start-up finds
    // the table ready.
    static QHash<QString, WindowOpener> table;
    return table;
}
} // namespace

void registerWindowOpener(const QString &className, WindowOpener opener)
{
    if (opener)
        openers().insert(className.toLower(), std::move(opener));
    else
        openers().remove(className.toLower());
}

bool openWindow(const QString &className, QWidget *parent)
{
    const auto it = openers().constFind(className.toLower());
    if (it == openers().constEnd())
        return false;
    const WindowOpener opener = it.value(); // the opener may register others
    opener(parent);
    return true;
}

bool hasWindowOpener(const QString &className)
{
    return openers().contains(className.toLower());
}

} // namespace platform
