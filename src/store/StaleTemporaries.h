// Leftovers of interrupted saves. Every file the program writes is first
// written to a temporary file beside it ("<name>.XXXXXX", six letters, as
// QSaveFile names them) and then renamed over it; a process killed between
// the two leaves the temporary behind. They are removed once per run, and
// only those that belong to our own files: the note body files and their Mac-code
// companions in the note folder, and the settings and note index files.
#pragma once

#include <QString>

namespace store {

// True for the name of a temporary file that a save of our own file `target`
// (a plain file name) leaves: target + "." + six ASCII letters.
bool isSaveTemporaryOf(const QString &name, const QString &target);

// Removes the stale temporaries of our files from the note folder and the
// Preferences folder; returns how many were removed. Run once per run, on
// the thread that saves and never during a save: a temporary that is being
// written looks just like a stale one. Nothing else depends on when it runs:
// every save writes a temporary of a fresh random name, so a leftover is
// never in a save's way, and no reader looks at these names.
int removeStaleTemporaryFiles();

} // namespace store
