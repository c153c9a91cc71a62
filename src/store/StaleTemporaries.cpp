#include "store/StaleTemporaries.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"

#include <QFile>

#include <cstring>

#include <dirent.h>

namespace store {

namespace {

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
    const QByteArray latin1 = name.toLatin1();
    const qsizetype target = platform::temporaryTargetLength(latin1.constData(), size_t(latin1.size()));
    return target < 1 ? QStringView() : name.first(target);
}

} // namespace

bool isSaveTemporaryOf(const QString &name, const QString &target)
{
    const QStringView found = targetOfTemporary(name);
    return !found.isEmpty() && found == target;
}

namespace {

// Calls `visit` with the name of every item in `folder` that may be a
// temporary. The note folder holds a file per note: its names are read
// unsorted, straight from the folder, and only those shaped like a
// temporary are decoded and looked at further.
template <class Visit>
void forEachPossibleTemporary(const QString &folder, Visit visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (platform::temporaryTargetLength(entry->d_name, std::strlen(entry->d_name)) > 0)
            visit(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
}

} // namespace

int removeStaleTemporaryFiles()
{
    int removed = 0;
    if (const QString folder = noteFolder(); !folder.isEmpty()) {
        forEachPossibleTemporary(folder, [&](const QString &name) {
            const QStringView target = targetOfTemporary(name);
            if (!target.isEmpty() && isNoteFolderTarget(target) && platform::removeLeftTemporary(folder + QLatin1Char('/') + name))
                ++removed;
        });
    }
    if (const QString folder = platform::preferencesFolder(); !folder.isEmpty()) {
        forEachPossibleTemporary(folder, [&](const QString &name) {
            if ((isSaveTemporaryOf(name, kSettingsFileName) || isSaveTemporaryOf(name, kNoteIndexFileName))
                && platform::removeLeftTemporary(folder + QLatin1Char('/') + name))
                ++removed;
        });
    }
    return removed;
}

} // namespace store
