// Plain text files: what the text export writes and the import reads.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace interchange {

// The note's text as a text file of this platform: UTF-8, each paragraph
// end (a carriage return, or CR LF) written as a line feed.
QByteArray plainTextFileBytes(const QString &text);

// The text of a file read without a declared encoding: UTF-16 or UTF-8 when
// it starts with their byte-order mark (which is dropped), UTF-8 when the
// bytes are valid UTF-8, else Mac OS Roman. Line ends are left as they are.
QString textOfFile(QByteArrayView bytes);

} // namespace interchange
