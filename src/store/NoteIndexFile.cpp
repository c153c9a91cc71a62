#include "store/NoteIndexFile.h"

#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/NoteListReadAhead.h"
#include "store/NoteList.h"
#include "store/StoredFile.h"
#include "store/XMLDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

#include <dirent.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/stat.h>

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

// The key of note key k of note n: "Note", the word of the key and the
// note's number as plain decimal (no sign, no leading zero). -1 for any
// other key.
int noteKeyOf(QStringView key, qint64 *n)
{
    if (key.size() < 5 || !key.startsWith(QLatin1StringView("Note")))
        return -1;
    for (int k = 0; k < int(std::size(kNoteKeys)); ++k) {
        const QLatin1StringView prefix = kNoteKeys[k].prefix;
        if (!key.startsWith(prefix))
            continue;
        const QStringView digits = key.sliced(prefix.size());
        if (digits.isEmpty() || digits.size() > 10 || digits[0] < u'1' || digits[0] > u'9')
            return -1;
        qint64 value = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        *n = value;
        return k;
    }
    return -1;
}

const int kNoteFileNameKey = 1; // the index of "NoteFileName" in kNoteKeys

} // namespace

bool noteIndexFileExists()
{
    const QString folder = platform::preferencesFolder();
    return !folder.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + kNoteIndexFileName);
}

namespace {

// Writes the rows into the note index the store is bound to. A key that
// holds a value of another type is written over: the index is ours alone,
// and a count or a note number the store would refuse to set leaves the
// file naming other notes than the list. `known`, when given, is the version
// of the file this run knew (XMLPreferences::WritePrefFile), then what the
// file holds.
bool writeRows(XMLPreferences &prefs, const std::vector<NoteRow> &rows, bool legacyLayout,
               std::optional<KnownVersion> *known = nullptr, QString *otherVersionKept = nullptr)
{
    prefs.ReplacePref(kNumberOfNotes, int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const IndexKey &k : kNoteKeys)
            prefs.ReplacePref(keyFor(k, qsizetype(i) + 1), rows[i].cell[legacyLayout ? k.legacyColumn : k.column]);
    }
    return known ? prefs.WritePrefFile(*known, otherVersionKept) : prefs.WritePrefFile();
}

} // namespace

bool writeNoteIndexFile(XMLPreferences &prefs, const std::vector<NoteRow> &rows, bool legacyLayout,
                        std::optional<KnownVersion> *known, QString *otherVersionKept)
{
    const QString folder = platform::preferencesFolder();
    if (known && *known && !folder.isEmpty()) {
        const QString path = folder + QLatin1Char('/') + kNoteIndexFileName;
        // Another program put its version in the index's place (a link there,
        // a dotfile manager's, is looked through): the rows go over what this
        // run knew, none of its keys with them. Its version is kept as the
        // rows go in, and so is one that comes while they are written.
        const std::optional<platform::FileIdentity> now = platform::fileIdentity(path, platform::Links::Follow);
        const std::optional<platform::FileIdentity> &knownFile = (*known)->file;
        if (now && QFileInfo(path).isFile() && !(knownFile && platform::sameVersion(*now, *knownFile))) {
            prefs.InitPrefFileWithText(kNoteIndexFileName, (*known)->bytes);
            return writeRows(prefs, rows, legacyLayout, known, otherVersionKept);
        }
    }
    prefs.InitPrefFile(kNoteIndexFileName);
    return writeRows(prefs, rows, legacyLayout, known, otherVersionKept);
}

namespace {

// The default of each key's cell, in the order of kNoteKeys.
std::array<QString, 6> defaultCells(const QString &today)
{
    return {kUntitledNote, QString(), QString(), QString(), today, kNoTime};
}

// Cell texts of plain ASCII written one after another into shared blocks of
// characters, each cell a string of its own that keeps its block alive: the
// names and numbers of a long list are then a few allocations rather than
// two per note, and a fresh heap is not touched page by page for them. Each
// cell ends in a NUL, as every string's characters do. A cell that is
// changed later is copied out of its block first, as a shared string is;
// the last cell of a block owns it alone.
class CellBlocks
{
public:
    // Blocks for the cells of a text of `textSize` bytes: large enough that
    // a long list needs few of them.
    explicit CellBlocks(qsizetype textSize)
        : m_blockSize(std::clamp<qsizetype>(textSize / 16, 16 * 1024, 1024 * 1024))
    {
    }
    CellBlocks(const CellBlocks &) = delete;
    CellBlocks &operator=(const CellBlocks &) = delete;
    ~CellBlocks() { release(); }

    // The cell, when `utf8` is plain ASCII; nullopt otherwise.
    std::optional<QString> cell(QByteArrayView utf8)
    {
        const qsizetype n = utf8.size();
        if (n == 0 || std::any_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x80; }))
            return std::nullopt;
        if (m_end - m_next < n + 1) {
            if (n + 1 > m_blockSize / 4)
                return std::nullopt; // a long one is better off alone
            release();
            auto [block, start] = QTypedArrayData<char16_t>::allocate(m_blockSize);
            if (!block)
                return std::nullopt;
            m_block = block;
            m_next = start;
            m_end = start + m_blockSize;
        }
        char16_t *const start = m_next;
        for (qsizetype i = 0; i < n; ++i)
            start[i] = char16_t(uchar(utf8[i]));
        start[n] = u'\0';
        m_next += n + 1;
        m_block->ref();
        return QString(QString::DataPointer(m_block, start, n));
    }

