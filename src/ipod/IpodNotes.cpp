/*
 * Reads and writes note files in the iPod's Notes folder. notesFolder finds or creates the folder.
 * listNoteFiles lists files typed "text" at its top level or one plain subfolder down, and
 * isNoteFilePath accepts paths at the same two depths. The read functions decode a file and its
 * style resources. The write functions create new files with type codes and a resource fork,
 * removing what they wrote when a step fails. copyNoteToFolder writes a note longer than
 * kPartLength characters as a subfolder of part files, which removeEmptySubfolders later clears
 * away once only orphaned companions remain.
 */
#include "ipod/IpodNotes.h"

#include "ipod/IpodNames.h"
#include "platform/MacFileInfo.h"
#include "platform/ResourceFork.h"
#include "platform/Text.h"
#include "store/MacStyles.h"
#include "store/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ipod {

namespace {

// Every entry of a folder, hidden ones included, links not followed.
QFileInfoList entriesOf(const QString &folder)
{
    // Hidden and System are needed so that "._" companions show up, which removeEmptySubfolders
    // depends on; entries come in case-blind name order.
    QDir dir(folder);
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name | QDir::IgnoreCase);
}

bool isPlainFolder(const QFileInfo &info)
{
    // Links to folders are excluded, so walking the Notes folder never leaves it.
    return info.isDir() && !info.isSymLink();
}

// The type is read from the file's attribute, else from its companion when
// that is a regular file within the companions' size limit: a FIFO, a link
// or a folder there is never opened (platform::readAppleDouble).
bool isTextFile(const QFileInfo &info)
{
    // Companions are regular files too, so they are filtered out by name.
    if (!info.isFile() || info.isSymLink() || platform::isAppleDoubleCompanion(info.fileName()))
        return false;
    const auto codes = platform::readMacCodes(info.absoluteFilePath());
    return codes && platform::textEquals(QString::fromLatin1(codes->type), QStringLiteral("text"));
}

// Removes a file a failed copy wrote, with its companion; what stays (the
// volume went read-only, or away) is added to `leftBehind`.
void removeWritten(const QString &path, QStringList *leftBehind)
{
    // The file and its companion are removed independently: a failure on one does not stop the
    // other, and each failure is reported on its own.
    const bool removed = QFile::remove(path);
    if (!removed && leftBehind)
        *leftBehind << path;
    const QString companion = platform::appleDoubleCompanion(path);
    const QFileInfo info(companion);
    // Only a regular file is removed as the companion; a link or folder in its place is left alone
    // and not reported.
    if (info.isFile() && !info.isSymLink() && !QFile::remove(companion) && leftBehind)
        *leftBehind << companion;
}

} // namespace

QString notesFolder(const QString &volumeRoot)
{
    // An empty string means no usable folder; listNoteFiles and removeEmptySubfolders do nothing
    // with it.
    if (volumeRoot.isEmpty() || !QFileInfo(volumeRoot).isDir())
        return {};
    const QString path = QDir(volumeRoot).filePath(kNotesFolderName);
    const QFileInfo info(path);
    // A link named like the Notes folder is refused rather than followed.
    if (info.isSymLink())
        return {};
    if (!info.exists() && !QDir(volumeRoot).mkdir(kNotesFolderName))
        return {};
    // Checked again because a plain file with the folder's name makes mkdir unnecessary but is not
    // a folder.
    return QFileInfo(path).isDir() ? QFileInfo(path).absoluteFilePath() : QString();
}

QList<IpodNoteFile> listNoteFiles(const QString &notes)
{
    QList<IpodNoteFile> files;
    if (notes.isEmpty())
        return files;
    // Only two levels are read: the top level and plain subfolders (the part folders of long
    // notes).
    const QFileInfoList top = entriesOf(notes);
    QFileInfoList subfolders;
    for (const QFileInfo &item : top) {
        if (isTextFile(item))
            files.append({item.fileName(), item.absoluteFilePath()});
        else if (isPlainFolder(item))
            subfolders.append(item);
    }
    for (const QFileInfo &folder : subfolders)
        for (const QFileInfo &item : entriesOf(folder.absoluteFilePath()))
            if (isTextFile(item))
                files.append({item.fileName(), item.absoluteFilePath()});
    return files;
}

