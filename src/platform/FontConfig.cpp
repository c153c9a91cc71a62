#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// fontconfig sets up its configuration once per process, safely from any
// thread: should Qt ask while this is still reading, one of the two readings
// is kept and the other dropped.
FontConfigurationWarmUp::FontConfigurationWarmUp()
    : m_reading([] { FcInit(); })
{
}

void FontConfigurationWarmUp::wait()
{
    m_reading.finish();
}

} // namespace platform