private:
    // Lets go of the block being filled; its cells keep it.
    void release()
    {
        if (m_block && !m_block->deref())
            QTypedArrayData<char16_t>::deallocate(m_block);
        m_block = nullptr;
        m_next = m_end = nullptr;
    }

    const qsizetype m_blockSize; // characters
    QTypedArrayData<char16_t> *m_block = nullptr;
    char16_t *m_next = nullptr;
    char16_t *m_end = nullptr;
};

// Room for `count` rows in `rows`. A long list's rows take megabytes, which
// a fresh heap would otherwise provide one small page at a time, at a fault
// each: where the system offers large pages on request, the rows ask for
// them.
void reserveRows(std::vector<NoteRow> &rows, size_t count)
{
    rows.reserve(count);
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    const auto first = (reinterpret_cast<uintptr_t>(rows.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = reinterpret_cast<uintptr_t>(rows.data() + count) & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE); // only advice: may be refused
#endif
}

// The counted notes' rows as the readers of a note index text fill them.
struct CountedRows
{
    bool countSeen = false;
    qint64 count = 0;
    std::vector<NoteRow> rows;
    std::vector<quint8> seen; // per row, one bit per key of kNoteKeys
};

// The kind (of kNoteKeys) and number of a note's key; nullopt for any other
// key.
std::optional<std::pair<int, qint64>> noteKeyOf(QByteArrayView utf8)
{
    // Every note key is "Note", a word told by its first letter, and the
    // note's number.
    if (utf8.size() < 5 || std::memcmp(utf8.data(), "Note", 4) != 0)
        return std::nullopt;
    int k = 0;
    switch (utf8[4]) {
    case 'N': k = 0; break;
    case 'F': k = 1; break;
    case 'L': k = 2; break;
    case 'S': k = 3; break;
    case 'D': k = 4; break;
    case 'T': k = 5; break;
    default: return std::nullopt;
    }
    const QLatin1StringView prefix = kNoteKeys[k].prefix;
    if (utf8.size() <= prefix.size() || std::memcmp(utf8.data(), prefix.data(), size_t(prefix.size())) != 0)
        return std::nullopt;
    const QByteArrayView digits = utf8.sliced(prefix.size());
    // Only the plain decimal a note's key is looked up by.
    if (digits.size() > 10 || digits[0] < '1' || digits[0] > '9')
        return std::nullopt;
    qint64 n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return std::pair(k, n);
}

// Takes the rows straight from the entries of a note index as they come.
// It gives up on anything whose answer it cannot be sure of without the
// whole dictionary: the count repeated, a value of another type under a key
// the reader looks up, or a count above the keys it has seen. Notes' keys
// may come before the count (another writer may sort the keys, which puts
// the count last): they are kept until the count tells which of them are
// counted.
//
// A large index is read in pieces, each by a reader of its own on a thread
// of its own. In our writer's layout, once the count is known and the rows
// are made, the reader of a piece writes only the rows of the notes it was
// given, and gives up at the count or at a counted note outside them.
// Otherwise (the keys sorted) each piece's reader holds every note's cells
// it reads, and the count if it comes, in rows of its own; the first piece's
// reader then takes in the others' in the file's order.
class IndexRowsReader final : public XMLDictionary::FlatEntries
{
public:
    // Tells a reader to hold every cell, count or not.
    struct HoldAll
    {
    };
    // The reader of a whole text, or of its start up to the count.
    IndexRowsReader(qsizetype textSize, CountedRows &counted)
        : m_counted(counted)
        , m_blocks(textSize)
        , m_textSize(textSize)
    {
    }
    // The reader of a later piece, of notes `first` to `last`.
    IndexRowsReader(qsizetype textSize, CountedRows &counted, qint64 first, qint64 last)
        : IndexRowsReader(textSize, counted)
    {
        m_first = first;
        m_last = last;
        m_takesCount = false;
    }
    // The reader of a piece of a text whose count may come anywhere.
    IndexRowsReader(qsizetype textSize, CountedRows &counted, HoldAll)
        : IndexRowsReader(textSize, counted)
    {
        m_holdsAll = true;
    }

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
        } else if (const std::optional<std::pair<int, qint64>> note = noteKeyOf(utf8)) {
            m_pending = Pending::Note;
            std::tie(m_key, m_n) = *note;
        }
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
            if (!m_takesCount)
                return false;
            if (m_counted.countSeen) {
                m_countRepeated = true; // the dictionary keeps the later count
                return false;
            }
            if (kind != Kind::Integer)
                return false;
            m_counted.countSeen = true;
            const qint64 n = XMLDictionary::parseIntegerText(QString::fromUtf8(utf8));
            const qint64 count = qBound(qint64(std::numeric_limits<int>::min()), n, qint64(std::numeric_limits<int>::max()));
            m_counted.count = count;
            // No text this long holds that many keys.
            if (count > m_textSize / 8 + 1)
                return false;
            return m_holdsAll || settleEarlyNotes();
        }
        case Pending::Note: {
            QString text;
            if (kind == Kind::String)
                text = cellText(m_key, utf8);
            else if (kind == Kind::Integer && m_key == kNoteFileNameKey)
                text = QString::number(XMLDictionary::parseIntegerText(QString::fromUtf8(utf8)));
            else
                return false;
            if (!m_counted.countSeen || m_holdsAll)
                return m_takesCount && holdEarly(m_n, m_key, std::move(text));
            return place(m_n, m_key, std::move(text));
        }
        }
        return false;
    }

    // What the file holds, once every entry was taken by this reader and by
    // `later`, the readers of the pieces after its own, in the file's order;
    // null when the count might be above the number of keys and only the
    // whole dictionary can tell.
    std::optional<NoteIndexRead> take(const QString &today, const std::vector<IndexRowsReader *> &later = {})
    {
        // No count: every note is above it.
        if ((!m_counted.countSeen || m_holdsAll) && !settleEarlyNotes())
            return std::nullopt;
        for (IndexRowsReader *reader : later) {
            m_distinctKeys += reader->m_distinctKeys;
            for (auto &[n, note] : reader->m_above) {
                // Each key of a later piece as a later entry of the key.
                auto &[row, seen] = m_above[n];
                for (int k = 0; k < 6; ++k) {
                    const size_t column = size_t(kNoteKeys[k].column);
                    if (note.second & (1u << k))
                        row.cell[column] = std::move(note.first.cell[column]);
                }
                seen |= note.second;
            }
        }
        NoteIndexRead read;
        if (m_counted.countSeen && m_counted.count > m_distinctKeys + 1) // the count's own key is one
            return std::nullopt;
        std::vector<NoteRow> &rows = m_counted.rows;
        const std::vector<quint8> &seen = m_counted.seen;
        rows.resize(seen.size()); // notes of which no key came last
        const std::array<QString, 6> defaults = defaultCells(today);
        const auto fill = [&defaults](NoteRow &row, quint8 seen) {
            for (int k = 0; k < 6; ++k)
                if (!(seen & (1u << k)))
                    row.cell[size_t(kNoteKeys[k].column)] = defaults[size_t(k)];
        };
        for (size_t row = 0; row < rows.size(); ++row) {
            if (seen[row] == 0x3F)
                continue;
            if (seen[row] == 0)
                read.keyless.push_back(row);
            fill(rows[row], seen[row]);
        }
        read.rows = std::move(rows);
        read.above.reserve(m_above.size());
        for (auto &[n, note] : m_above) {
            fill(note.first, note.second);
            read.above.push_back(std::move(note.first));
        }
        read.countDamaged = m_counted.countSeen && m_counted.count < 0;
        return read;
    }

    // The count was stored twice (the reading gave up there).
    bool countRepeated() const { return m_countRepeated; }

    // Takes in what `later`, holding all as this one does, read from the
    // piece after those this one read: its cells over this one's, as the
    // dictionary keeps a key's last value. False at a second count.
    bool absorb(IndexRowsReader &later)
    {
        CountedRows &from = later.m_counted;
        if (from.countSeen) {
            if (m_counted.countSeen) {
                m_countRepeated = true;
                return false;
            }
            m_counted.countSeen = true;
            m_counted.count = from.count;
        }
        std::vector<NoteRow> &rows = m_counted.rows;
        std::vector<quint8> &seen = m_counted.seen;
        if (from.rows.size() > rows.size()) {
            if (rows.capacity() < from.rows.size())
                reserveRows(rows, from.rows.size());
            rows.resize(from.rows.size());
            seen.resize(from.rows.size(), 0);
        }
        for (size_t row = 0; row < from.rows.size(); ++row) {
            const quint8 bits = from.seen[row];
            if (bits == 0)
                continue;
            if (seen[row] == 0) {
                rows[row] = std::move(from.rows[row]);
            } else {
                for (int k = 0; k < 6; ++k) {
                    const size_t column = size_t(kNoteKeys[k].column);
                    if (bits & (1u << k))
                        rows[row].cell[column] = std::move(from.rows[row].cell[column]);
                }
            }
            seen[row] |= bits;
        }
        // Cells of notes numbered beyond the rows, in the file's order.
        m_early.insert(m_early.end(), std::make_move_iterator(later.m_early.begin()),
                       std::make_move_iterator(later.m_early.end()));
        later.m_early.clear();
        return true;
    }

