// The property-list codec: a dictionary to the text of an XML property list
// and back. It writes the one layout our files have always had (tabs, one
// entry per line, Base64 data lines) and reads property lists of any writer,
// leniently: element names in any case, a stray last character after
// </plist>, keys without values and repeated dictionaries. It never fetches
// the DTD or expands external entities, and works without an application
// object so it can be fuzzed.
#pragma once

#include "store/PlistValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace store::XMLDictionary {

// The DOCTYPE line written as the second line of every file.
inline constexpr char kDocType[] =
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// The whole file text, UTF-8. Characters XML 1.0 cannot hold (C0 controls
// other than tab, line feed and carriage return; U+FFFE, U+FFFF) are left out
// so the file always loads again; a carriage return is written as "&#13;" so
// it survives the reader's line-end normalisation.
QByteArray ExportXMLString(const PlistDict &d);

// Writes ExportXMLString(d) to `path` atomically. False when the file could
// not be written; the old file is then untouched.
bool SaveXML(const PlistDict &d, const QString &path, QString *error = nullptr);

// Reads a property-list text into `d` (entries merge into what `d` holds).
// False when the text is not well-formed XML, its root is not "plist", the
// root's first element is not "dict", its version is above 1.0, it nests
// containers more than 512 deep, or entities it declares would make it grow
// beyond a few times its size (or a few megabytes); `d` is then left as it was.
bool LoadXMLText(PlistDict &d, QByteArrayView text);

// The same through the general reader only, skipping the fast path for the
// plain subset; for tests and the fuzzer, which check that both agree.
bool LoadXMLTextGeneral(PlistDict &d, QByteArrayView text);

// Reads the file at `path` as above; false when it cannot be read, is no
// regular file or is larger than any settings file or note index could be.
bool LoadXML(PlistDict &d, const QString &path);

// The text written for a real number: at least one and, where that is enough
// to give the number back exactly, at most fifteen fractional digits.
QByteArray formatReal(double value);

} // namespace store::XMLDictionary
