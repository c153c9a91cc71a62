// The window links of a run: each window above the main window opened by the
// code of its own folder. Start-up installs them; a test that shows the real
// windows from a main window installs them itself, linking this target alone
// rather than the whole shell.
#pragma once

namespace shell {

void installWindowLinks();

} // namespace shell
