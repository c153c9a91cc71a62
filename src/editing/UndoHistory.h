// The open note's undo history: up to ten snapshots of the editor's styled
// text as level files "0" (newest) to "9" in the private undo folder, each
// with the caret and selection length of its moment. The open note's undo
// (`EditorUndo`) owns the level shown; this class keeps the level files and
// their carets in step.
// A file under a level's name is not proof of the level: a write or move that
// failed leaves an older file there, and other programs can put files there.
// Only a file the history wrote whole, followed through its moves, is read
// back as a level.
// Positions count characters, as the note rows do.
#pragma once

#include "platform/AtomicFile.h"
#include "store/EditorRuns.h"
#include "store/StyleRun.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QTextDocument;
namespace platform {
class SerialQueue;
}

namespace editing {

inline constexpr int kUndoLevels = 10;
// Which file the history wrote as each level, followed through its moves;
// nothing for a level it has no whole file of.
using KeptLevels = std::array<std::optional<platform::FileIdentity>, kUndoLevels>;

// A snapshot's runs and, when already at hand, the level file's bytes that
// encodeNoteBody() makes of them (empty when not at hand).
struct Snapshot
{
    store::StyledText runs;
    QByteArray encoded;
};

// The editor's text at one moment: its runs, and the bytes a body or level
// file holds of them, each worked out once, on whichever thread asks first.
class Content
{
public:
    explicit Content(store::RunPieces pieces);
    explicit Content(Snapshot snapshot);
    Content(const Content &) = delete;
    Content &operator=(const Content &) = delete;

    const store::StyledText &runs() const;
    const QByteArray &encoded() const;

private:
    store::RunPieces m_pieces;
    mutable std::once_flag m_joined;
    mutable std::once_flag m_encodedOnce;
    mutable store::StyledText m_runs;
    mutable QByteArray m_encoded;
};
using SharedContent = std::shared_ptr<const Content>;

class UndoHistory
{
public:
    // `folder` gives the undo folder's path, creating it when missing (empty
    // when it cannot be had); `existing` gives its path without creating it.
    // By default both come from the private temporary folder.
    UndoHistory(int &currentLevel, std::array<int, kUndoLevels> &cursor, std::array<int, kUndoLevels> &selLength);

    void setFolderForTesting(std::function<QString()> create, std::function<QString()> existing);
    // From now on the level files are created, moved and written on `queue`
    // (the carets and the level shown change at once); reading or writing a
    // level waits for it first, the Edit menu's rules never do.
    void setQueue(platform::SerialQueue *queue) { m_queue = queue; }

    // Whether the undo folder, and the level file `level` in it, are there
    // once the work given to the queue is done, told at once: while some of
    // that work waits, as the history gave it (a level it writes or moves
    // there is there, one it removes is gone, the folder is made); once all
    // of it is done, as the disk has them, looked at without reading.
    bool folderWillExist() const;
    bool levelWillExist(int level) const;
    // The level file `level` is in the undo folder, once the work given to
    // the queue is done.
    bool levelExists(int level) const;

    // Snapshot: after a rebase when an older level is shown, every level
    // moves one up (the oldest is dropped) with its caret, and the document
    // becomes level 0 with the given caret.
    void backup(const QTextDocument &document, int selStart, int selLength);
    // The same with the document's runs already at hand.
    void backup(const store::StyledText &runs, int selStart, int selLength);
    void backup(const Snapshot &snapshot, int selStart, int selLength);
    void backup(SharedContent content, int selStart, int selLength);
    // Makes the level shown level 0, dropping the newer ones.
    void rebase();
    // Deletes every level file and zeroes the carets; the level becomes 0.
    void clear();
    // Whether the undo folder went while it held levels (a cleaner of the
    // temporary folder removed it): the levels are lost. Looked at first
    // without waiting for the file work under way, which never removes the
    // folder.
    bool folderLost() const;
    // Begins the levels again, in a folder made anew, from `current` (the
    // editor's text as it is) as level 0 with its caret.
    void restart(SharedContent current, int selStart, int selLength);

    // Writes the document as the level file; false when it could not be
    // created or written (the level is then missing).
    bool write(int level, const QTextDocument &document);
    bool write(int level, const store::StyledText &runs);
    bool write(int level, const Snapshot &snapshot);

    // The history holds the level in a file it wrote whole: the level's
    // write, and each move of it since, went through. Waits for the work
    // given to the queue; looks at no file.
    bool levelKept(int level) const;

    enum class Read { Loaded, Missing, Damaged };
    // Replaces the document's text by the level file's, stored font names
    // mapped through `fonts`. Only the file the history wrote as that level
    // is read; anything else leaves the document as it was: Missing when
    // there is no level (no file, a folder, FIFO or other item in its place,
    // one gone when read, or a file the history did not write there whole),
    // Damaged when what the history wrote was changed or replaced since (a
    // record running past the end, a link), or the undo folder cannot be had.
    Read read(int level, QTextDocument &document, const store::FontTags &fonts);

    // The Undo and Redo rules of the Edit menu: a folder, and a level file
    // after the one shown; a folder, and a level shown above 0. Told at once,
    // as folderWillExist() and levelWillExist() tell the files.
    bool undoAvailable() const;
    bool redoAvailable() const;

private:
    // The undo folder and its level files, as the history pictures them.
    struct Files
    {
        bool folder = false;
        std::array<bool, kUndoLevels> levels{};
    };

    QString levelPath(const QString &folder, int level) const;
    // Work on the files: on the queue when there is one, else now. `after`
    // pictures the files once it is done; the work tells whether it went as
    // given (each step done, and the disk as pictured where it looked).
    void onFiles(const Files &after, std::function<bool()> work);
    KeptLevels kept() const;
    void setKept(const KeptLevels &kept);
    // Some of the work given to the queue is not done yet.
    bool working() const;
    // The files as the work given so far leaves them, told at once.
    Files filesGiven() const;
    // Everything given to the queue is done.
    void settle() const;
    // The undo folder, made when missing (empty when it cannot be had). Its
    // path is kept for the looks at the disk (on whichever thread).
    QString makeFolder();
    // The undo folder's path as it was last made, or looked up before that.
    QString folderPath() const;

    int &m_level;
    std::array<int, kUndoLevels> &m_cursor;
    std::array<int, kUndoLevels> &m_length;
    std::function<QString()> m_create;
    std::function<QString()> m_existing;
    platform::SerialQueue *m_queue = nullptr;
    // A snapshot was taken: from then on the folder holds levels.
    bool m_holdsLevels = false;
    // The files as the work given so far leaves them, how many pieces of
    // work were given, and how many of them the queue has done (in order).
    Files m_given;
    quint64 m_posted = 0;
    std::atomic<quint64> m_done{0};
    // The last work done went as given: once all of it is done, the files
    // are as `m_given` pictures them.
    std::atomic<bool> m_asGiven{false};
    // The undo folder's path as last made, set on the queue's thread.
    mutable std::mutex m_folderLock;
    std::optional<QString> m_folder;
    // The levels the history kept whole, as the work done left them: set by
    // the work (on the queue's thread), read once it is done.
    mutable std::mutex m_keptLock;
    KeptLevels m_kept;
};

} // namespace editing
