/*
 * Looks sound names up through the installed function; empty text until one is installed.
 */
#include "platform/Sounds.h"

namespace platform {

namespace {
SoundSource g_source = nullptr;
}

void installSoundSource(SoundSource source)
{
    g_source = source;
}

QString soundPath(const QString &name)
{
    return g_source ? g_source(name) : QString();
}

} // namespace platform
