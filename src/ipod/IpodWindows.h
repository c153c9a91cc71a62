// Opening the iPod transfer window, for the shell's window links.
#pragma once

namespace mainwindow::window {
class IpodView;
}

namespace ipod {

// The first use makes the window for `owner` and shows it over `owner`;
// later uses bring it to the front with the focus.
void openTransferWindow(mainwindow::window::IpodView &owner);

} // namespace ipod
