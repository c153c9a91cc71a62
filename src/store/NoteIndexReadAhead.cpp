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
            m_file = std::make_unique<MappedStoredFile>(m_indexPath);
            if (m_file->ok())
                m_rows = readNoteIndexText(m_file->bytes(), m_today);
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

std::optional<std::vector<NoteRow>> NoteIndexReadAhead::take(QByteArrayView bytes, const QString &today)
{
    NoteIndexReadAhead *ahead = std::exchange(pending, nullptr);
    if (!ahead)
        return std::nullopt;
    ahead->wait();
    std::optional<std::vector<NoteRow>> rows = std::exchange(ahead->m_rows, std::nullopt);
    const std::unique_ptr<MappedStoredFile> parsed = std::move(ahead->m_file);
    if (!rows || !parsed || today != ahead->m_today || bytes != parsed->bytes())
        return std::nullopt;
    return rows;
}

} // namespace store
