#include "support/MenuLookup.h"

#include "platform/Menus.h"

#include <functional>

namespace testenv {

namespace {

using platform::MenuBarModel;
using platform::MenuItem;

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Each item, then the items of its menu, as they stand: walking the bar
// leaves a waiting fill waiting.
MenuItem *firstItem(const MenuBarModel *bar, const std::function<bool(const MenuItem *)> &match,
                    MenuItem *parent = nullptr)
{
    for (MenuItem *m : bar->childrenNow(parent)) {
        if (match(m))
            return m;
        if (MenuItem *hit = firstItem(bar, match, m))
            return hit;
    }
    return nullptr;
}

// The items of the array of that name are made before they are looked for.
void fillIfNamed(const MenuBarModel *bar, const QString &name)
{
    if (MenuItem *head = bar->deferredHead(); head && sameName(head->name(), name))
        bar->elements(head);
}

} // namespace

MenuItem *menuItem(const MenuBarModel *bar, const QString &name)
{
    fillIfNamed(bar, name);
    return firstItem(bar, [&](const MenuItem *m) { return sameName(m->name(), name); });
}

MenuItem *menuItem(const MenuBarModel *bar, const QString &name, int index)
{
    fillIfNamed(bar, name);
    return firstItem(bar, [&](const MenuItem *m) { return m->index() == index && sameName(m->name(), name); });
}

MenuItem *childMenuItem(const MenuBarModel *bar, MenuItem *parent, const QString &name)
{
    for (MenuItem *m : bar->children(parent))
        if (sameName(m->name(), name))
            return m;
    return nullptr;
}

bool chooseMenuItem(MenuBarModel *bar, const QString &name, int index)
{
    return bar->choose(index < 0 ? menuItem(bar, name) : menuItem(bar, name, index));
}

} // namespace testenv
