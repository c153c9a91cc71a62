// The program's own icon, for its windows (the task bar, Alt+Tab).
#pragma once

#include <QIcon>

namespace shell {

// The icon in the sizes a window's frame and the task switchers draw (16 to
// 64 pixels), built into the program. A size's picture is read when it is
// first asked for (the X window's frame asks for every size; an offscreen
// window for none), and read as PNG by name, so no image plugin is loaded to
// look at it.
QIcon programIcon();

} // namespace shell
