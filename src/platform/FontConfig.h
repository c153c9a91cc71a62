// The desktop's font configuration (fontconfig), which Qt finds fonts
// through.
#pragma once

#include "platform/AheadThread.h"

namespace platform {

// The first time Qt looks for a font it has the font configuration read:
// fontconfig parses its configuration files and maps its font caches, a few
// milliseconds on the thread that asks. Started ahead (platform::AheadWork)
// before the application object is made, that reading is done while the
// framework connects to the display, and Qt finds it done.
class FontConfigurationWarmUp
{
public:
    FontConfigurationWarmUp();
    // Waits for the reading to finish (or reads here, when it has not begun);
    // called before this thread first asks Qt for a font, so that all the
    // reading did is this thread's to use.
    void wait();
    FontConfigurationWarmUp(const FontConfigurationWarmUp &) = delete;
    FontConfigurationWarmUp &operator=(const FontConfigurationWarmUp &) = delete;

private:
    platform::AheadWork m_reading;
};

} // namespace platform
