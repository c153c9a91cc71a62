/*
 * Parses the note index once on a worker thread at start-up and hands the rows to the main thread
 * at most once. The constructor registers the object as the run's pending reading. start launches
 * the thread, which maps the file, parses it and records the identity of the file it parsed. take
 * joins that thread and returns the rows only when the file and the day still match. The
 * destructor joins the thread and unregisters the object.
 */
#include "store/NoteIndexReadAhead.h"

#include "store/NoteIndexFile.h"
#include "store/StoredFile.h"

#include <system_error>
#include <utility>

namespace store {

namespace {
// The reading of this run (main thread only).
NoteIndexReadAhead *pending = nullptr;
} // namespace

NoteIndexReadAhead::NoteIndexReadAhead(QString indexPath, QString today)
    : m_indexPath(std::move(indexPath))
    , m_today(std::move(today))
{
    pending = this;
}

NoteIndexReadAhead::~NoteIndexReadAhead()
{
    wait();
    if (pending == this)
        pending = nullptr;
}

void NoteIndexReadAhead::start()
{
    try {
        m_thread = std::thread([this] {
            const MappedStoredFile file(m_indexPath);
            if (!file.ok())
                return;
            m_rows = readNoteIndexText(file.bytes(), m_today);
            m_parsed = file.identity();
        });
    } catch (const std::system_error &) {
        // No thread to be had: the index is read when the list is filled.
    }
}

void NoteIndexReadAhead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<NoteIndexRead> NoteIndexReadAhead::take(const QString &indexPath, const QString &today)
{
    NoteIndexReadAhead *ahead = pending;
    // std::exchange marks the rows taken on the first call, so every later call returns nullopt,
    // even when the first call found nothing.
    if (!ahead || std::exchange(ahead->m_rowsTaken, true))
        return std::nullopt;
    if (ahead->m_thread.joinable())
        ahead->m_thread.join();
    std::optional<NoteIndexRead> rows = std::exchange(ahead->m_rows, std::nullopt);
    if (!rows || !ahead->m_parsed || today != ahead->m_today || platform::fileIdentity(indexPath) != ahead->m_parsed)
        return std::nullopt;
    return rows;
}

} // namespace store
