// Reading the files the program keeps (note bodies, the settings file, the
// note index) without trusting what lies at their paths: only regular files
// of a sane size are read, so a FIFO, a device or a huge file can neither
// hang the program nor exhaust its memory. What cannot be read is kept aside
// as "<name>.damaged" before the program writes over it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace store {

// No note, settings file or note index comes anywhere near this size.
inline constexpr qint64 kMaxStoredFileSize = qint64(256) * 1024 * 1024;

// The size above which a stored file is refused; kMaxStoredFileSize unless a
// test lowered it (0 restores it).
qint64 storedFileSizeLimit();
void setStoredFileSizeLimitForTesting(qint64 bytes);

enum class StoredFileStatus {
    Read,       // a regular file, read whole
    Missing,    // nothing at the path
    NotRegular, // a folder, FIFO, socket or device (also through a link)
    TooLarge,   // a regular file above storedFileSizeLimit()
    Failed,     // could not be opened or read
};

struct StoredFileRead
{
    StoredFileStatus status = StoredFileStatus::Missing;
    QByteArray bytes;
    bool ok() const { return status == StoredFileStatus::Read; }
};

// Reads the file at `path` when it is a regular file within the size limit.
// Never blocks on a FIFO or reads from a device.
StoredFileRead readStoredFile(const QString &path);

// A stored file's bytes mapped into memory, read-only, while the object
// lives: for reading a large file once without copying it. The same checks
// as readStoredFile; a file that cannot be mapped is read instead.
class MappedStoredFile
{
public:
    explicit MappedStoredFile(const QString &path);
    ~MappedStoredFile();
    MappedStoredFile(const MappedStoredFile &) = delete;
    MappedStoredFile &operator=(const MappedStoredFile &) = delete;

    StoredFileStatus status() const { return m_status; }
    bool ok() const { return m_status == StoredFileStatus::Read; }
    QByteArrayView bytes() const;

private:
    StoredFileStatus m_status = StoredFileStatus::Missing;
    void *m_map = nullptr;
    size_t m_length = 0;
    QByteArray m_read;
};

// Keeps what lies at `path` as path + ".damaged" (replacing an older copy)
// before the program writes over it: a regular file within the size limit is
// copied, anything else that is not a folder (a FIFO, a device, a file too
// large to copy cheaply) is moved aside. True when nothing is at `path` or it
// was kept.
bool keepDamagedFile(const QString &path);

} // namespace store