private:
    enum class Pending { None, Count, Note, Other };

    // Writes the cell of note key k of note n into its row, or into the
    // notes above the count. False when the note is counted but not one of
    // this reader's.
    bool place(qint64 n, int k, QString text)
    {
        const quint8 bit = quint8(1u << k);
        if (n > m_counted.count) {
            // Kept by the writer; read only should it name a note no
            // counted row lists.
            auto &[row, seen] = m_above[n];
            row.cell[size_t(kNoteKeys[k].column)] = std::move(text);
            seen |= bit;
            return true;
        }
        if (n < m_first || n > m_last)
            return false;
        const size_t row = size_t(n - 1);
        std::vector<NoteRow> &rows = m_counted.rows;
        if (row >= rows.size())
            rows.resize(row + 1); // (the reader of a piece finds its rows made)
        rows[row].cell[size_t(kNoteKeys[k].column)] = std::move(text);
        quint8 &seen = m_counted.seen[row];
        if (!(seen & bit)) {
            seen |= bit;
            ++m_distinctKeys;
        }
        return true;
    }

    // Keeps the cell of note key k of note n, read before the count. Notes
    // numbered within what a text this long holds in our layout go into
    // their rows at once, as if counted; the cells of any others are held
    // in the order they came.
    bool holdEarly(qint64 n, int k, QString text)
    {
        const qint64 rowsAtMost = m_textSize / 128;
        if (n > rowsAtMost) {
            m_early.push_back({n, k, std::move(text)});
            return true;
        }
        std::vector<NoteRow> &rows = m_counted.rows;
        std::vector<quint8> &seen = m_counted.seen;
        if (rows.capacity() == 0)
            reserveRows(rows, size_t(rowsAtMost));
        const size_t row = size_t(n - 1);
        if (row >= rows.size()) {
            rows.resize(row + 1);
            seen.resize(row + 1, 0);
        }
        rows[row].cell[size_t(kNoteKeys[k].column)] = std::move(text);
        seen[row] |= quint8(1u << k);
        return true;
    }

    // Once the count is read, or the text has ended without one (a count of
    // 0): the rows read before it above the count join the notes above it,
    // those below it are counted, the counted rows are made, and the cells
    // held back are placed in the order they came, so that a key stored
    // twice keeps its later value as the dictionary does. False as place().
    bool settleEarlyNotes()
    {
        std::vector<NoteRow> &rows = m_counted.rows;
        std::vector<quint8> &seen = m_counted.seen;
        const size_t counted = size_t(std::max<qint64>(m_counted.count, 0));
        for (size_t row = counted; row < rows.size(); ++row) {
            if (seen[row] != 0)
                m_above[qint64(row) + 1] = {std::move(rows[row]), seen[row]};
        }
        if (rows.size() > counted) {
            rows.resize(counted);
            seen.resize(counted);
        }
        for (const quint8 bits : seen)
            m_distinctKeys += std::popcount(bits);
        // The rows are made as their notes come, each written once, in the
        // order the writer gives them.
        reserveRows(rows, counted);
        seen.resize(counted, 0);
        for (EarlyCell &cell : m_early)
            if (!place(cell.n, cell.key, std::move(cell.text)))
                return false;
        m_early = {};
        return true;
    }

    // A note's cell read before the count.
    struct EarlyCell
    {
        qint64 n;
        int key;
        QString text;
    };

    // The text of a cell of key k. Categories, carets, dates and alarm times
    // repeat from note to note: a short one that came before is shared
    // rather than made again. Names and numbers go into shared blocks.
    QString cellText(int k, QByteArrayView utf8)
    {
        if (utf8.isNull() || k < 2 || utf8.size() > qsizetype(sizeof(Shared::bytes))) {
            if (std::optional<QString> cell = m_blocks.cell(utf8))
                return *std::move(cell);
            return QString::fromUtf8(utf8);
        }
        const auto holds = [k, utf8](const Shared &slot) {
            return slot.key == k && slot.length == utf8.size()
                   && std::memcmp(slot.bytes, utf8.data(), size_t(utf8.size())) == 0;
        };
        // Most often the cell of the note before.
        Shared *&last = m_lastSlot[size_t(k)];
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
    CountedRows &m_counted;
    CellBlocks m_blocks;
    std::array<Shared, 256> m_shared;
    std::array<Shared *, 6> m_lastSlot{}; // per key, the slot its last cell came from

    qsizetype m_textSize;
    qint64 m_first = 1; // the counted notes this reader writes
    qint64 m_last = std::numeric_limits<qint64>::max();
    bool m_takesCount = true;
    bool m_holdsAll = false; // holds every cell until all pieces are read
    Pending m_pending = Pending::None;
    int m_key = 0;
    qint64 m_n = 0;
    bool m_countRepeated = false;
    qint64 m_distinctKeys = 0;
    std::map<qint64, std::pair<NoteRow, quint8>> m_above; // notes above the count, with their bits
    std::vector<EarlyCell> m_early; // cells held back before the count, in file order
};

