#include "mainwindow/fonts/FontName.h"

namespace mainwindow::fonts {

FontName::FontName()
{
    setName(QStringLiteral("FontName"));
    setAutoEnable(true);
    setIndex(0);
    setText(QStringLiteral("FontName"));
    setKeyboardShortcut(QString());
    // The bar gives the item the next free index of the array.
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    bar->install(bar->items().fontName, this);
}

} // namespace mainwindow::fonts
