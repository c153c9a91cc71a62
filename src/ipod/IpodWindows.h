// Registers the iPod transfer window's opener under its class name, so the
// main window can open it without knowing the class.
#pragma once

namespace ipod {

void registerIpodWindows();

} // namespace ipod