bool isNoteFilePath(const QString &path, const QString &notes)
{
    if (path.isEmpty() || notes.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    const QString root = QDir::cleanPath(QFileInfo(notes).absoluteFilePath());
    if (QFileInfo(root).isSymLink() || !QFileInfo(root).isDir())
        return false;
    const QString clean = QDir::cleanPath(path);
    // cleanPath resolves "..", so "/vol/Notes/../x" becomes "/vol/x" and fails here. The appended
    // "/" keeps "/vol/NotesOld/a" out and refuses the root itself.
    if (!clean.startsWith(root + QLatin1Char('/')))
        return false;
    const QStringList parts = clean.mid(root.size() + 1).split(QLatin1Char('/'));
    // One part is a top-level file; two parts are a file inside a subfolder.
    if (parts.size() > 2)
        return false;
    // A subfolder reached through a link could lead anywhere.
    if (parts.size() == 2 && !isPlainFolder(QFileInfo(root + QLatin1Char('/') + parts.first())))
        return false;
    const QFileInfo file(clean);
    return file.isFile() && !file.isSymLink() && !platform::isAppleDoubleCompanion(file.fileName());
}

std::optional<QString> readNoteFile(const QString &path)
{
    const store::StoredFileRead file = store::readStoredFile(path);
    if (!file.ok())
        return std::nullopt;
    return store::macFileText(file.bytes);
}

std::optional<NoteFileContent> readStyledNoteFile(const QString &path, store::NoteLimit &exceeded)
{
    // A UTF-8 file holds at least as many bytes as its text has UTF-16 units.
    exceeded = QFileInfo(path).size() > store::kMaxNoteLength ? store::NoteLimit::Length : store::NoteLimit::None;
    if (exceeded != store::NoteLimit::None)
        return std::nullopt;
    const store::StoredFileRead file = store::readStoredFile(path);
    if (!file.ok())
        return std::nullopt;
    NoteFileContent content;
    content.text = store::macFileText(file.bytes);
    // The decoded text is checked against the note limits before any styles are read.
    exceeded = store::limitExceeded(content.text);
    if (exceeded != store::NoteLimit::None)
        return std::nullopt;
    // A scrap holds at most kMaxScrapRuns runs, fewer than a note may hold.
    if (const std::optional<platform::ResourceFork> fork = platform::readResourceFork(path))
        if (auto runs = store::styledTextFromMacStyles(file.bytes, fork->resource(store::kStyleScrapType, store::kMacStylesId),
                                                       fork->resource(store::kFontNameTableType, store::kMacStylesId)))
            content.runs = std::move(*runs);
    return content;
}

QString textOfRuns(const store::StyledText &runs)
{
    QString text;
    for (const store::StyleRun &run : runs)
        text += run.text;
    return text;
}

namespace {

// A new note file with its type code and the resource fork `fork` (none when
// empty: a companion left by an earlier file of that name loses its fork).
bool writeNoteFileWithFork(const QString &path, const QString &text, const QByteArray &fork, QStringList *leftBehind)
{
    // Whatever stands in the companion's place is not ours to write over.
    const QFileInfo companion(platform::appleDoubleCompanion(path));
    if (companion.exists() || companion.isSymLink())
        return false;
    QFile file(path);
    // NewOnly makes opening fail if anything exists at the path, so a file is never overwritten;
    // callers choose free names with uniqueNameIn.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // The error is checked after close, so a failure reported on closing counts too. Data, type
    // codes and fork are written in that order, and any failure removes the file and its
    // companion.
    if (!written || file.error() != QFileDevice::NoError
        || !platform::writeMacCodes(path, kNoteFileType, kNoteFileCreator)
        || !platform::writeResourceFork(path, fork)) {
        removeWritten(path, leftBehind);
        return false;
    }
    return true;
}

} // namespace

bool writeNoteFile(const QString &path, const QString &text, QStringList *leftBehind)
{
    return writeNoteFileWithFork(path, text, QByteArray(), leftBehind);
}

bool writeStyledNoteFile(const QString &path, const store::StyledText &runs, QStringList *leftBehind)
{
    const store::MacStyles styles = store::macStylesOf(runs);
    QByteArray fork;
    // With no scrap the fork stays empty and the file gets none. Otherwise both resources carry
    // kMacStylesId, the id readStyledNoteFile looks up.
    if (!styles.scrap.isEmpty())
        fork = platform::buildResourceFork({{store::kStyleScrapType, {{store::kMacStylesId, styles.scrap}}},
                                            {store::kFontNameTableType, {{store::kMacStylesId, styles.fontNames}}}});
    return writeNoteFileWithFork(path, textOfRuns(runs), fork, leftBehind);
}

CopyResult copyNoteToFolder(const QString &notes, const QString &noteName, const store::StyledText &runs)
{
    const QString text = textOfRuns(runs);
    CopyResult result;
    if (notes.isEmpty() || !QFileInfo(notes).isDir())
        return result;
    const QDir folder(notes);
    result.name = uniqueNameIn(notes, fileNameForNote(noteName));
    const QString target = folder.filePath(result.name);
    // For example, 4096 characters go into one styled file. 4097 make a folder holding "Name Part
    // 1" (4096 characters) and "Name Part 2" (1), written as plain text without styles.
    if (characterCount(text) <= kPartLength) {
        result.ok = writeStyledNoteFile(target, runs, &result.leftBehind);
        if (result.ok)
            result.written << target;
        return result;
    }
    // uniqueNameIn found the name free, so a failure here leaves nothing written and ok false.
    if (!folder.mkdir(result.name))
        return result;
    const QStringList parts = splitByCharacters(text, kPartLength);
    for (int k = 0; k < parts.size(); ++k) {
        const QString part = QDir(target).filePath(partFileName(result.name, k + 1));
        if (!writeNoteFile(part, parts.at(k), &result.leftBehind)) {
            // No half note stays behind where the volume lets it go.
            for (const QString &done : std::as_const(result.written))
                removeWritten(done, &result.leftBehind);
            if (!QDir(notes).rmdir(result.name))
                result.leftBehind << target;
            // Clearing written tells the caller that no file of this copy remains where removal
            // worked.
            result.written.clear();
            return result;
        }
        result.written << part;
    }
    result.ok = true;
    return result;
}

bool deleteNoteFile(const QString &path, const QString &notes)
{
    if (!isNoteFilePath(path, notes))
        return false;
    // The file must go for a true result; a companion that cannot be removed does not change it.
    if (!QFile::remove(path))
        return false;
    const QString companion = platform::appleDoubleCompanion(path);
    const QFileInfo info(companion);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(companion);
    return true;
}

void removeEmptySubfolders(const QString &notes)
{
    if (notes.isEmpty())
        return;
    QFileInfoList subfolders;
    for (const QFileInfo &item : entriesOf(notes))
        if (isPlainFolder(item))
            subfolders.append(item);
    // A subfolder is removed only when each entry is an orphaned companion, a regular "._X" file
    // with no X beside it. An empty folder qualifies as well.
    for (const QFileInfo &folder : subfolders) {
        const QFileInfoList items = entriesOf(folder.absoluteFilePath());
        QStringList orphans;
        bool empty = true;
        for (const QFileInfo &item : items) {
            const QString name = item.fileName();
            const bool orphan = item.isFile() && !item.isSymLink() && platform::isAppleDoubleCompanion(name)
                                && !QFileInfo::exists(QDir(folder.absoluteFilePath()).filePath(name.mid(2)));
            if (!orphan) {
                empty = false;
                break;
            }
            orphans << item.absoluteFilePath();
        }
        if (!empty)
            continue;
        for (const QString &orphan : std::as_const(orphans))
            QFile::remove(orphan);
        // rmdir fails if an orphan could not be removed, and then the folder stays.
        QDir(notes).rmdir(folder.fileName());
    }
}

} // namespace ipod
