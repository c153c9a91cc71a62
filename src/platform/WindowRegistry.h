// Windows that sit above the main window in the build (preferences, the iPod
// window, the update sheets, the editing windows) are opened by the main
// window through their class names: the shell registers each class's opener
// at start-up, and the main window asks for it by name without knowing the
// class. A name without an opener does nothing.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// What opening a window class does; `parent` is the window asking (for a
// sheet, the window it is attached to), and may be null.
using WindowOpener = std::function<void(QWidget *parent)>;

// Registers (or, with an empty opener, removes) the opener of a window class.
// Class names compare without case.
void registerWindowOpener(const QString &className, WindowOpener opener);
// Runs the opener of `className`; false when none is registered.
bool openWindow(const QString &className, QWidget *parent = nullptr);
// True when an opener of `className` is registered.
bool hasWindowOpener(const QString &className);

} // namespace platform
