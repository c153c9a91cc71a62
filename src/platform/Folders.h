// The special folders the program uses, mapped onto the Linux desktop:
// Preferences is the user's config folder, Temporary a private per-user
// folder, Trash the freedesktop Trash, and Resources the folder of our own
// pictures and sound beside the program.
#pragma once

#include <QString>

namespace platform {

// ~/.config (or $XDG_CONFIG_HOME), created when missing.
QString preferencesFolder();

// $XDG_RUNTIME_DIR when set and safe, else <system temp>/tessaline-<uid> with
// mode 0700. Empty when no safe folder can be had: a folder that is a
// symbolic link, owned by another user or open to others is refused.
QString temporaryFolder();

// Moves a file or folder to the user's Trash. False when it could not.
bool moveToTrash(const QString &path);

// The application's resources folder: "resources" beside the executable, else
// ../share/tessaline/resources. Empty when there is none.
QString resourcesFolder();
// Points resourcesFolder() somewhere else (an empty text restores the search).
void setResourcesFolderForTesting(const QString &path);

} // namespace platform
