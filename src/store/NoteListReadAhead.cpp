#include "store/NoteListReadAhead.h"

#include "platform/AtomicFile.h"
#include "store/NoteIndexFile.h"
#include "store/StoredFile.h"

#include <QThread>

#include <optional>
#include <utility>

namespace store {

namespace {
// A note index of this size (some 3,000 notes) or more is large.
constexpr qint64 kLargeIndex = 1 << 20;
// The reading of this run (main thread only).
NoteListReadAhead *pending = nullptr;
} // namespace

NoteListReadAhead::NoteListReadAhead(QString indexPath, QString noteFolder, QString today)
    : m_indexPath(std::move(indexPath))
    , m_noteFolder(std::move(noteFolder))
    , m_today(std::move(today))
{
    pending = this;
}

NoteListReadAhead::~NoteListReadAhead()
{
    m_reading.drop();
    m_listingWork.drop();
    if (pending == this)
        pending = nullptr;
}

void NoteListReadAhead::start()
{
    // Qt takes the first thread that asks for its thread data for its main
    // thread: this one asks before the readings start.
    QThread::currentThread();
    // The index first: its rows are needed first.
    m_reading = platform::AheadWork([this] {
        const MappedStoredFile file(m_indexPath);
        if (!file.ok())
            return;
        m_rows = readNoteIndexText(file.bytes(), m_today);
        m_parsed = file.identity();
    });
    // A large list's folder takes as long to list as its index to parse:
    // then the two go side by side.
    const std::optional<platform::FileIdentity> index = platform::fileIdentity(m_indexPath);
    const bool large = index && index->size >= kLargeIndex;
    m_listingWork = platform::AheadWork(
        [this] {
            // Looked at first: a file that comes or goes while the folder is
            // listed changes it.
            m_listed = platform::fileIdentity(m_noteFolder);
            if (m_listed)
                m_listing = noteFilesInFolder(m_noteFolder);
        },
        large ? platform::AheadWork::Placement::OwnThread : platform::AheadWork::Placement::Shared);
}

void NoteListReadAhead::wait()
{
    m_reading.finish();
    m_listingWork.finish();
}

std::optional<NoteIndexRead> NoteListReadAhead::take(const QString &indexPath, const QString &today,
                                                     KnownVersion *file)
{
    NoteListReadAhead *ahead = pending;
    if (!ahead || std::exchange(ahead->m_rowsTaken, true))
        return std::nullopt;
    ahead->m_reading.finish();
    std::optional<NoteIndexRead> rows = std::exchange(ahead->m_rows, std::nullopt);
    if (!rows || !ahead->m_parsed || today != ahead->m_today || platform::fileIdentity(indexPath) != ahead->m_parsed)
        return std::nullopt;
    if (file)
        *file = KnownVersion{QByteArray(), ahead->m_parsed};
    return rows;
}

std::optional<std::vector<quint32>> NoteListReadAhead::takeListing(const QString &noteFolder)
{
    NoteListReadAhead *ahead = pending;
    if (!ahead || std::exchange(ahead->m_listingTaken, true))
        return std::nullopt;
    ahead->m_listingWork.finish();
    if (!ahead->m_listed || noteFolder != ahead->m_noteFolder || platform::fileIdentity(noteFolder) != ahead->m_listed)
        return std::nullopt;
    return std::exchange(ahead->m_listing, {});
}

} // namespace store
