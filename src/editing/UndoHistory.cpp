#include "editing/UndoHistory.h"

#include "editing/UndoFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/SerialQueue.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <cstdio>
#include <unistd.h>

namespace editing {

namespace {

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

void renameFile(const QString &from, const QString &to)
{
    ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

// Puts `data` in place as the level file at `path`, whole or not at all:
// written beside it and renamed over it, so a link standing there is
// replaced and what it points to is never written.
bool writeLevelFile(const QString &path, const QByteArray &data)
{
    if (platform::replaceScratchFileAtomically(path, data))
        return true;
    removeFile(path); // a level that could not be written is no level
    return false;
}

} // namespace

UndoHistory::UndoHistory(int &currentLevel, std::array<int, kUndoLevels> &cursor,
                         std::array<int, kUndoLevels> &selLength)
    : m_level(currentLevel)
    , m_cursor(cursor)
    , m_length(selLength)
    , m_create([] { return UndoFolder::create(platform::temporaryFolder()); })
    , m_existing([] {
        const QString temp = platform::temporaryFolder();
        return temp.isEmpty() ? QString() : UndoFolder::path(temp);
    })
{
}

void UndoHistory::setFolderForTesting(std::function<QString()> create, std::function<QString()> existing)
{
    m_create = std::move(create);
    m_existing = std::move(existing);
}

Content::Content(store::RunPieces pieces)
    : m_pieces(std::move(pieces))
{
}

Content::Content(Snapshot snapshot)
    : m_runs(std::move(snapshot.runs))
    , m_encoded(std::move(snapshot.encoded))
{
    std::call_once(m_joined, [] {});
    if (!m_encoded.isEmpty())
        std::call_once(m_encodedOnce, [] {});
}

const store::StyledText &Content::runs() const
{
    std::call_once(m_joined, [this] { m_runs = m_pieces.join(); });
    return m_runs;
}

const QByteArray &Content::encoded() const
{
    std::call_once(m_encodedOnce, [this] { m_encoded = store::encodeNoteBody(runs()); });
    return m_encoded;
}

QString UndoHistory::levelPath(const QString &folder, int level) const
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QString::number(level);
}

void UndoHistory::onFiles(std::function<void()> work)
{
    if (m_queue)
        m_queue->post(std::move(work));
    else
        work();
}

void UndoHistory::settle() const
{
    if (m_queue)
        m_queue->wait();
}

bool UndoHistory::folderExists() const
{
    settle();
    const QString folder = m_existing();
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool UndoHistory::levelExists(int level) const
{
    settle();
    return level >= 0 && level < kUndoLevels && exists(levelPath(m_existing(), level));
}

void UndoHistory::backup(const QTextDocument &document, int selStart, int selLength)
{
    backup(store::styledTextOf(document), selStart, selLength);
}

void UndoHistory::backup(const store::StyledText &runs, int selStart, int selLength)
{
    backup(Snapshot{runs, {}}, selStart, selLength);
}

void UndoHistory::backup(const Snapshot &snapshot, int selStart, int selLength)
{
    backup(std::make_shared<const Content>(snapshot), selStart, selLength);
}

void UndoHistory::backup(SharedContent content, int selStart, int selLength)
{
    if (m_level > 0)
        rebase();
    for (int i = kUndoLevels - 2; i >= 0; --i) {
        m_cursor[size_t(i + 1)] = m_cursor[size_t(i)];
        m_length[size_t(i + 1)] = m_length[size_t(i)];
    }
    m_length[0] = selLength;
    m_cursor[0] = selStart;
    m_level = 0;
    m_holdsLevels = true;
    onFiles([this, content = std::move(content)] {
        const QString folder = m_create();
        for (int i = kUndoLevels - 2; i >= 0; --i) {
            if (!folder.isEmpty() && exists(levelPath(folder, i))) {
                removeFile(levelPath(folder, i + 1));
                renameFile(levelPath(folder, i), levelPath(folder, i + 1));
            }
        }
        if (!folder.isEmpty())
            writeLevelFile(levelPath(folder, 0), content->encoded());
    });
}

void UndoHistory::rebase()
{
    const int shown = m_level;
    m_level = 0;
    if (shown <= 0 || shown >= kUndoLevels) {
        onFiles([this] { m_create(); });
        return;
    }
    for (int i = 0; i <= kUndoLevels - 1 - shown; ++i) {
        m_length[size_t(i)] = m_length[size_t(shown + i)];
        m_cursor[size_t(i)] = m_cursor[size_t(shown + i)];
    }
    for (int i = kUndoLevels - shown; i < kUndoLevels; ++i) {
        m_cursor[size_t(i)] = 0;
        m_length[size_t(i)] = 0;
    }
    onFiles([this, shown] {
        const QString folder = m_create();
        if (folder.isEmpty())
            return;
        for (int i = 0; i < shown; ++i)
            removeFile(levelPath(folder, i));
        for (int i = 0; i <= kUndoLevels - 1 - shown; ++i)
            if (exists(levelPath(folder, shown + i)))
                renameFile(levelPath(folder, shown + i), levelPath(folder, i));
        for (int i = kUndoLevels - shown; i < kUndoLevels; ++i)
            removeFile(levelPath(folder, i));
    });
}

void UndoHistory::clear()
{
    for (int i = 0; i < kUndoLevels; ++i) {
        m_cursor[size_t(i)] = 0;
        m_length[size_t(i)] = 0;
    }
    m_level = 0;
    onFiles([this] {
        const QString folder = m_create();
        if (!folder.isEmpty())
            for (int i = 0; i < kUndoLevels; ++i)
                removeFile(levelPath(folder, i));
    });
}

bool UndoHistory::folderLost() const
{
    if (!m_holdsLevels)
        return false;
    const auto gone = [this] {
        const QString folder = m_existing();
        return !folder.isEmpty() && !QFileInfo(folder).isDir();
    };
    if (!gone())
        return false;
    settle(); // a snapshot under way may be making it again
    return gone();
}

void UndoHistory::restart(SharedContent current, int selStart, int selLength)
{
    clear();
    backup(std::move(current), selStart, selLength);
}

bool UndoHistory::write(int level, const QTextDocument &document)
{
    return write(level, store::styledTextOf(document));
}

bool UndoHistory::write(int level, const store::StyledText &runs)
{
    return write(level, Snapshot{runs, {}});
}

bool UndoHistory::write(int level, const Snapshot &snapshot)
{
    settle();
    const QString folder = m_create();
    if (folder.isEmpty() || level < 0 || level >= kUndoLevels)
        return false;
    return writeLevelFile(levelPath(folder, level),
                          snapshot.encoded.isEmpty() ? store::encodeNoteBody(snapshot.runs) : snapshot.encoded);
}

UndoHistory::Read UndoHistory::read(int level, QTextDocument &document, const store::FontTags &fonts)
{
    settle();
    const QString folder = m_create();
    if (folder.isEmpty())
        return Read::Damaged; // no folder of ours to read from: the text stays
    const QString path = levelPath(folder, level);
    if (level < 0 || level >= kUndoLevels || !exists(path) || !QFileInfo(path).isFile()) {
        document.clear();
        return Read::Missing;
    }
    // Only a regular file of ours, never a link, FIFO or device put there.
    const platform::FileBytes file = platform::readRegularFile(path, platform::Links::Refuse);
    if (!file.ok())
        return Read::Damaged;
    std::optional<store::StyledText> runs = store::decodeNoteBody(file.bytes);
    if (!runs)
        return Read::Damaged;
    for (store::StyleRun &run : *runs)
        run.font = fonts.map(run.font);
    store::setStyledText(document, *runs);
    return Read::Loaded;
}

bool UndoHistory::undoAvailable() const
{
    return folderExists() && m_level < kUndoLevels - 1 && levelExists(m_level + 1);
}

bool UndoHistory::redoAvailable() const
{
    return folderExists() && m_level > 0;
}

} // namespace editing
