#include "store/NoteIndexFile.h"

#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <charconv>
#include <unordered_set>

namespace store {

namespace {

// Key prefixes with the cell each is written from, current and legacy layout.
struct IndexKey
{
    QLatin1StringView prefix;
    int column;
    int legacyColumn;
};
constexpr IndexKey kNoteKeys[] = {
    {QLatin1StringView("NoteName"), NoteRow::Name, NoteRow::LegacyName},
    {QLatin1StringView("NoteFileName"), NoteRow::NoteNumber, NoteRow::LegacyNoteNumber},
    {QLatin1StringView("NoteLabel"), NoteRow::Category, NoteRow::LegacyCategory},
    {QLatin1StringView("NoteSelStart"), NoteRow::Caret, NoteRow::LegacyCaret},
    {QLatin1StringView("NoteDateCreated"), NoteRow::DateCreated, NoteRow::DateCreated},
    {QLatin1StringView("NoteTimer"), NoteRow::AlarmTime, NoteRow::AlarmTime},
};

const QString kNumberOfNotes = QStringLiteral("NumberOfNotes");

QString keyFor(const IndexKey &k, qsizetype n)
{
    return k.prefix + QString::number(n);
}

// The same key written into `out`, reusing its buffer: reading a large index
// looks up six keys per note, and building each afresh costs more than the
// look-up itself.
void writeKeyInto(QString &out, const IndexKey &k, qint64 n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const qsizetype prefixLength = k.prefix.size();
    out.resize(prefixLength + (end - digits));
    QChar *d = out.data();
    for (qsizetype i = 0; i < prefixLength; ++i)
        d[i] = QLatin1Char(k.prefix[i]);
    for (const char *c = digits; c != end; ++c)
        d[prefixLength + (c - digits)] = QLatin1Char(*c);
}

} // namespace

bool noteIndexFileExists()
{
    const QString folder = platform::preferencesFolder();
    return !folder.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + kNoteIndexFileName);
}

bool writeNoteIndexFile(XMLPreferences &prefs, const std::vector<NoteRow> &rows, bool legacyLayout)
{
    prefs.InitPrefFile(kNoteIndexFileName);
    prefs.SetPrefInteger(kNumberOfNotes, int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const IndexKey &k : kNoteKeys)
            prefs.SetPrefString(keyFor(k, qsizetype(i) + 1), rows[i].cell[legacyLayout ? k.legacyColumn : k.column]);
    }
    return prefs.WritePrefFile();
}

std::vector<NoteRow> readNoteIndexFile(XMLPreferences &prefs)
{
    prefs.InitPrefFile(kNoteIndexFileName);
    const QString today = platform::longDate(platform::currentDateTime().date());
    qint64 count = prefs.GetPrefInteger(kNumberOfNotes, 0);
    // A file cannot describe more notes than it has keys: a damaged or
    // hand-edited count must not make us build millions of rows.
    count = qMin<qint64>(count, prefs.values().size());
    std::vector<NoteRow> rows;
    if (count <= 0)
        return rows;
    rows.reserve(size_t(count));
    const QString defaults[] = {kUntitledNote, QString(), QString(), QString(), today, kNoTime};
    QString key;
    key.reserve(32);
    for (qint64 n = 1; n <= count; ++n) {
        NoteRow row;
        for (int k = 0; k < 6; ++k) {
            writeKeyInto(key, kNoteKeys[k], n);
            row.cell[kNoteKeys[k].column] = prefs.GetPrefString(key, defaults[k]);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

NoteRow newBlankNoteRow()
{
    NoteRow row;
    row.name() = kUntitledNote;
    row.noteNumber() = assignNewFileName();
    row.dateCreated() = platform::longDate(platform::currentDateTime().date());
    row.alarmTime() = kNoTime;
    return row;
}

bool isUsableNoteNumber(const QString &number)
{
    if (number.isEmpty() || number.size() > 9 || number.front() < u'1' || number.front() > u'9')
        return false;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

namespace {

// The bytes of the file that the unusable number `old` named, when that is a
// regular file lying in the note folder itself (not reached through a link);
// empty otherwise.
QByteArray oldBodyBytes(const QString &old)
{
    const QString folder = noteFolder();
    if (folder.isEmpty() || old.isEmpty() || old.contains(QChar(0)))
        return {};
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(old));
    const QFileInfo info(path);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty() || info.absoluteDir().canonicalPath() != canonicalFolder || info.isSymLink()
        || !info.isFile())
        return {};
    StoredFileRead file = readStoredFile(path);
    return file.ok() ? std::move(file.bytes) : QByteArray();
}

} // namespace

bool repairNoteNumbers(std::vector<NoteRow> &rows)
{
    // Usable numbers are plain decimals of at most nine digits, so as
    // integers they are equal exactly when their texts are; a set of
    // integers is much quicker to fill for a long list.
    std::unordered_set<quint32> heldNumbers;
    heldNumbers.reserve(rows.size());
    std::vector<size_t> broken;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString &number = rows[i].noteNumber();
        if (!isUsableNoteNumber(number) || !heldNumbers.insert(number.toUInt()).second)
            broken.push_back(i);
    }
    if (broken.empty())
        return false;
    QSet<QString> held;
    held.reserve(qsizetype(heldNumbers.size() + broken.size()));
    for (quint32 n : heldNumbers)
        held.insert(QString::number(n));
    // Every fresh number joins `held` at once, so two repaired rows never
    // share one, even when a body file could not be written.
    for (size_t i : broken) {
        NoteRow &row = rows[i];
        const QString fresh = assignNewFileName(held);
        held.insert(fresh);
        // The fresh number names no item in the folder and no row, so this
        // write replaces nothing. Should it fail, the old file is still there.
        if (platform::writeFileAtomically(noteBodyPath(fresh), oldBodyBytes(row.noteNumber())))
            applyNoteBodyMacCodes(noteBodyPath(fresh));
        row.noteNumber() = fresh;
    }
    return true;
}

namespace {

NoteListLoad readNoteList(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes)
{
    NoteListLoad load;
    if (noteIndexFileExists()) {
        load.rows = readNoteIndexFile(prefs);
        return load;
    }
    std::vector<NoteRow> legacy = convertOlderNotes ? convertOlderNotes() : std::vector<NoteRow>();
    if (legacy.empty()) {
        load.rows.push_back(newBlankNoteRow());
        load.blankNoteAdded = true;
        return load;
    }
    // Once written, the index is read back in the current layout. Should it
    // not be written, the converted rows are used as they are, so the notes
    // are not converted again and again.
    if (writeNoteIndexFile(prefs, legacy, true) && noteIndexFileExists()) {
        load.rows = readNoteIndexFile(prefs);
        return load;
    }
    load.convertedWithoutIndex = true;
    for (const NoteRow &old : legacy) {
        NoteRow row;
        for (const IndexKey &k : kNoteKeys)
            row.cell[k.column] = old.cell[k.legacyColumn];
        load.rows.push_back(std::move(row));
    }
    return load;
}

} // namespace

NoteListLoad loadNoteList(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes)
{
    NoteListLoad load = readNoteList(prefs, convertOlderNotes);
    if (repairNoteNumbers(load.rows)) {
        load.numbersRepaired = true;
        // The new numbers are written at once: a second start must not
        // repair the same rows again.
        writeNoteIndexFile(prefs, load.rows, false);
    }
    return load;
}

} // namespace store
