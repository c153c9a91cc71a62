// The desktop's font configuration (fontconfig), which Qt finds fonts
// through, asked directly where going through Qt costs more.
#pragma once

#include <QString>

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

// The family the font configuration gives for `family` (a generic name such
// as "Sans Serif" or a family that is not installed), as Qt would draw it;
// empty when it gives none. Asking Qt (QFontInfo) loads a whole font to learn
// the same name.
QString matchedFontFamily(const QString &family);

} // namespace platform