// An index of at least this many bytes is read in pieces (some 3,000 notes).
constexpr qsizetype kPiecesFrom = 1024 * 1024;

// What a note index text holds, when the one-pass reading answers;
// `countRepeated` tells whether it gave up at a second count. A large text
// is read in pieces on threads of their own when it has our writer's
// layout.
std::optional<NoteIndexRead> scanNoteIndexText(QByteArrayView text, const QString &today, bool *countRepeated)
{
    if (text.size() >= kPiecesFrom) {
        const int pieces = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        if (pieces > 1) {
            if (std::optional<NoteIndexRead> read = readNoteIndexTextInPieces(text, today, pieces))
                return read;
        }
    }
    CountedRows counted;
    IndexRowsReader reader(text.size(), counted);
    const bool scanned = XMLDictionary::ScanFlatEntries(text, reader);
    if (countRepeated)
        *countRepeated = reader.countRepeated();
    if (!scanned)
        return std::nullopt;
    return reader.take(today);
}

// Where a piece of a note index text may start: at the key of a note's name
// (our writer begins every note with it) at or after `from`; with the
// note's number.
std::optional<std::pair<qsizetype, qint64>> pieceStart(QByteArrayView text, qsizetype from)
{
    static constexpr QByteArrayView kNameKey("<key>NoteName");
    const qsizetype at = text.indexOf(kNameKey, from);
    const qsizetype end = at < 0 ? -1 : text.indexOf('<', at + kNameKey.size());
    if (end < 0)
        return std::nullopt;
    const std::optional<std::pair<int, qint64>> note = noteKeyOf(text.sliced(at + 5, end - at - 5));
    if (!note || note->first != 0)
        return std::nullopt;
    return std::pair(at, note->second);
}

