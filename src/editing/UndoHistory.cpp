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
#include <dirent.h>
#include <sys/stat.h>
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

// The level a file name in the undo folder stands for: "0" to "9" exactly.
std::optional<int> levelOfName(const char *name)
{
    static_assert(kUndoLevels <= 10, "level names are one digit");
    if (name[0] >= '0' && name[0] < '0' + kUndoLevels && name[1] == '\0')
        return name[0] - '0';
    return std::nullopt;
}

// Which level files the folder holds, read in one pass over the folder
// rather than a look up of each level's name. A name counts as
// QFileInfo::exists counts it: a link only when what it points to is there.
// Nothing when the folder cannot be read as a folder.
std::optional<std::array<bool, kUndoLevels>> levelsInFolder(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    std::array<bool, kUndoLevels> levels{};
    while (const dirent *entry = ::readdir(dir)) {
        const std::optional<int> level = levelOfName(entry->d_name);
        if (!level)
            continue;
        struct stat target;
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            && ::fstatat(::dirfd(dir), entry->d_name, &target, 0) != 0)
            continue; // a link to nothing
        levels[size_t(*level)] = true;
    }
    ::closedir(dir);
    return levels;
}

// The level files in a folder on disk.
struct DiskLevels
{
    QString folder;

    QString path(int level) const { return folder + QLatin1Char('/') + QString::number(level); }
    bool exists(int level) const { return editing::exists(path(level)); }
    void remove(int level) const { removeFile(path(level)); }
    void rename(int from, int to) const { renameFile(path(from), path(to)); }
};

// The same files as the history pictures them, changed as the disk is
// changed by the same steps.
struct PicturedLevels
{
    std::array<bool, kUndoLevels> &levels;

    bool exists(int level) const { return levels[size_t(level)]; }
    void remove(int level) const { levels[size_t(level)] = false; }
    void rename(int from, int to) const
    {
        if (levels[size_t(from)]) {
            levels[size_t(to)] = true;
            levels[size_t(from)] = false;
        }
    }
};

// Each step below is done to the files on the queue, and to the history's
// picture of them as it gives the work, so the two go the same way.

// Room for a new level 0: every level moves one up, the oldest dropped.
template <class Levels>
void moveUp(const Levels &levels)
{
    for (int i = kUndoLevels - 2; i >= 0; --i) {
        if (levels.exists(i)) {
            levels.remove(i + 1);
            levels.rename(i, i + 1);
        }
    }
}

// The level `shown` (1 to 9) becomes level 0: the newer ones dropped, the
// older ones moved down with it.
template <class Levels>
void moveDown(const Levels &levels, int shown)
{
    for (int i = 0; i < shown; ++i)
        levels.remove(i);
    for (int i = 0; i <= kUndoLevels - 1 - shown; ++i)
        if (levels.exists(shown + i))
            levels.rename(shown + i, i);
    for (int i = kUndoLevels - shown; i < kUndoLevels; ++i)
        levels.remove(i);
}

