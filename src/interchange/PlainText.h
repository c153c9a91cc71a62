// Plain text files: what the text export writes. The import reads them with
// platform::textOfFile.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace interchange {

// The note's text as a text file of this platform: UTF-8, each paragraph
// end (a carriage return, or CR LF) written as a line feed.
QByteArray plainTextFileBytes(const QString &text);

} // namespace interchange
