// Menu items by name, for tests: the program reaches its items through the
// bar's typed members; a test names them as a user or a script would. Case
// is ignored in every name.
#pragma once

#include <QString>

namespace platform {
class MenuBarModel;
class MenuItem;
} // namespace platform

namespace testenv {

// The first item of that name (and index, for an array element) anywhere
// below the bar, hidden or not, in menu order; nullptr when none bears it.
// A waiting fill of the items runs only when it is that name's array.
platform::MenuItem *menuItem(const platform::MenuBarModel *bar, const QString &name);
platform::MenuItem *menuItem(const platform::MenuBarModel *bar, const QString &name, int index);

// The direct child of that name; parent nullptr means the bar.
platform::MenuItem *childMenuItem(const platform::MenuBarModel *bar, platform::MenuItem *parent, const QString &name);

// Runs the item of that name (and index, for an array element) as a click
// does; false when there is no such enabled command item or nothing took it.
bool chooseMenuItem(platform::MenuBarModel *bar, const QString &name, int index = -1);

} // namespace testenv
