// The program's sounds by name, as the windows reach them without knowing
// where they come from: the application installs the function that finds a
// sound file (by the name of its accessor, such as "alarmclock") at start-up.
#pragma once

#include <QString>

namespace platform {

using SoundSource = QString (*)(const QString &name);
void installSoundSource(SoundSource source);

// The path of the named sound file; empty when it cannot be had or no source
// is installed.
QString soundPath(const QString &name);

} // namespace platform
