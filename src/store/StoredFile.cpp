#include "store/StoredFile.h"

#include "store/NoteBody.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

namespace {

// The note folder as the file system names it (links resolved); empty when
// there is none.
QString canonicalNoteFolder()
{
    const QString folder = noteFolder();
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

// Whether the resolved path `canonical` lies inside the note folder.
bool liesInNoteFolder(const QString &canonical)
{
    const QString folder = canonicalNoteFolder();
    return !folder.isEmpty() && !canonical.isEmpty()
           && (canonical == folder || canonical.startsWith(folder + QLatin1Char('/')));
}

// Where a chain of symbolic links starting at `path` ends, whether or not
// anything is there; empty for a loop or a chain too long to follow.
QString endOfLinks(const QString &path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at;
        at = QDir::cleanPath(info.symLinkTarget());
    }
    return {};
}

bool isSymLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

bool isInNoteFolder(const QString &path)
{
    const QString folder = canonicalNoteFolder();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && parent == folder;
}

namespace {

// What the link at `path` in the note folder points to, when that is copied
// aside before the link is replaced: only a note's own kind of content, a
// regular file that lies in the note folder too. Empty otherwise: what the
// link reaches elsewhere stays there.
QString linkedNoteFileToCopy(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!liesInNoteFolder(target) || !QFileInfo(target).isFile())
        return {};
    return target;
}

} // namespace

bool keepLinkedNoteFileAside(const QString &path, QString *keptAs)
{
    if (!QFileInfo(path).isSymLink())
        return true;
    const QString target = linkedNoteFileToCopy(path);
    if (target.isEmpty())
        return true;
    const StoredFileRead file = platform::readRegularFile(target, platform::Links::Refuse);
    if (!file.ok())
        return true;
    return platform::writeKeptCopy(path, QStringLiteral(".damaged"), file.bytes, keptAs);
}

bool keepsDamagedCopy(const QString &path)
{
    return !(isSymLink(path) && isInNoteFolder(path) && linkedNoteFileToCopy(path).isEmpty());
}

bool keepDamagedFile(const QString &path, QString *keptAs)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() && isInNoteFolder(path))
        return keepLinkedNoteFileAside(path, keptAs);
    if (info.isDir())
        return false;
    if (info.isFile() && info.size() <= storedFileSizeLimit())
        return platform::keepDamagedCopy(path, keptAs);
    // Copying would block on a FIFO, read a device forever or write out a
    // huge file: move the item itself aside instead.
    return platform::moveToFreeKeptName(path, path, QStringLiteral(".damaged"), keptAs);
}

OtherVersionKept keepOtherVersion(const QString &path, const KnownVersion &known, platform::Links links)
{
    OtherVersionKept kept;
    // Gone, or still the file as known. Anything but a file in its place (a
    // folder) is no version of it: a write fails on it, as it would anyway.
    const std::optional<platform::FileIdentity> now = platform::fileIdentity(path, links);
    if (!now || now == known.file || !QFileInfo(path).isFile())
        return kept;
    const StoredFileRead file = readStoredFile(path, links);
    if (file.ok() && file.bytes == known.bytes)
        return kept; // touched, not changed
    // A name of its own: an earlier kept version is not replaced.
    QString aside = path + QStringLiteral(".other-version");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        if (n > 1000) {
            kept.safe = false;
            return kept;
        }
        aside = path + QStringLiteral(".other-version-") + QString::number(n);
    }
    kept.safe = file.ok() ? platform::replaceFileAtomically(aside, file.bytes) : QFile::rename(path, aside);
    if (!kept.safe)
        return kept;
    kept.path = aside;
    // The file as looked at before the read: a change made since is another
    // version again, kept in its turn.
    if (file.ok())
        kept.left = KnownVersion{file.bytes, now};
    return kept;
}

bool writeStoredFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!isSymLink(path))
        return platform::replaceFileAtomically(path, bytes, error);
    const QString target = endOfLinks(path);
    if (!target.isEmpty()) {
        const QFileInfo end(target);
        // Resolved through any linked folder on the way: a file reached so
        // may still lie in the note folder.
        const QString folder = QFileInfo(end.absolutePath()).canonicalFilePath();
        const QString resolved = folder + QLatin1Char('/') + end.fileName();
        const bool replaceable = end.isFile() || (!end.exists() && !end.isSymLink());
        if (!folder.isEmpty() && replaceable && !liesInNoteFolder(resolved))
            return platform::replaceFileAtomically(resolved, bytes, error);
    }
    return platform::replaceFileAtomically(path, bytes, error);
}

} // namespace store
