#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    // Unbuffered, so a full disk shows in write() itself: a buffered tail
    // flushed inside commit() can fail without commit() saying so.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() flushes, syncs and renames; it reports any earlier write error too.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

bool keepDamagedCopy(const QString &path)
{
    if (!QFile::exists(path))
        return true;
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    return QFile::copy(path, aside);
}

} // namespace platform
