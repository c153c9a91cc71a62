// Whole-file reads and atomic writes. Every file the program writes goes
// through writeFileAtomically: a crash or a full disk leaves the previous
// file whole, never a truncated one.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`. Returns false (and leaves `path` untouched) on any failure.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// The whole file, or nothing when it cannot be opened or read.
std::optional<QByteArray> readWholeFile(const QString &path);

// Keeps a damaged file aside as path + ".damaged" (replacing an older copy)
// before the program writes over it. Returns false when the file could not be kept.
bool keepDamagedCopy(const QString &path);

} // namespace platform
