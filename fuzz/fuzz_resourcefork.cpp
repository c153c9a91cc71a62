// Resource forks from other machines, raw or inside an AppleDouble
// companion: the map reader must stay inside the bytes, and the readers of
// older versions' notes and settings must cope with whatever it returns.
#include "interchange/LegacyNotes.h"
#include "interchange/LegacySettings.h"
#include "interchange/ResourceFork.h"
#include "platform/MacFileInfo.h"

#include <cstdint>
#include <cstdlib>

namespace {

void exercise(const platform::ResourceFork &fork)
{
    const int count = fork.count("STR ");
    if (count < 0 || count > 65536)
        std::abort();
    for (int id = -2; id < 8; ++id)
        (void)fork.resource("STR ", id);
    (void)fork.resource("styl", 128);
    (void)interchange::readLegacySavedNotes(fork, QStringLiteral("today"));
    (void)interchange::readLegacyNotesFile(fork, QStringLiteral("today"));
    store::SavedSettings settings;
    interchange::applyLegacySettings(fork, settings);
    if (settings.listBoxWidth < 165)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto fork = platform::ResourceFork::parse(bytes))
        exercise(*fork);
    if (const auto entries = platform::parseAppleDouble(bytes))
        if (const auto fork = platform::ResourceFork::parse(entries->value(platform::kAppleDoubleResourceFork)))
            exercise(*fork);
    return 0;
}
