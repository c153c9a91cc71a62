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

// The entries of a flat property list as they come, for a reader that wants
// a few keys out of a large file without building its dictionary. Texts are
// UTF-8 with entities and line ends resolved; an empty element gives a null
// view. Each call answers false to give up.
class FlatEntries
{
public:
    enum class Kind { String, Integer, Real, Date, Data, True, False };
    virtual ~FlatEntries() = default;
    virtual bool key(QByteArrayView utf8) = 0;
    virtual bool value(Kind kind, QByteArrayView utf8) = 0;
};

// Passes the entries of `text` to `entries` in file order. True when the
// text is a plain, well-formed property list whose dictionary holds no
// containers and `entries` took every entry: LoadXMLText then loads exactly
// those entries, as a dictionary stores them (a repeated key's last value
// wins; a key followed by a key is dropped with it, and so is a value
// without a key). False tells nothing of
// whether the text loads; the caller then uses LoadXMLText.
bool ScanFlatEntries(QByteArrayView text, FlatEntries &entries);

// One piece of that reading, so that pieces of a large text can be read on
// threads of their own: the entries of `text` from offset `from` up to
// offset `to` (0 and the text's size stand for its start and its end; a
// piece of the middle starts and ends where an entry of the dictionary
// begins, best at a key's start tag). Pieces that meet end to end, each
// answering true, have given every entry of the text, piece after piece,
// exactly as ScanFlatEntries gives them. False when a piece does not start
// or end between entries, ends on a key (the dictionary would drop it with
// the next piece's first key), or as ScanFlatEntries.
bool ScanFlatEntriesPiece(QByteArrayView text, qsizetype from, qsizetype to, FlatEntries &entries);

// The number an integer element's text stands for, as LoadXMLText reads it.
qint64 parseIntegerText(const QString &text);

// Reads the file at `path` as above; false when it cannot be read, is no
// regular file or is larger than any settings file or note index could be.
bool LoadXML(PlistDict &d, const QString &path);

// The text written for a real number: at least one and, where that is enough
// to give the number back exactly, at most fifteen fractional digits.
QByteArray formatReal(double value);

} // namespace store::XMLDictionary
