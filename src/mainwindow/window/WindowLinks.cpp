/*
 * Keeps the installed links in one file-local pointer: windowLinks() reads it, and
 * installWindowLinks() swaps it.
 */
#include "mainwindow/window/WindowLinks.h"

#include <QtGlobal>

namespace mainwindow::window {

namespace {
WindowLinks *installed = nullptr;
} // namespace

WindowLinks &windowLinks()
{
    if (!installed)
        qFatal("The windows above the main window were asked for before the application installed their links.");
    return *installed;
}

WindowLinks *installWindowLinks(WindowLinks *links)
{
    // Returning the previous links lets a caller put them back later.
    WindowLinks *before = installed;
    installed = links;
    return before;
}

} // namespace mainwindow::window
