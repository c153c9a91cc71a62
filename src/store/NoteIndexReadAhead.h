// The note index read on a thread of its own at start-up. A large index
// (50,000 notes make some 17 MB) takes tens of milliseconds to parse, which
// the main thread would spend before the list can show. Started as soon as
// the one-instance lock is ours (no other instance writes the index then),
// the parse runs while the framework starts and the window is made. The main
// thread's own reading of the index takes the rows only when the file is
// still the very file, unchanged, that was parsed, for the same day;
// otherwise it reads the index as it always does.
#pragma once

#include "store/NoteIndexFile.h"
#include "store/StoredFile.h"

#include <QString>

#include <optional>
#include <thread>
#include <vector>

namespace store {

class NoteIndexReadAhead
{
public:
    // `indexPath` is the note index file; `today` the long date its rows
    // are read for. The one read ahead for the run while this lives (main
    // thread only).
    NoteIndexReadAhead(QString indexPath, QString today);
    // Waits for a reading still under way.
    ~NoteIndexReadAhead();
    NoteIndexReadAhead(const NoteIndexReadAhead &) = delete;
    NoteIndexReadAhead &operator=(const NoteIndexReadAhead &) = delete;

    // Starts the reading on a thread of its own; from any one thread, at
    // most once. Without a thread to be had, nothing is read ahead.
    void start();

    // What was read ahead for the run, once: when the file at `indexPath`
    // is the file that was parsed, unchanged since (platform::FileIdentity),
    // for the same `today`. Waits for the reading to finish. nullopt when
    // nothing was read ahead, the file differs, or it was not our own index
    // layout.
    static std::optional<NoteIndexRead> take(const QString &indexPath, const QString &today);

private:
    void wait();

    const QString m_indexPath;
    const QString m_today;
    std::optional<platform::FileIdentity> m_parsed; // the file the rows are of
    std::optional<NoteIndexRead> m_rows;
    bool m_rowsTaken = false;
    std::thread m_thread;
};

} // namespace store
