// The parts of the application that the windows below the shell use without
// knowing the shell: the shared menu bar (built by Menu() on first use), the
// program's pictures by name, and the links to the windows above the main
// window. Start-up installs them before anything else; a test that opens a
// window without start-up installs them itself.
#pragma once

namespace shell {

void installSharedParts();

} // namespace shell
