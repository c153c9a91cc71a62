#include "store/NoteIndexFile.h"

#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/NoteIndexReadAhead.h"
#include "store/StoredFile.h"
#include "store/XMLDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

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

namespace {

// The default of each key's cell, in the order of kNoteKeys.
std::array<QString, 6> defaultCells(const QString &today)
{
    return {kUntitledNote, QString(), QString(), QString(), today, kNoTime};
}

// Takes the rows straight from the entries of a note index as they come.
// It gives up on anything whose answer it cannot be sure of without the
// whole dictionary: the count after a note's key or repeated, a value of
// another type under a key the reader looks up, or a count above the keys
// it has seen.
class IndexRowsReader final : public XMLDictionary::FlatEntries
{
public:
    explicit IndexRowsReader(qsizetype textSize) : m_textSize(textSize) {}

    bool key(QByteArrayView utf8) override
    {
        if (m_pending != Pending::None) {
            // A key after a key: the dictionary drops both.
            m_pending = Pending::None;
            return true;
        }
        m_pending = Pending::Other;
        if (utf8 == QByteArrayView("NumberOfNotes")) {
            m_pending = Pending::Count;
            return true;
        }
        // Every note key is "Note", a word told by its first letter, and the
        // note's number.
        if (utf8.size() < 5 || std::memcmp(utf8.data(), "Note", 4) != 0)
            return true;
        int k = 0;
        switch (utf8[4]) {
        case 'N': k = 0; break;
        case 'F': k = 1; break;
        case 'L': k = 2; break;
        case 'S': k = 3; break;
        case 'D': k = 4; break;
        case 'T': k = 5; break;
        default: return true;
        }
        const QLatin1StringView prefix = kNoteKeys[k].prefix;
        if (utf8.size() <= prefix.size() || std::memcmp(utf8.data(), prefix.data(), size_t(prefix.size())) != 0)
            return true;
        const QByteArrayView digits = utf8.sliced(prefix.size());
        // Only the plain decimal a note's key is looked up by.
        if (digits.size() > 10 || digits[0] < '1' || digits[0] > '9')
            return true;
        qint64 n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return true;
            n = n * 10 + (c - '0');
        }
        m_pending = Pending::Note;
        m_key = k;
        m_n = n;
        return true;
    }

    bool value(Kind kind, QByteArrayView utf8) override
    {
        const Pending pending = m_pending;
        m_pending = Pending::None;
        switch (pending) {
        case Pending::None:
        case Pending::Other:
            return true;
        case Pending::Count: {
            if (kind != Kind::Integer || m_countSeen)
                return false;
            m_countSeen = true;
            const qint64 n = XMLDictionary::parseIntegerText(QString::fromUtf8(utf8));
            m_count = qBound(qint64(std::numeric_limits<int>::min()), n, qint64(std::numeric_limits<int>::max()));
            if (m_count <= 0)
                return true;
            // No text this long holds that many keys.
            if (m_count > m_textSize / 8 + 1)
                return false;
            m_rows.resize(size_t(m_count));
            m_seen.assign(size_t(m_count), 0);
            return true;
        }
        case Pending::Note: {
            if (!m_countSeen || kind != Kind::String)
                return false;
            if (m_n > m_count)
                return true; // kept by the writer, never read
            const size_t row = size_t(m_n - 1);
            m_rows[row].cell[size_t(kNoteKeys[m_key].column)] = cellText(m_key, utf8);
            const quint8 bit = quint8(1u << m_key);
            if (!(m_seen[row] & bit)) {
                m_seen[row] |= bit;
                ++m_distinctKeys;
            }
            return true;
        }
        }
        return false;
    }

    // The rows, once every entry was taken; null when the count might be
    // above the number of keys and only the whole dictionary can tell.
    std::optional<std::vector<NoteRow>> take(const QString &today)
    {
        if (!m_countSeen || m_count <= 0)
            return std::vector<NoteRow>();
        if (m_count > m_distinctKeys + 1) // the count's own key is one
            return std::nullopt;
        const std::array<QString, 6> defaults = defaultCells(today);
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (m_seen[row] == 0x3F)
                continue;
            for (int k = 0; k < 6; ++k)
                if (!(m_seen[row] & (1u << k)))
                    m_rows[row].cell[size_t(kNoteKeys[k].column)] = defaults[size_t(k)];
        }
        return std::move(m_rows);
    }

