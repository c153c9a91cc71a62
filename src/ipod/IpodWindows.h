// Opening the iPod transfer window, for the shell's window links.
#pragma once

class doc;

namespace ipod {

// The first use makes the window and shows it over `owner`; later uses bring
// it to the front with the focus.
void openTransferWindow(doc &owner);

} // namespace ipod
