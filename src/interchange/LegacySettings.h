// The settings older versions kept in "STR " resources of the legacy
// preferences file, taken over into the settings the main window saves. Only
// reads; the legacy file stays as it is.
#pragma once

#include "interchange/ResourceFork.h"
#include "store/SettingsFile.h"

#include <QString>

namespace interchange {

inline const QString kLegacyPreferencesFileName = QStringLiteral("Tessaline Preferences");

// Sets `settings` from the fork's resources, each under its condition: the
// window's left and top only when given, its width only above 458 and its
// height above 200, the list width from 165 up, the update check only
// switched on and the delete confirmation only switched off. Values the fork
// lacks read as empty texts (colours black, numbers 0). The categories 8 to
// 10 and the options the fork does not hold are left alone.
void applyLegacySettings(const platform::ResourceFork &fork, store::SavedSettings &settings);

} // namespace interchange