private:
    enum class Pending { None, Count, Note, Other };

    // The text of a cell of key k. Categories, carets, dates and alarm times
    // repeat from note to note: a short one that came before is shared
    // rather than made again.
    QString cellText(int k, QByteArrayView utf8)
    {
        if (utf8.isNull() || k < 2 || utf8.size() > qsizetype(sizeof(Shared::bytes)))
            return QString::fromUtf8(utf8);
        const auto holds = [k, utf8](const Shared &slot) {
            return slot.key == k && slot.length == utf8.size()
                   && std::memcmp(slot.bytes, utf8.data(), size_t(utf8.size())) == 0;
        };
        // Most often the cell of the note before.
        Shared *&last = m_last[size_t(k)];
        if (last && holds(*last))
            return last->text;
        quint32 hash = 2166136261u ^ quint32(k);
        for (char c : utf8)
            hash = (hash ^ uchar(c)) * 16777619u;
        Shared &slot = m_shared[hash % m_shared.size()];
        if (!holds(slot)) {
            slot.key = k;
            slot.length = utf8.size();
            std::memcpy(slot.bytes, utf8.data(), size_t(utf8.size()));
            slot.text = QString::fromUtf8(utf8);
        }
        last = &slot;
        return slot.text;
    }

    struct Shared
    {
        int key = -1;
        qsizetype length = 0;
        char bytes[32];
        QString text;
    };
    std::array<Shared, 256> m_shared;
    std::array<Shared *, 6> m_last{}; // per key, the slot its last cell came from

    qsizetype m_textSize;
    Pending m_pending = Pending::None;
    int m_key = 0;
    qint64 m_n = 0;
    bool m_countSeen = false;
    qint64 m_count = 0;
    qint64 m_distinctKeys = 0;
    std::vector<NoteRow> m_rows;
    std::vector<quint8> m_seen; // per row, one bit per key of kNoteKeys
};

} // namespace

std::optional<std::vector<NoteRow>> readNoteIndexText(QByteArrayView text, const QString &today)
{
    IndexRowsReader reader(text.size());
    if (!XMLDictionary::ScanFlatEntries(text, reader))
        return std::nullopt;
    return reader.take(today);
}