// Reads the pieces of `text` between `starts` (piece i from starts[i] to
// starts[i + 1]) each with its reader, all but the first on threads of their
// own; whether every piece was read.
bool readPieces(QByteArrayView text, const std::vector<qsizetype> &starts,
                const std::vector<std::unique_ptr<IndexRowsReader>> &readers)
{
    std::vector<char> read(readers.size(), 0);
    const auto readPiece = [&](size_t i) {
        read[i] = XMLDictionary::ScanFlatEntriesPiece(text, starts[i], starts[i + 1], *readers[i]);
    };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < readers.size(); ++i) {
        try {
            threads.emplace_back(readPiece, i);
        } catch (const std::system_error &) {
            readPiece(i); // no thread to be had: read here
        }
    }
    readPiece(0);
    for (std::thread &t : threads)
        t.join();
    return std::find(read.begin(), read.end(), 0) == read.end();
}

// A text whose count may come anywhere (another writer sorts the keys,
// which puts it last), read in up to `pieces` pieces cut where keys begin:
// each piece's reader holds what it reads, and the first takes in the
// others' in the file's order.
std::optional<NoteIndexRead> readHeldPieces(QByteArrayView text, const QString &today, int pieces)
{
    std::vector<qsizetype> starts{0};
    for (int i = 1; i < pieces; ++i) {
        const qsizetype at = text.indexOf("<key>", std::max(text.size() / pieces * i, starts.back() + 1));
        if (at < 0)
            break;
        starts.push_back(at);
    }
    starts.push_back(text.size());
    std::vector<CountedRows> counted(starts.size() - 1);
    std::vector<std::unique_ptr<IndexRowsReader>> readers;
    for (CountedRows &c : counted)
        readers.push_back(std::make_unique<IndexRowsReader>(text.size(), c, IndexRowsReader::HoldAll{}));
    if (!readPieces(text, starts, readers))
        return std::nullopt;
    for (size_t i = 1; i < readers.size(); ++i) {
        if (!readers[0]->absorb(*readers[i]))
            return std::nullopt;
        readers[i].reset(); // its rows are empty husks now
    }
    return readers[0]->take(today);
}

} // namespace

std::optional<NoteIndexRead> readNoteIndexTextInPieces(QByteArrayView text, const QString &today, int pieces)
{
    const qsizetype firstKey = text.indexOf("<key>");
    const qsizetype secondKey = firstKey < 0 ? -1 : text.indexOf("<key>", firstKey + 1);
    if (secondKey < 0 || pieces < 1)
        return std::nullopt;
    // Our writer puts the count first; any other order is read by pieces
    // that each hold what they read.
    if (!text.sliced(firstKey).startsWith(QByteArrayView("<key>NumberOfNotes</key>")))
        return readHeldPieces(text, today, pieces);
    // The start, up to the second entry, holds the count: it is read first,
    // and the rows are made for the count.
    CountedRows counted;
    IndexRowsReader head(text.size(), counted);
    if (!XMLDictionary::ScanFlatEntriesPiece(text, 0, secondKey, head) || counted.count <= 0)
        return std::nullopt;
    const qint64 count = counted.count;
    // The rows are made before their notes are read: only for a count the
    // text could hold in our layout, where a note takes some 200 bytes at
    // the least (a larger count is left to the one pass, which makes only
    // the rows of the notes it finds).
    if (count > text.size() / 128)
        return std::nullopt;
    // Each later piece starts at a note's name and is given the notes from
    // that one to the one before the next piece's first: the pieces' first
    // notes must come in order.
    std::vector<qsizetype> starts{secondKey};
    std::vector<qint64> firstNotes{1};
    for (int i = 1; i < pieces; ++i) {
        const qsizetype near = secondKey + (text.size() - secondKey) / pieces * i;
        const std::optional<std::pair<qsizetype, qint64>> start = pieceStart(text, std::max(near, starts.back() + 1));
        if (!start || start->second <= firstNotes.back() || start->second > count)
            break;
        starts.push_back(start->first);
        firstNotes.push_back(start->second);
    }
    starts.push_back(text.size());
    counted.rows.resize(size_t(count));
    std::vector<std::unique_ptr<IndexRowsReader>> readers;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const qint64 last = i + 1 < firstNotes.size() ? firstNotes[i + 1] - 1 : count;
        readers.push_back(std::make_unique<IndexRowsReader>(text.size(), counted, firstNotes[i], last));
    }
    if (!readPieces(text, starts, readers))
        return std::nullopt;
    std::vector<IndexRowsReader *> later;
    for (const std::unique_ptr<IndexRowsReader> &r : readers)
        later.push_back(r.get());
    return head.take(today, later);
}

