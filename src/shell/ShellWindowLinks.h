// The window links of a run: each window above the main window opened by the
// code of its own folder. Start-up installs them with the other shared parts.
#pragma once

namespace shell {

void installWindowLinks();

} // namespace shell
