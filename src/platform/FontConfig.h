// The desktop's font configuration (fontconfig), which Qt finds fonts
// through.
#pragma once

#include <thread>

namespace platform {

// The first time Qt looks for a font it has the font configuration read:
// fontconfig parses its configuration files and maps its font caches, a few
// milliseconds on the thread that asks. Started on a thread of its own
// before the application object is made, that reading is done while the
// framework connects to the display, and Qt finds it done.
class FontConfigurationWarmUp
{
public:
    FontConfigurationWarmUp();
    // Waits for the reading to finish; called before this thread first asks
    // Qt for a font, so that all the reading did is this thread's to use.
    void wait();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp &) = delete;
    FontConfigurationWarmUp &operator=(const FontConfigurationWarmUp &) = delete;

private:
    std::thread m_thread;
};

} // namespace platform
