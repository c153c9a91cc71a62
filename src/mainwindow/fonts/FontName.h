// A Font menu item: constructing one installs it in the shared menu bar as
// the next element of the Font menu's family array (owned by the bar). The main
// window creates one for each installed font after the first.
#pragma once

#include "platform/Menus.h"

namespace mainwindow::fonts {

class FontName : public platform::MenuItem
{
public:
    FontName();
};

} // namespace mainwindow::fonts
