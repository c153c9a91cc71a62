#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {

// fontconfig sets up its configuration once per process, safely from any
// thread: should Qt ask while this is still reading, one of the two readings
// is kept and the other dropped.
FontConfigurationWarmUp::FontConfigurationWarmUp()
    : m_thread([] { FcInit(); })
{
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

QString matchedFontFamily(const QString &family)
{
    if (family.isEmpty() || !FcInit())
        return {};
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    if (!pattern)
        return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                       FcPatternDestroy);
    FcChar8 *matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(matched));
}

} // namespace platform
