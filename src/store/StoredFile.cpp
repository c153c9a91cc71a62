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

namespace {

// Where writeStoredFile() writes `path`: the end of a link there, when that
// is a regular file (or nothing yet) outside the note folder; else `path`
// itself.
QString storedFileTarget(const QString &path)
{
    if (!isSymLink(path))
        return path;
    const QString target = endOfLinks(path);
    if (!target.isEmpty()) {
        const QFileInfo end(target);
        // Resolved through any linked folder on the way: a file reached so
        // may still lie in the note folder.
        const QString folder = QFileInfo(end.absolutePath()).canonicalFilePath();
        const QString resolved = folder + QLatin1Char('/') + end.fileName();
        const bool replaceable = end.isFile() || (!end.exists() && !end.isSymLink());
        if (!folder.isEmpty() && replaceable && !liesInNoteFolder(resolved))
            return resolved;
    }
    return path;
}

const QString kOtherVersion = QStringLiteral(".other-version");

// keepOtherVersion() for the file at `path`, its copies named after `named`
// (`path` itself, or a link to it).
OtherVersionKept keepOtherVersionAs(const QString &path, const KnownVersion &known, platform::Links links,
                                    const QString &named)
{
    OtherVersionKept kept;
    // Gone, or still the file as known. Anything but a file in its place (a
    // folder) is no version of it: a write fails on it, as it would anyway.
    const std::optional<platform::FileIdentity> now = platform::fileIdentity(path, links);
    if (!now || (known.file && platform::sameVersion(*now, *known.file)) || !QFileInfo(path).isFile())
        return kept;
    platform::FileIdentity read;
    const StoredFileRead file = platform::readRegularFile(path, read, links);
    if (file.ok() && file.bytes == known.bytes)
        return kept; // touched, not changed
    // A name of its own: an earlier kept version is not replaced.
    kept.safe = file.ok() ? platform::writeKeptCopy(named, kOtherVersion, file.bytes, &kept.path)
                          : platform::moveToFreeKeptName(path, named, kOtherVersion, &kept.path);
    // The file the bytes were read from: a change made since is another
    // version again, kept in its turn.
    if (kept.safe && file.ok())
        kept.left = KnownVersion{file.bytes, read};
    return kept;
}

// What becomes of the item an exchange took out of the place of a file this
// run knew as `known`: the version known, or one holding its bytes, or no
// version of the file at all (a link written past, anything but a regular
// file), goes; another program's version is kept beside `named`, moved
// there when it is a regular file in the same folder (`besideNamed`), else
// copied there. `keptAs` gets where.
platform::Displaced settleOtherVersion(const QString &displaced, const KnownVersion &known, platform::Links links,
                                       const QString &named, bool besideNamed, QString *keptAs)
{
    const std::optional<platform::FileIdentity> now = platform::fileIdentity(displaced, links);
    const QFileInfo info(displaced);
    if (!now || !info.isFile() || (known.file && platform::sameVersion(*now, *known.file)))
        return platform::Displaced::Remove;
    // Read back only when it may hold the known bytes.
    std::optional<StoredFileRead> file;
    if (now->size == known.bytes.size()) {
        file = readStoredFile(displaced, links);
        if (file->ok() && file->bytes == known.bytes)
            return platform::Displaced::Remove; // touched, not changed
    }
    if (besideNamed && !info.isSymLink()) {
        return platform::moveToFreeKeptName(displaced, named, kOtherVersion, keptAs) ? platform::Displaced::Gone
                                                                                      : platform::Displaced::PutBack;
    }
    if (!file)
        file = readStoredFile(displaced, links);
    return file->ok() && platform::writeKeptCopy(named, kOtherVersion, file->bytes, keptAs)
               ? platform::Displaced::Remove
               : platform::Displaced::PutBack;
}

} // namespace

OtherVersionKept keepOtherVersion(const QString &path, const KnownVersion &known, platform::Links links)
{
    return keepOtherVersionAs(path, known, links, path);
}

StoredWrite write(const QString &path, const QByteArray &bytes, const std::optional<KnownVersion> &known,
                  platform::Links links, QString *error)
{
    StoredWrite done;
    done.known = known;
    const QString target = links == platform::Links::Follow ? storedFileTarget(path) : path;
    const auto folderOf = [](const QString &file) {
        return QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    };
    const bool besideNamed = target == path || folderOf(target) == folderOf(path);
    platform::Exchange exchange;
    if (known) {
        exchange.cameOut = [&](const QString &displaced) {
            return settleOtherVersion(displaced, *known, links, path, besideNamed, &done.otherVersion);
        };
        // The file system cannot exchange: what is in the file's place is
        // looked at now, once the new file is written, and again after each
        // version kept, until the last look finds nothing new.
        exchange.beforeRename = [&] {
            KnownVersion expected = *known;
            for (int look = 0; look < 8; ++look) {
                const OtherVersionKept kept = keepOtherVersionAs(target, expected, links, path);
                if (!kept.safe)
                    return false;
                if (kept.path.isEmpty())
                    return true;
                if (done.otherVersion.isEmpty())
                    done.otherVersion = kept.path;
                // One moved aside left nothing in the file's place.
                expected = kept.left.value_or(KnownVersion());
                done.known = expected;
            }
            return false;
        };
    }
    platform::FileIdentity written;
    if (!platform::exchangeFileAtomically(target, bytes, exchange, &written, error))
        return done;
    done.written = true;
    done.known = KnownVersion{bytes, written};
    return done;
}

bool writeStoredFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return platform::replaceFileAtomically(storedFileTarget(path), bytes, error);
}

} // namespace store
