#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

// fontconfig sets up its configuration once per process, safely from any
// thread: should Qt ask while this is still reading, one of the two readings
// is kept and the other dropped.
FontConfigurationWarmUp::FontConfigurationWarmUp()
{
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration when it first needs it.
    }
}

void FontConfigurationWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

FontConfigurationWarmUp::~FontConfigurationWarmUp()
{
    wait();
}

} // namespace platform
