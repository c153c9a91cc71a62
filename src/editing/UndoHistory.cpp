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

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace editing {

namespace {

bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Whether the file is gone (or was never there).
bool removeFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

bool renameFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}


// The level files in a folder on disk. Each step below looks at a level only
// before it changes it, so each look is compared with `pictured`, the files as
// the history pictured them when it gave the work: `asGiven` is cleared when
// the disk held otherwise (another program removed a level, or the folder)
// or a step failed, and the picture the work leaves is then not trusted.
// `kept` follows the files the history wrote through the steps: a level
// removed, or one whose move failed, is no longer one of them.
struct DiskLevels
{
    QString folder;
    const std::array<bool, kUndoLevels> &pictured;
    bool &asGiven;
    KeptLevels &kept;

    QString path(int level) const { return folder + QLatin1Char('/') + QString::number(level); }
    bool exists(int level) const
    {
        const bool there = editing::exists(path(level));
        if (there != pictured[size_t(level)])
            asGiven = false;
        return there;
    }
    void remove(int level) const
    {
        kept[size_t(level)].reset();
        if (!removeFile(path(level)))
            asGiven = false;
    }
    void rename(int from, int to) const
    {
        const bool moved = renameFile(path(from), path(to));
        kept[size_t(to)] = moved ? kept[size_t(from)] : std::nullopt;
        kept[size_t(from)].reset();
        if (!moved)
            asGiven = false;
    }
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
// replaced and what it points to is never written. `kept` receives the
// file's identity, or nothing when it could not be written.
bool writeLevelFile(const QString &path, const QByteArray &data, std::optional<platform::FileIdentity> &kept)
{
    platform::FileIdentity written;
    if (platform::replaceScratchFileAtomically(path, data, nullptr, &written)) {
        kept = written;
        return true;
    }
    kept.reset();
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
    m_asGiven.store(false, std::memory_order_relaxed);
    setKept({});
    const std::lock_guard lock(m_folderLock);
    m_folder.reset();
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

void UndoHistory::onFiles(const Files &after, std::function<bool()> work)
{
    m_given = after;
    const quint64 given = ++m_posted;
    auto done = [this, given, work = std::move(work)] {
        // Work that went as given left the files as pictured: the next work
        // given starts from that picture, with no look at the disk.
        m_asGiven.store(work(), std::memory_order_relaxed);
        m_done.store(given, std::memory_order_release);
    };
    if (m_queue)
        m_queue->post(std::move(done));
    else
        done();
}

KeptLevels UndoHistory::kept() const
{
    const std::lock_guard lock(m_keptLock);
    return m_kept;
}

void UndoHistory::setKept(const KeptLevels &kept)
{
    const std::lock_guard lock(m_keptLock);
    m_kept = kept;
}

bool UndoHistory::working() const
{
    return m_done.load(std::memory_order_acquire) != m_posted;
}

UndoHistory::Files UndoHistory::filesGiven() const
{
    if (working())
        return m_given;
    // All of it is done: the files are as pictured when the last work went
    // as given. Only before any work, or after work that did not, are they
    // looked up on the disk: a snapshot costs the window's thread no file
    // call.
    if (m_asGiven.load(std::memory_order_relaxed))
        return m_given;
    Files files;
    const QString folder = folderPath();
    files.folder = !folder.isEmpty() && QFileInfo(folder).isDir();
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
    const Files before = filesGiven();
    Files after = before;
    after.folder = true;
    moveUp(PicturedLevels{after.levels});
    after.levels[0] = true;
    onFiles(after, [this, before = before.levels, content = std::move(content)] {
        KeptLevels kept;
        const QString folder = makeFolder();
        if (folder.isEmpty()) {
            setKept(kept); // nothing moved with the levels
            return false;
        }
        kept = this->kept();
        bool asGiven = true;
        const DiskLevels levels{folder, before, asGiven, kept};
        moveUp(levels);
        const bool written = writeLevelFile(levels.path(0), content->encoded(), kept[0]);
        setKept(kept);
        return written && asGiven;
    });
}

void UndoHistory::rebase()
{
    const int shown = m_level;
    m_level = 0;
    const Files before = filesGiven();
    Files after = before;
    after.folder = true;
    if (shown <= 0 || shown >= kUndoLevels) {
        onFiles(after, [this] { return !makeFolder().isEmpty(); });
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
    onFiles(after, [this, before = before.levels, shown] {
        KeptLevels kept;
        const QString folder = makeFolder();
        if (folder.isEmpty()) {
            setKept(kept); // nothing moved with the levels
            return false;
        }
        kept = this->kept();
        bool asGiven = true;
        moveDown(DiskLevels{folder, before, asGiven, kept}, shown);
        setKept(kept);
        return asGiven;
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
    onFiles(after, [this, after] {
        KeptLevels kept;
        setKept(kept); // no level is left, whether or not its file went
        const QString folder = makeFolder();
        if (folder.isEmpty())
            return false;
        bool asGiven = true;
        removeAll(DiskLevels{folder, after.levels, asGiven, kept}); // looks at no level
        return asGiven;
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
    // Written here, not by work given: the next work looks the files up.
    m_asGiven.store(false, std::memory_order_relaxed);
    KeptLevels kept = this->kept();
    const bool written =
        writeLevelFile(levelPath(folder, level),
                       snapshot.encoded.isEmpty() ? store::encodeNoteBody(snapshot.runs) : snapshot.encoded,
                       kept[size_t(level)]);
    setKept(kept);
    return written;
}

bool UndoHistory::levelKept(int level) const
{
    settle();
    return level >= 0 && level < kUndoLevels && kept()[size_t(level)].has_value();
}

UndoHistory::Read UndoHistory::read(int level, QTextDocument &document, const store::FontTags &fonts)
{
    settle();
    const QString folder = makeFolder();
    if (folder.isEmpty())
        return Read::Damaged; // no folder of ours to read from: the text stays
    if (level < 0 || level >= kUndoLevels)
        return Read::Missing;
    const std::optional<platform::FileIdentity> kept = this->kept()[size_t(level)];
    if (!kept)
        return Read::Missing; // whatever stands there, the history did not write it whole
    // One look at the file, through the descriptor it is read by: never a
    // link, FIFO or device put there, and nothing that went after a look.
    platform::FileIdentity read;
    const platform::FileBytes file = platform::readRegularFile(levelPath(folder, level), read, platform::Links::Refuse);
    if (file.status == platform::ReadStatus::Missing || file.status == platform::ReadStatus::NotRegular)
        return Read::Missing;
    if (!file.ok() || !platform::sameVersion(read, *kept) || file.bytes.size() != kept->size)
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
