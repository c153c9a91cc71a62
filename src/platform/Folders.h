// The special folders the program uses, mapped onto the Linux desktop:
// Preferences is the user's config folder, Temporary a private per-user
// folder, Trash the freedesktop Trash, and Resources the folder of our own
// pictures and sound beside the program.
#pragma once

#include <QString>

namespace platform {

// ~/.config (or $XDG_CONFIG_HOME), created when missing.
QString preferencesFolder();

// The private per-user runtime folder: $XDG_RUNTIME_DIR when set and safe,
// else "tessaline-runtime" with mode 0700 in the user's cache folder (never a
// predictable name in a shared folder, which another user could make
// first). A $XDG_RUNTIME_DIR whose path leaves no room for a socket named by
// instanceName() is passed over too. Empty when no safe folder can be had:
// a folder that is a symbolic link, owned by another user or open to others
// is refused.
QString temporaryFolder();
// The same; when there is none, `refusal` says why, as a sentence naming the
// folder refused (a link, open to others, another user's, not a folder, or
// one that could not be made).
QString temporaryFolder(QString *refusal);

// The longest path a local socket can have (the system's limit).
inline constexpr qsizetype kLongestSocketPath = 107;
// The length of instanceName()'s names.
inline constexpr qsizetype kInstanceNameLength = 26;

// The name this copy of the program gives what it keeps in the temporary
// folder (its lock, its socket, its undo folder): "tessaline-" and 16 hex
// digits drawn from the config folder's real path. Copies kept apart by
// their config folders never meet there; two starts on one config folder
// always do.
QString instanceName(const QString &configFolder);
// The same for preferencesFolder().
QString instanceName();

// Moves a file or folder to the user's Trash. False when it could not.
bool moveToTrash(const QString &path);

// The application's resources folder: "resources" beside the executable, else
// ../share/tessaline/resources. Empty when there is none.
QString resourcesFolder();
// Points resourcesFolder() somewhere else (an empty text restores the search).
void setResourcesFolderForTesting(const QString &path);

} // namespace platform