namespace {

// A note key's value as text, without a message: a string, a note number
// stored as an integer as its decimal text; else nothing.
std::optional<QString> cellText(int k, const PlistValue &v)
{
    if (v.kind() == PlistValue::Kind::String)
        return v.toString();
    if (k == kNoteFileNameKey && v.kind() == PlistValue::Kind::Integer)
        return QString::number(v.toInteger());
    return std::nullopt;
}

// What the values of a note index hold. `cellOf(key, k, value, fallback)`
// gives the cell of note key k from the value stored under `key` (never
// null).
template <typename CellOf>
NoteIndexRead readValues(const PlistDict &values, const QString &today, CellOf cellOf)
{
    NoteIndexRead read;
    qint64 count = 0;
    if (const PlistValue *stored = values.find(kNumberOfNotes)) {
        if (stored->kind() == PlistValue::Kind::Integer)
            count = qBound(qint64(std::numeric_limits<int>::min()), stored->toInteger(),
                           qint64(std::numeric_limits<int>::max()));
        read.countDamaged = stored->kind() != PlistValue::Kind::Integer || count < 0;
    }
    // A file cannot describe more notes than it has keys: a damaged or
    // hand-edited count must not make us build millions of rows.
    count = qBound(qint64(0), count, qint64(values.size()));
    const std::array<QString, 6> defaults = defaultCells(today);
    QString key;
    key.reserve(32);
    const auto rowOf = [&](qint64 n, bool *held) {
        NoteRow row;
        *held = false;
        for (int k = 0; k < 6; ++k) {
            writeKeyInto(key, kNoteKeys[k], n);
            const PlistValue *v = values.find(key);
            *held = *held || v;
            row.cell[kNoteKeys[k].column] = v ? cellOf(key, k, *v, defaults[size_t(k)]) : defaults[size_t(k)];
        }
        return row;
    };
    read.rows.reserve(size_t(count));
    for (qint64 n = 1; n <= count; ++n) {
        bool held = false;
        read.rows.push_back(rowOf(n, &held));
        if (!held)
            read.keyless.push_back(size_t(n - 1));
    }
    std::set<qint64> above;
    for (const QString &k : values.keys()) {
        qint64 n = 0;
        if (noteKeyOf(k, &n) >= 0 && n > count)
            above.insert(n);
    }
    // Read without the store's messages: they are read only should they
    // name notes no counted row lists.
    for (qint64 n : above) {
        NoteRow row;
        for (int k = 0; k < 6; ++k) {
            writeKeyInto(key, kNoteKeys[k], n);
            const PlistValue *v = values.find(key);
            row.cell[kNoteKeys[k].column] = v ? cellText(k, *v).value_or(defaults[size_t(k)]) : defaults[size_t(k)];
        }
        read.above.push_back(std::move(row));
    }
    return read;
}

} // namespace

std::optional<NoteIndexRead> readNoteIndexText(QByteArrayView text, const QString &today)
{
    return scanNoteIndexText(text, today, nullptr);
}

NoteIndexRead noteRowsOf(const PlistDict &values, const QString &today)
{
    return readValues(values, today, [](const QString &, int k, const PlistValue &v, const QString &fallback) {
        return cellText(k, v).value_or(fallback);
    });
}

NoteIndexRead readNoteIndex(XMLPreferences &prefs, KnownVersion *file)
{
    const QString today = platform::longDate(platform::currentDateTime().date());
    // Our own index is read in one pass straight into the rows; anything
    // unusual in it goes through the settings store as any file does.
    std::optional<NoteIndexRead> quick;
    bool countRepeated = false;
    std::optional<KnownVersion> version;
    prefs.InitPrefFileReading(kNoteIndexFileName, [&](QByteArrayView bytes, const platform::FileIdentity &identity) {
        KnownVersion ahead;
        quick = NoteListReadAhead::take(prefs.boundFile(), today, &ahead);
        if (quick)
            version = std::move(ahead);
        else if (file) // a copy only for a caller that keeps it
            version = KnownVersion{bytes.toByteArray(), identity};
        if (!quick)
            quick = scanNoteIndexText(bytes, today, &countRepeated);
        return quick.has_value();
    });
    // A file that could not be mapped is known by which file it is, if any
    // is left there (one put aside as damaged is not).
    if (file)
        *file = version ? std::move(*version) : KnownVersion{{}, platform::fileIdentity(prefs.boundFile())};
    if (quick)
        return std::move(*quick);
    // Through the store, so that a value of another kind is reported (the
    // count's kind is the loader's to report, as damage).
    NoteIndexRead read =
        readValues(prefs.values(), today, [&](const QString &key, int k, const PlistValue &v, const QString &fallback) {
            const std::optional<QString> text = cellText(k, v);
            return text ? *text : prefs.GetPrefString(key, fallback);
        });
    read.countDamaged = read.countDamaged || countRepeated;
    return read;
}

std::vector<NoteRow> readNoteIndexFile(XMLPreferences &prefs)
{
    return readNoteIndex(prefs).rows;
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

// The note number as an integer when it is usable, else 0. A usable number
// has at most nine digits, so 32 bits hold it exactly: the tables filled at
// start-up for a long list keep it so, at half a NoteNumber's size, and
// widen it to a NoteNumber only where a row's cell is made of it.
using UsableNumber = quint32;
static_assert(999999999 <= std::numeric_limits<UsableNumber>::max());

template <typename Chars>
UsableNumber usableNoteNumberOf(const Chars &number)
{
    const qsizetype n = number.size();
    if (n == 0 || n > 9 || number[0].unicode() == u'0')
        return 0;
    UsableNumber value = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = number[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + UsableNumber(c - u'0');
    }
    return value;
}

UsableNumber usableNoteNumber(const QString &number)
{
    return usableNoteNumberOf(number);
}

UsableNumber usableNoteNumber(QLatin1StringView number)
{
    return usableNoteNumberOf(number);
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
    bool insert(UsableNumber number)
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
        for (UsableNumber n : m_slots)
            if (n != 0)
                f(n);
    }

private:
    static size_t spread(UsableNumber n) { return size_t(n) * 0x9E3779B97F4A7C15ull >> 20; }

    void grow()
    {
        std::vector<UsableNumber> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, 0);
        m_count = 0;
        for (UsableNumber n : old)
            if (n != 0)
                insert(n);
    }

    size_t m_expected;
    std::vector<UsableNumber> m_slots;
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

