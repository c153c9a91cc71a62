#include "store/StaleTemporaries.h"

#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace store {

namespace {

// QSaveFile (through QTemporaryFile) appends "." and six random letters,
// A-Z and a-z, to the target's name.
constexpr int kSuffixLetters = 6;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNoteNumberName(QStringView s)
{
    if (s.isEmpty() || s.front() < u'1' || s.front() > u'9')
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Note body files are named by a number; where the volume takes no extended
// attributes their Mac codes live in a "._<number>" companion.
bool isNoteFolderTarget(QStringView name)
{
    if (name.startsWith(QLatin1StringView("._")))
        name = name.sliced(2);
    return isNoteNumberName(name);
}

// The target whose temporary `name` is, or an empty view.
QStringView targetOfTemporary(QStringView name)
{
    const qsizetype dot = name.size() - kSuffixLetters - 1;
    if (dot < 1 || name[dot] != u'.')
        return {};
    for (QChar c : name.sliced(dot + 1)) {
        if (!isAsciiLetter(c))
            return {};
    }
    return name.first(dot);
}

// Only regular files: a link or folder so named is not one of ours.
bool removeIfPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile() && QFile::remove(path);
}

} // namespace

bool isSaveTemporaryOf(const QString &name, const QString &target)
{
    const QStringView found = targetOfTemporary(name);
    return !found.isEmpty() && found == target;
}

int removeStaleTemporaryFiles()
{
    // The note folder holds a file per note: its names are read unsorted and
    // only those shaped like a temporary are looked at further, so start-up
    // does not sort and examine every note's file.
    const QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    int removed = 0;
    if (const QString folder = noteFolder(); !folder.isEmpty()) {
        for (QDirIterator it(folder, filter); it.hasNext();) {
            it.next();
            const QString name = it.fileName();
            const QStringView target = targetOfTemporary(name);
            if (!target.isEmpty() && isNoteFolderTarget(target) && removeIfPlainFile(folder + QLatin1Char('/') + name))
                ++removed;
        }
    }
    if (const QString folder = platform::preferencesFolder(); !folder.isEmpty()) {
        for (QDirIterator it(folder, filter); it.hasNext();) {
            it.next();
            const QString name = it.fileName();
            if ((isSaveTemporaryOf(name, kSettingsFileName) || isSaveTemporaryOf(name, kNoteIndexFileName))
                && removeIfPlainFile(folder + QLatin1Char('/') + name))
                ++removed;
        }
    }
    return removed;
}

} // namespace store