namespace {

// The first `count` notes' rows, each cell the value `cellOf(key, default)`
// gives for its key.
template <typename CellOf>
std::vector<NoteRow> rowsByKey(qint64 count, const QString &today, CellOf cellOf)
{
    std::vector<NoteRow> rows;
    if (count <= 0)
        return rows;
    rows.reserve(size_t(count));
    const std::array<QString, 6> defaults = defaultCells(today);
    QString key;
    key.reserve(32);
    for (qint64 n = 1; n <= count; ++n) {
        NoteRow row;
        for (int k = 0; k < 6; ++k) {
            writeKeyInto(key, kNoteKeys[k], n);
            row.cell[kNoteKeys[k].column] = cellOf(key, defaults[size_t(k)]);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<NoteRow> noteRowsOf(const PlistDict &values, const QString &today)
{
    const PlistValue *stored = values.find(kNumberOfNotes);
    qint64 count = stored && stored->kind() == PlistValue::Kind::Integer
                       ? qBound(qint64(std::numeric_limits<int>::min()), stored->toInteger(),
                              qint64(std::numeric_limits<int>::max()))
                       : 0;
    count = qMin<qint64>(count, values.size());
    return rowsByKey(count, today, [&](const QString &key, const QString &fallback) {
        const PlistValue *v = values.find(key);
        return v && v->kind() == PlistValue::Kind::String ? v->toString() : fallback;
    });
}

std::vector<NoteRow> readNoteIndexFile(XMLPreferences &prefs)
{
    const QString today = platform::longDate(platform::currentDateTime().date());
    // Our own index is read in one pass straight into the rows; anything
    // unusual in it goes through the settings store as any file does.
    std::optional<std::vector<NoteRow>> quick;
    prefs.InitPrefFileReading(kNoteIndexFileName, [&](QByteArrayView bytes) {
        quick = NoteIndexReadAhead::take(bytes, today);
        if (!quick)
            quick = readNoteIndexText(bytes, today);
        return quick.has_value();
    });
    if (quick)
        return std::move(*quick);
    qint64 count = prefs.GetPrefInteger(kNumberOfNotes, 0);
    // A file cannot describe more notes than it has keys: a damaged or
    // hand-edited count must not make us build millions of rows.
    count = qMin<qint64>(count, prefs.values().size());
    // Through the store, so that a value of another kind is reported.
    return rowsByKey(count, today, [&](const QString &key, const QString &fallback) {
        return prefs.GetPrefString(key, fallback);
    });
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

namespace {

// The note number as an integer when it is usable, else 0.
quint32 usableNoteNumber(const QString &number)
{
    const qsizetype n = number.size();
    if (n == 0 || n > 9)
        return 0;
    const char16_t *c = reinterpret_cast<const char16_t *>(number.constData());
    if (c[0] < u'1' || c[0] > u'9')
        return 0;
    quint32 value = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] < u'0' || c[i] > u'9')
            return 0;
        value = value * 10 + quint32(c[i] - u'0');
    }
    return value;
}

// A set of note numbers (never 0) in one table: filling it for a long list
// makes no allocation per number.
class NumberSet
{
public:
    // The table is made at the first insertion, for `expected` numbers.
    explicit NumberSet(size_t expected)
        : m_expected(expected)
    {
    }

    // False when the number was there already.
    bool insert(quint32 number)
    {
        if (m_slots.empty()) {
            size_t size = 16;
            while (size < m_expected * 2)
                size *= 2;
            m_slots.assign(size, 0);
        }
        if (m_count * 2 >= m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = spread(number) & mask;; slot = (slot + 1) & mask) {
            if (m_slots[slot] == number)
                return false;
            if (m_slots[slot] == 0) {
                m_slots[slot] = number;
                ++m_count;
                return true;
            }
        }
    }

    size_t size() const { return m_count; }

    template <class F>
    void forEach(F f) const
    {
        for (quint32 n : m_slots)
            if (n != 0)
                f(n);
    }

private:
    static size_t spread(quint32 n) { return size_t(n) * 0x9E3779B97F4A7C15ull >> 20; }

    void grow()
    {
        std::vector<quint32> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, 0);
        m_count = 0;
        for (quint32 n : old)
            if (n != 0)
                insert(n);
    }

    size_t m_expected;
    std::vector<quint32> m_slots;
    size_t m_count = 0;
};

} // namespace

bool isUsableNoteNumber(const QString &number)
{
    return usableNoteNumber(number) != 0;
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
    StoredFileRead file = readStoredFile(path, platform::Links::Refuse);
    return file.ok() ? std::move(file.bytes) : QByteArray();
}

} // namespace

bool repairNoteNumbers(std::vector<NoteRow> &rows)
{
    // Usable numbers are plain decimals of at most nine digits, so as
    // integers they are equal exactly when their texts are; a set of
    // integers is much quicker to fill for a long list.
    // A list in the order its notes were made holds its numbers ascending:
    // while they ascend none can repeat, and the set is filled only from
    // where they stop doing so.
    NumberSet heldNumbers(rows.size());
    std::vector<size_t> broken;
    quint32 ascendingTo = 0; // the last number while all so far ascend
    bool ascending = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const quint32 number = usableNoteNumber(rows[i].noteNumber());
        if (number == 0) {
            broken.push_back(i);
            continue;
        }
        if (ascending) {
            if (number > ascendingTo) {
                ascendingTo = number;
                continue;
            }
            ascending = false;
            for (size_t before = 0; before < i; ++before)
                if (const quint32 n = usableNoteNumber(rows[before].noteNumber()))
                    heldNumbers.insert(n);
        }
        if (!heldNumbers.insert(number))
            broken.push_back(i);
    }
    if (broken.empty())
        return false;
    if (ascending) // the numbers were left out of the set
        for (const NoteRow &row : rows)
            if (const quint32 n = usableNoteNumber(row.noteNumber()))
                heldNumbers.insert(n);
    QSet<QString> held;
    held.reserve(qsizetype(heldNumbers.size() + broken.size()));
    heldNumbers.forEach([&held](quint32 n) { held.insert(QString::number(n)); });
    // Every fresh number joins `held` at once, so two repaired rows never
    // share one, even when a body file could not be written.
    for (size_t i : broken) {
        NoteRow &row = rows[i];
        const QString fresh = assignNewFileName(held);
        held.insert(fresh);
        // The fresh number names no item in the folder and no row, so this
        // write replaces nothing. Should it fail, the old file is still there.
        if (platform::replaceFileAtomically(noteBodyPath(fresh), oldBodyBytes(row.noteNumber())))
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