template <class Levels>
void removeAll(const Levels &levels)
{
    for (int i = 0; i < kUndoLevels; ++i)
        levels.remove(i);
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
    const std::lock_guard lock(m_folderLock);
    m_folder.reset();
    m_left.reset();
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

void UndoHistory::onFiles(const Files &after, std::function<void()> work)
{
    m_given = after;
    const quint64 given = ++m_posted;
    auto done = [this, given, work = std::move(work)] {
        work();
        // What the work really left, a write that failed included: the next
        // work given starts its picture from here without a look at the disk.
        const Files left = filesOnDisk();
        {
            const std::lock_guard lock(m_folderLock);
            m_left = left;
        }
        m_done.store(given, std::memory_order_release);
    };
    if (m_queue)
        m_queue->post(std::move(done));
    else
        done();
}

bool UndoHistory::working() const
{
    return m_done.load(std::memory_order_acquire) != m_posted;
}

UndoHistory::Files UndoHistory::filesGiven() const
{
    if (working())
        return m_given;
    // All of it is done: the files are as the last work found them once it
    // was over (before any work, as the disk has them). The window's thread
    // makes no file call here: this runs as each snapshot is taken.
    {
        const std::lock_guard lock(m_folderLock);
        if (m_left)
            return *m_left;
    }
    return filesOnDisk();
}

UndoHistory::Files UndoHistory::filesOnDisk() const
{
    Files files;
    const QString folder = folderPath();
    if (folder.isEmpty())
        return files;
    if (const auto levels = levelsInFolder(folder)) {
        files.folder = true;
        files.levels = *levels;
        return files;
    }
    // Not readable as a folder: whether it is one at all, and each name.
    files.folder = QFileInfo(folder).isDir();
    if (files.folder)
        for (int i = 0; i < kUndoLevels; ++i)
            files.levels[size_t(i)] = exists(levelPath(folder, i));
    return files;
}

void UndoHistory::settle() const
{
    if (m_queue)
        m_queue->wait();
}

QString UndoHistory::makeFolder()
{
    const QString folder = m_create();
    const QString path = folder.isEmpty() ? m_existing() : folder;
    const std::lock_guard lock(m_folderLock);
    m_folder = path;
    return folder;
}

QString UndoHistory::folderPath() const
{
    {
        const std::lock_guard lock(m_folderLock);
        if (m_folder)
            return *m_folder;
    }
    return m_existing();
}

bool UndoHistory::folderWillExist() const
{
    if (working())
        return m_given.folder;
    const QString folder = folderPath();
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool UndoHistory::levelWillExist(int level) const
{
    if (level < 0 || level >= kUndoLevels)
        return false;
    if (working())
        return m_given.levels[size_t(level)];
    return exists(levelPath(folderPath(), level));
}

bool UndoHistory::levelExists(int level) const
{
    settle();
    return level >= 0 && level < kUndoLevels && exists(levelPath(folderPath(), level));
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
    Files after = filesGiven();
    after.folder = true;
    moveUp(PicturedLevels{after.levels});
    after.levels[0] = true;
    onFiles(after, [this, content = std::move(content)] {
        const QString folder = makeFolder();
        if (folder.isEmpty())
            return;
        const DiskLevels levels{folder};
        moveUp(levels);
        writeLevelFile(levels.path(0), content->encoded());
    });
}

void UndoHistory::rebase()
{
    const int shown = m_level;
    m_level = 0;
    Files after = filesGiven();
    after.folder = true;
    if (shown <= 0 || shown >= kUndoLevels) {
        onFiles(after, [this] { makeFolder(); });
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
    moveDown(PicturedLevels{after.levels}, shown);
    onFiles(after, [this, shown] {
        const QString folder = makeFolder();
        if (!folder.isEmpty())
            moveDown(DiskLevels{folder}, shown);
    });
}

void UndoHistory::clear()
{
    for (int i = 0; i < kUndoLevels; ++i) {
        m_cursor[size_t(i)] = 0;
        m_length[size_t(i)] = 0;
    }
    m_level = 0;
    Files after;
    after.folder = true;
    onFiles(after, [this] {
        const QString folder = makeFolder();
        if (!folder.isEmpty())
            removeAll(DiskLevels{folder});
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
    const QString folder = makeFolder();
    if (folder.isEmpty() || level < 0 || level >= kUndoLevels)
        return false;
    return writeLevelFile(levelPath(folder, level),
                          snapshot.encoded.isEmpty() ? store::encodeNoteBody(snapshot.runs) : snapshot.encoded);
}

UndoHistory::Read UndoHistory::read(int level, QTextDocument &document, const store::FontTags &fonts)
{
    settle();
    const QString folder = makeFolder();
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
    return folderWillExist() && m_level < kUndoLevels - 1 && levelWillExist(m_level + 1);
}

bool UndoHistory::redoAvailable() const
{
    return folderWillExist() && m_level > 0;
}

} // namespace editing
