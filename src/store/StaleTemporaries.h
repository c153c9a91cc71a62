// Leftovers of interrupted saves. Every file the program keeps is first
// written to a temporary file beside it, named with the program's own mark
// ("<name>.~tessaline-" and eight letters, platform::kTemporaryMark), and
// then renamed over it; a process killed between the two leaves the
// temporary behind. They are removed once per run, and only those that
// belong to our own files: the note body files and their Mac-code companions
// in the note folder, and the settings and note index files. A file of any
// other name is left alone: a copy a person kept beside a note ("2.backup")
// is theirs. So are the leftovers of older versions, which named their
// temporaries "<name>." and six letters, as a person may name a file.
#pragma once

#include <QString>

namespace store {

// True for the name of a temporary file that a save of our own file `target`
// (a plain file name) leaves: target + platform::kTemporaryMark + letters.
bool isSaveTemporaryOf(const QString &name, const QString &target);

// Removes the stale temporaries of our files from the note folder and the
// Preferences folder; returns how many were removed. A temporary that a
// write of this run is using looks just like a stale one, so only names no
// such write holds are taken (platform::removeLeftTemporary): the sweep may
// run on any thread, while saves go on beside it. A stale one that cannot be
// removed now (its folder read-only) goes with the next save that succeeds.
// Every save writes a temporary of a fresh random name, so a leftover is
// never in a save's way, and no reader looks at these names.
int removeStaleTemporaryFiles();

} // namespace store
