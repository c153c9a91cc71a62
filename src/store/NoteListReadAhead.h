// What filling the note list reads, read ahead at start-up (platform::AheadWork):
// the note index (50,000 notes make some 17 MB, tens of milliseconds to
// parse) and the listing of the note folder (as long again for as many
// files), which the main thread would otherwise spend before the list can
// show. Started at the program's first moment, unless another instance's
// lock file is there (such a start most likely hands over and ends), both
// run while the framework starts and the window is made. Another writer of
// the files in the meantime is no risk: the main thread's own reading takes
// the rows only when the index is still the very file, unchanged, that was
// parsed, for the same day, and the listing only when the folder is
// unchanged since it was listed; otherwise it reads them as it always does.
#pragma once

#include "platform/AheadThread.h"
#include "store/NoteIndexFile.h"
#include "store/StoredFile.h"

#include <QString>

#include <optional>
#include <vector>

namespace store {

class NoteListReadAhead
{
public:
    // `indexPath` is the note index file, `noteFolder` the note folder;
    // `today` the long date the rows are read for. The one read ahead for
    // the run while this lives (main thread only).
    NoteListReadAhead(QString indexPath, QString noteFolder, QString today);
    // Waits for readings under way; those not begun are not done.
    ~NoteListReadAhead();
    NoteListReadAhead(const NoteListReadAhead &) = delete;
    NoteListReadAhead &operator=(const NoteListReadAhead &) = delete;

    // Starts the readings ahead; from the main thread, at most once.
    void start();
    // The readings are done when this returns (here, those not begun).
    void wait();

    // What was read ahead for the run, once: when the file at `indexPath`
    // is the file that was parsed, unchanged since (platform::FileIdentity),
    // for the same `today`. Waits for the reading to finish (or reads here,
    // when it has not begun). nullopt when
    // nothing was read ahead, the file differs, or it was not our own index
    // layout. `file`, when given, then gets the file's identity, and no bytes:
    // a copy of a long index would hold up the start (the bytes are read
    // again on a thread of their own once the window has shown its first
    // frame).
    static std::optional<NoteIndexRead> take(const QString &indexPath, const QString &today,
                                             KnownVersion *file = nullptr);

    // The note numbers of the regular files in `noteFolder`, as
    // noteFilesInFolder gives them, once: when that folder was listed and
    // is unchanged since it was first looked at. Waits for the listing (or
    // lists here, when it has not begun).
    static std::optional<std::vector<quint32>> takeListing(const QString &noteFolder);

private:
    const QString m_indexPath;
    const QString m_noteFolder;
    const QString m_today;
    std::optional<platform::FileIdentity> m_parsed; // the file the rows are of
    std::optional<NoteIndexRead> m_rows;
    bool m_rowsTaken = false;
    std::optional<platform::FileIdentity> m_listed; // the folder, before it was listed
    std::vector<quint32> m_listing;
    bool m_listingTaken = false;
    // Last: they go first, before what they write to.
    platform::AheadWork m_reading;
    platform::AheadWork m_listingWork;
};

} // namespace store
