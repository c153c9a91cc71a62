// Per-process test environment: a private temporary home with its own XDG
// folders, so no test ever reads or writes the real user's files.
#pragma once

#include <QString>
#include <QStringList>

namespace testenv {

// Builds the environment from a clean list rather than the host's (no
// display, no session bus, no desktop or Qt settings of the host's; a fixed
// locale and time zone), creates the temporary home and points HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR into
// it, and the font configuration at the known fonts below. Called once by
// the test main, before the application object exists.
void setUp();

// The font families installed for the tests, in Qt's order.
QStringList knownFontFamilies();

// The temporary home folder of this test process.
QString home();

// Writes bytes to a file (creating parent folders); fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// The source tree, for fixtures kept in the repository.
QString sourceDir();

// Where the program keeps its files in the temporary home; none of these
// creates anything.
QString prefsPath(const QString &name); // a file in the preferences folder
QString notesFolder();
QString notePath(const QString &name); // a file in the notes folder
QString trashFolder();                 // the Trash's "files" folder

} // namespace testenv