namespace {

// A number written with leading zeros ("04") is read as the number it is
// (note 4, whose file is "4"), as the program has always read it: the row
// keeps its name and category with that file's text. When only a file under
// the written name lies in the folder, its text goes to the number's file;
// when both do, the row is left to the repair (a fresh number with a copy of
// its own file), and the number's file is listed by its own row or found
// again: neither text is hidden. True when a row's number was read anew.
bool readNumbersWithLeadingZeros(std::vector<NoteRow> &rows)
{
    bool changed = false;
    for (NoteRow &row : rows) {
        QString &cell = row.noteNumber();
        if (cell.size() < 2 || cell.front() != u'0')
            continue;
        qsizetype zeros = 0;
        while (zeros < cell.size() - 1 && cell.at(zeros) == u'0')
            ++zeros;
        const QString plain = cell.mid(zeros);
        if (usableNoteNumber(plain) == 0)
            continue;
        const QString path = noteBodyPath(plain);
        const QByteArray written = oldBodyBytes(cell);
        if (!written.isEmpty()) {
            if (path.isEmpty() || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            if (!platform::replaceFileAtomically(path, written))
                continue;
            applyNoteBodyMacCodes(path);
        }
        cell = plain;
        changed = true;
    }
    return changed;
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
    UsableNumber ascendingTo = 0; // the last number while all so far ascend
    bool ascending = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const UsableNumber number = usableNoteNumber(rows[i].noteNumber());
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
                if (const UsableNumber n = usableNoteNumber(rows[before].noteNumber()))
                    heldNumbers.insert(n);
        }
        if (!heldNumbers.insert(number))
            broken.push_back(i);
    }
    if (broken.empty())
        return false;
    if (ascending) // the numbers were left out of the set
        for (const NoteRow &row : rows)
            if (const UsableNumber n = usableNoteNumber(row.noteNumber()))
                heldNumbers.insert(n);
    QSet<QString> held;
    held.reserve(qsizetype(heldNumbers.size() + broken.size()));
    heldNumbers.forEach([&held](UsableNumber n) { held.insert(noteFileName(n)); });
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

QString notesFoundAgainMessage(int count)
{
    if (count == 1)
        return QStringLiteral("Tessaline found 1 note that was missing from the note list and has listed it again.");
    return QStringLiteral("Tessaline found %1 notes that were missing from the note list and has listed them again.")
        .arg(count);
}

namespace {

} // namespace

std::vector<UsableNumber> noteFilesInFolder(const QString &folder)
{
    std::vector<UsableNumber> numbers;
    if (folder.isEmpty())
        return numbers;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return numbers;
    while (const dirent *entry = ::readdir(dir)) {
        const UsableNumber number = usableNoteNumber(QLatin1StringView(entry->d_name));
        if (number == 0)
            continue;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
        } else if (entry->d_type != DT_REG) {
            continue;
        }
        numbers.push_back(number);
    }
    ::closedir(dir);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

namespace {

// The usable note numbers the rows hold, ascending.
std::vector<UsableNumber> listedNumbers(const std::vector<NoteRow> &rows)
{
    std::vector<UsableNumber> numbers;
    numbers.reserve(rows.size());
    for (const NoteRow &row : rows)
        if (const UsableNumber n = usableNoteNumber(row.noteNumber()))
            numbers.push_back(n);
    if (!std::is_sorted(numbers.cbegin(), numbers.cend())) // a list in the order its notes were made is
        std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool holds(const std::vector<UsableNumber> &ascending, UsableNumber number)
{
    return std::binary_search(ascending.cbegin(), ascending.cend(), number);
}

// The rows the list takes from what a note index holds: the counted notes,
// without those the file holds no key of; then, when the count itself is
// damaged, each note above it that names a file on disk (`onDisk`) that no
// row taken before names. Above a sound count the keys are what a longer
// list left behind, as the writer leaves them: a note whose file came back
// (restored from the Trash) is not theirs to name, and is listed from its
// text as any other note no row names. `damaged` tells whether the count
// disagreed with the rows; `taken` counts the notes above the count taken.
std::vector<NoteRow> rowsToList(NoteIndexRead read, const std::vector<UsableNumber> &onDisk, bool *damaged, int *taken)
{
    std::vector<NoteRow> rows;
    *damaged = read.countDamaged || !read.keyless.empty();
    if (read.keyless.empty()) {
        rows = std::move(read.rows);
    } else {
        rows.reserve(read.rows.size() - read.keyless.size());
        auto keyless = read.keyless.cbegin(); // ascending
        for (size_t i = 0; i < read.rows.size(); ++i) {
            if (keyless != read.keyless.cend() && *keyless == i)
                ++keyless;
            else
                rows.push_back(std::move(read.rows[i]));
        }
    }
    if (read.above.empty() || !*damaged)
        return rows;
    std::vector<UsableNumber> listed = listedNumbers(rows);
    for (NoteRow &row : read.above) {
        const UsableNumber number = usableNoteNumber(row.noteNumber());
        if (number == 0 || !holds(onDisk, number) || holds(listed, number))
            continue; // left by a longer list, or named already
        listed.insert(std::upper_bound(listed.begin(), listed.end(), number), number);
        rows.push_back(std::move(row));
        ++*taken;
    }
    return rows;
}

// The row of a note body file that no row listed: named after the start of
// its text, dated by the file, no category, no alarm.
NoteRow foundAgainRow(UsableNumber number, const QString &path, const StyledText &runs)
{
    QString start;
    for (const StyleRun &run : runs) {
        start += run.text;
        if (start.size() > kAbbreviatedNameBytes)
            break;
    }
    NoteRow row;
    const QString name = xmlSafeNoteName(abbreviatedNoteName(start));
    row.name() = name.isEmpty() ? kUntitledNote : name;
    row.noteNumber() = noteFileName(number);
    row.dateCreated() = platform::longDate(QFileInfo(path).lastModified().date());
    row.alarmTime() = kNoTime;
    return row;
}

// Appends a row for each note body file of our own on disk that no row
// names, in note-number order; how many.
int listUnlistedNotes(std::vector<NoteRow> &rows, const std::vector<UsableNumber> &onDisk, const QString &folder)
{
    if (onDisk.empty())
        return 0;
    const std::vector<UsableNumber> listed = listedNumbers(rows);
    auto next = listed.cbegin(); // the first listed number not below the number on disk
    int found = 0;
    for (UsableNumber number : onDisk) {
        while (next != listed.cend() && *next < number)
            ++next;
        if (next != listed.cend() && *next == number)
            continue;
        const QString path = folder + QLatin1Char('/') + noteFileName(number);
        if (const std::optional<StyledText> runs = readOwnNoteBodyFile(path)) {
            rows.push_back(foundAgainRow(number, path, *runs));
            ++found;
        }
    }
    return found;
}

// The first start: older versions' notes converted, else one blank note.
NoteListLoad firstStart(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes)
{
    NoteListLoad load;
    std::optional<KnownVersion> written = KnownVersion(); // no index yet
    std::vector<NoteRow> legacy = convertOlderNotes ? convertOlderNotes() : std::vector<NoteRow>();
    if (legacy.empty()) {
        load.rows.push_back(newBlankNoteRow());
        load.blankNoteAdded = true;
        return load;
    }
    // Once written, the index is read back in the current layout. Should it
    // not be written, the converted rows are used as they are, so the notes
    // are not converted again and again.
    if (writeNoteIndexFile(prefs, legacy, true, &written) && noteIndexFileExists()) {
        load.rows = readNoteIndexFile(prefs);
        load.index = written.value_or(KnownVersion());
        return load;
    }
    load.index = written.value_or(KnownVersion());
    load.convertedWithoutIndex = true;
    for (const NoteRow &old : legacy) {
        NoteRow row;
        for (const IndexKey &k : kNoteKeys)
            row.cell[k.column] = old.cell[k.legacyColumn];
        load.rows.push_back(std::move(row));
    }
    return load;
}

// Writes the rows as the note index, through the store's binding to it when
// it has one: a file that failed to load, or was found damaged, is then kept
// aside before it is written over, and not reported again.
bool writeMendedIndex(XMLPreferences &prefs, const std::vector<NoteRow> &rows, KnownVersion &index)
{
    const QString folder = platform::preferencesFolder();
    if (!prefs.isBound() || prefs.boundFile() != folder + QLatin1Char('/') + kNoteIndexFileName)
        prefs.InitPrefFile(kNoteIndexFileName);
    std::optional<KnownVersion> written;
    if (!writeRows(prefs, rows, false, &written))
        return false;
    index = std::move(*written);
    return true;
}

} // namespace

NoteListLoad loadNoteList(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes)
{
    const QString folder = noteFolder();
    std::optional<std::vector<UsableNumber>> listed = NoteListReadAhead::takeListing(folder);
    const std::vector<UsableNumber> onDisk = listed ? *std::move(listed) : noteFilesInFolder(folder);
    NoteListLoad load;
    bool mended = false; // the rows are not what the index holds
    if (noteIndexFileExists()) {
        bool damaged = false;
        load.rows = rowsToList(readNoteIndex(prefs, &load.index), onDisk, &damaged, &load.notesFoundAgain);
        if (damaged) {
            prefs.ReportDamaged(); // unless it was reported as a file that would not load
            mended = true;
        } else if (prefs.boundFileFailedToLoad()) {
            // A file that would not load is written over at once, kept aside
            // first, so that the next reader of it finds it whole.
            mended = true;
        }
    } else {
        // Without an index, the notes on disk are listed again; only a
        // folder without any is a first start.
        load.notesFoundAgain = listUnlistedNotes(load.rows, onDisk, folder);
        mended = load.notesFoundAgain > 0;
        if (!mended) {
            load = firstStart(prefs, convertOlderNotes);
            if (load.blankNoteAdded)
                return load; // no index is written before the list changes
        }
    }
    // A number read anew is written at once too, without a word: the next
    // start must not find the row and both files again.
    if (readNumbersWithLeadingZeros(load.rows))
        mended = true;
    if (repairNoteNumbers(load.rows)) {
        load.numbersRepaired = true;
        mended = true;
    }
    const int unlisted = listUnlistedNotes(load.rows, onDisk, folder);
    load.notesFoundAgain += unlisted;
    mended = mended || unlisted > 0;
    // What was mended is written at once: the next start must not mend the
    // same again.
    if (mended && !writeMendedIndex(prefs, load.rows, load.index))
        load.indexOutOfDate = true;
    return load;
}

} // namespace store
