/*
 * Writes style runs as RTF and reads RTF back into style runs. rtfFromStyledText first gathers the
 * runs' fonts and colours into tables, then writes one brace group per run. RtfReader walks the
 * bytes once, keeping one GroupState per open brace; text passes through put and appendText into a
 * pending run. flush turns that pending run into a StyleRun when the style changes, resolving its
 * font and colour indices against the tables collected so far. styledTextFromRtf reads input that
 * does not begin with "{\rtf" as plain text; the limited variant stops once a note limit is passed
 * and then returns no runs.
 */
#include "interchange/Rtf.h"

#include "interchange/PlainText.h"
#include "platform/TextEncodings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace interchange {

using store::Rgb;
using store::StyledText;
using store::StyleRun;

namespace {

// Sizes in half-points, as RTF counts them: 24 is 12 points, the size before any \fs and after
// \plain.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxSize = 1638; // points; what the editor accepts

// --- writer ----------------------------------------------------------------

void appendNumber(QByteArray &out, qint64 n)
{
    // Room for any qint64 in decimal, sign included.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr - digits);
}

void appendUnicode(QByteArray &out, char16_t unit)
{
    out += "\\u";
    appendNumber(out, qint16(unit)); // RTF takes a signed 16-bit value
    out += '?';
}

void appendEscapedText(QByteArray &out, const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t *plain = p;
        // Printable ASCII other than the backslash and braces is copied in one resize; each other
        // unit is handled singly below.
        while (p < end && *p >= 0x20 && *p < 0x7F && *p != u'\\' && *p != u'{' && *p != u'}')
            ++p;
        if (p > plain) {
            const qsizetype at = out.size();
            out.resize(at + (p - plain));
            char *dst = out.data() + at;
            for (const char16_t *q = plain; q < p; ++q)
                *dst++ = char(*q);
        }
        if (p == end)
            break;
        const char16_t c = *p++;
        switch (c) {
        case u'\\': out += "\\\\"; break;
        case u'{': out += "\\{"; break;
        case u'}': out += "\\}"; break;
        case u'\r':
        // Each CR or LF on its own writes a paragraph mark.
        case u'\n': out += "\\par\n"; break;
        case u'\t': out += "\\tab "; break;
        default: appendUnicode(out, c); break;
        }
    }
}

void appendFontName(QByteArray &out, const QString &name)
{
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        // A semicolon would end the font table entry, so it goes out as a hex escape.
        if (c == u';')
            out += "\\'3b";
        else if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\', out += char(c);
        else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else
            appendUnicode(out, c);
    }
}

int halfPoints(int size)
{
    // The size is clamped to 1..1638 points before doubling: 0 becomes 2 and 2000 becomes 3276.
    return 2 * std::clamp(size, 1, kMaxSize);
}

// --- reader ----------------------------------------------------------------

enum class Destination : quint8 { Text, FontTable, ColorTable, Skip };

// The formatting and destination in force in one brace group. A group starts as a copy of its
// parent's, so anything changed inside it is undone when its closing brace pops it.
struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kDefaultHalfPoints;
    // An index into m_colors; an index out of range, or an entry without components, gives black.
    int color = 0;
    // -1 until \f, \deff or \plain sets it; an index missing from m_fonts gives an empty font
    // name.
    int font = -1;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

// Destination and unicodeSkip are not compared, so a group that changes only those continues the
// current run.
bool sameStyle(const GroupState &a, const GroupState &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
           && a.halfPoints == b.halfPoints && a.color == b.color && a.font == b.font;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes that end a stretch of plain text in RTF source.
bool endsText(char c)
{
    // Built once at compile time; each byte indexes the table directly.
    static constexpr auto table = [] {
        std::array<bool, 256> t{};
        for (const char special : {'{', '}', '\\', '\r', '\n', '\0'})
            t[quint8(special)] = true;
        return t;
    }();
    return table[quint8(c)];
}

// Printable ASCII other than RTF's three special characters.
bool isPlainText(char c)
{
    static constexpr auto table = [] {
        std::array<bool, 256> t{};
        for (int b = 0x20; b < 0x7F; ++b)
            t[size_t(b)] = b != '{' && b != '}' && b != '\\';
        return t;
    }();
    return table[quint8(c)];
}

// A control word against a literal: the length first, no strlen.
template <size_t N>
bool is(QByteArrayView word, const char (&literal)[N])
{
    // The length is compared first, so memcmp never reads past the shorter of the two.
    return word.size() == qsizetype(N - 1) && std::memcmp(word.data(), literal, N - 1) == 0;
}

bool isBin(QByteArrayView word)
{
    return is(word, "bin");
}

// Where the stretch of plain text that starts at `pos` ends: the first byte
// from `pos` on that isPlainText() refuses, or `size`.
qsizetype plainTextEnd(const char *data, qsizetype pos, qsizetype size)
{
    while (pos < size && isPlainText(data[pos]))
        ++pos;
    return pos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose content is not part of the note's text.
const QSet<QByteArray> &skippedDestinations()
{
    // A group opened by one of these words becomes Skip, and since inner groups copy that
    // destination, their content is left out as well.
    static const QSet<QByteArray> words = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "xmlnstbl", "fldinst", "themedata", "colorschememapping", "latentstyles",
        "datastore", "datafield", "mmathPr", "generator", "pgdsctbl", "bkmkstart", "bkmkend", "atnid",
        "atnauthor", "template", "filetbl", "comment", "doccomm", "author", "operator", "title",
        "subject", "keywords", "creatim", "revtim", "printim", "buptim", "nonshppict", "shpinst",
        "txe", "xe", "tc", "rxe", "userprops", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
        "aftncn", "fchars", "lchars", "pntxta", "pntxtb", "falt", "panose", "background", "blipuid",
    };
    return words;
}

// Control words that stand for one character.
char16_t characterWord(QByteArrayView word)
{
    static const QHash<QByteArray, char16_t> words = {
        {"par", u'\r'},        {"sect", u'\r'},         {"page", u'\r'},         {"line", u'\r'},
        {"row", u'\r'},        {"tab", u'\t'},          {"cell", u'\t'},         {"emdash", 0x2014},
        {"endash", 0x2013},    {"emspace", 0x2003},     {"enspace", 0x2002},     {"qmspace", 0x2005},
        {"bullet", 0x2022},    {"lquote", 0x2018},      {"rquote", 0x2019},      {"ldblquote", 0x201C},
        {"rdblquote", 0x201D}, {"zwj", 0x200D},         {"zwnj", 0x200C},
    };
    // 0 for any other word, which controlWord takes as "no character"; fromRawData wraps the bytes
    // for the lookup without copying them.
    return words.value(QByteArray::fromRawData(word.data(), word.size()), 0);
}

bool isUnderlineWord(QByteArrayView word)
{
    static const QSet<QByteArray> words = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
        "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave",
    };
    return words.contains(QByteArray::fromRawData(word.data(), word.size()));
}

// A lone surrogate (from a \uN, say) cannot be stored as UTF-8: replace it.
void replaceLoneSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A high surrogate followed by a low one is a pair and both are kept; any other surrogate
        // unit becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            text[i] = QChar::ReplacementCharacter;
    }
}

// The single-pass reader. read() sorts the bytes into braces, control words, control symbols and
// text. m_stack holds the open groups' states, and text collects in m_runText under m_runStyle
// until flush.
class RtfReader
{
public:
    // `limited` makes read() check the note limits before each token.
    explicit RtfReader(QByteArrayView rtf, bool limited = false) : m_in(rtf), m_limited(limited) {}

    StyledText read();
    // The limit the reading stopped at, when it was to stop at one.
    store::NoteLimit exceeded() const { return m_exceeded; }

private:
    void controlWord(QByteArrayView word, bool hasParam, qint64 param);
    bool textFormatting(GroupState &s, QByteArrayView word, bool hasParam, int value, bool on);
    void controlSymbol(char c);
    void put(char16_t c);
    void emitText(const char *begin, const char *end);
    void appendText(QLatin1StringView text); // ASCII text of the note
    void finishFontEntry();
    void flush();
    QChar codePageChar(quint8 byte) const
    {
        return m_macRoman ? platform::macRomanChar(byte) : platform::windows1252Char(byte);
    }

    GroupState &state() { return m_stack.back(); }

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    // Empty before the first '{' and after the document's group closes; control words and text are
    // ignored while it is empty.
    std::vector<GroupState> m_stack;
    int m_ignoredDepth = 0; // groups nested beyond the limit: read past unseen
    int m_pendingSkip = 0; // fallback characters after \uN still to skip
    // Code page for \'hh escapes and bytes from 0x80: Mac Roman after \mac or \ansicpg10000,
    // Windows-1252 otherwise.
    bool m_macRoman = false;
    // Set by \deff and restored by \plain.
    int m_defaultFont = -1;

    QHash<int, QString> m_fonts;
    // The font table index being named, -1 between entries; m_fontName collects that entry's name.
    int m_fontEntry = -1;
    QString m_fontName;
    // One entry per ';' of the colour table; an entry that gave no components is nullopt, which
    // flush renders as black.
    std::vector<std::optional<Rgb>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    // Whether any component was set since the last ';'.
    bool m_colorGiven = false;

    GroupState m_runStyle;
    QString m_runText;
    // Set when a surrogate unit enters the run, so flush scans for lone ones only then.
    bool m_runHasSurrogate = false;
    StyledText m_runs;

    // Reading stops at what a note may hold: the text of the runs so far
    // and the paragraph marks read.
    bool beyondLimit()
    {
        if (m_exceeded == store::NoteLimit::None) {
            // Run count, then length including the pending run, then paragraph marks; the first
            // limit hit stays in m_exceeded.
            if (m_runs.size() > store::kMaxStyleRuns)
                m_exceeded = store::NoteLimit::StyleRuns;
            else if (m_length + m_runText.size() > store::kMaxNoteLength)
                m_exceeded = store::NoteLimit::Length;
            else if (m_breaks + 1 > store::kMaxParagraphs)
                m_exceeded = store::NoteLimit::Paragraphs;
        }
        return m_exceeded != store::NoteLimit::None;
    }
    bool m_limited = false;
    store::NoteLimit m_exceeded = store::NoteLimit::None;
    qsizetype m_length = 0; // of the runs' texts
    qsizetype m_breaks = 0;
};

// Groups deeper than 512 are only counted in m_ignoredDepth and read past, which keeps the stack
// bounded.
constexpr int kMaxDepth = 512;
// A word longer than 32 letters is seen as its first 33, longer than every word compared here, so
// it matches none, while the scan still steps over all its letters.
constexpr int kMaxWordLength = 32;

StyledText RtfReader::read()
{
    const char *data = m_in.data();
    const qsizetype size = m_in.size();
    m_stack.reserve(64);
    while (m_pos < size) {
        // Checked before each token, so reading stops close to where the note would overflow.
        if (m_limited && beyondLimit())
            return m_runs;
        const char c = data[m_pos];
        if (c == '{') {
            ++m_pos;
            m_pendingSkip = 0;
            if (m_ignoredDepth > 0 || m_stack.size() >= kMaxDepth) {
                ++m_ignoredDepth;
                continue;
            }
            // The outermost group starts from the defaults; each inner group copies its parent's
            // state.
            if (m_stack.empty())
                m_stack.push_back(GroupState());
            else
                m_stack.push_back(state());
        } else if (c == '}') {
            ++m_pos;
            m_pendingSkip = 0;
            if (m_ignoredDepth > 0) {
                --m_ignoredDepth;
                continue;
            }
            // A '}' with no group open ends the reading.
            if (m_stack.empty())
                break;
            const Destination leaving = state().destination;
            // Closing any group inside the font table finishes the entry it named, even when its
            // ';' is missing.
            if (leaving == Destination::FontTable)
                finishFontEntry();
            m_stack.pop_back();
            if (m_stack.empty())
                break; // the document's group is closed
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos >= size)
                break;
            const char next = data[m_pos];
            if (isLetter(next)) {
                const qsizetype start = m_pos;
                while (m_pos < size && isLetter(data[m_pos]))
                    ++m_pos;
                const QByteArrayView word(data + start, std::min<qsizetype>(m_pos - start, kMaxWordLength + 1));
                bool negative = false;
                bool hasParam = false;
                qint64 param = 0;
                // A '-' is taken as a sign only when a digit follows it; otherwise it stays for
                // the next token.
                if (m_pos < size && data[m_pos] == '-' && m_pos + 1 < size && isDigit(data[m_pos + 1])) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < size && isDigit(data[m_pos])) {
                    hasParam = true;
                    // The parameter saturates instead of overflowing: \fs99999999999 gives
                    // 2147483647.
                    param = std::min<qint64>(param * 10 + (data[m_pos] - '0'), 0x7FFFFFFF);
                    ++m_pos;
                }
                if (negative)
                    param = -param;
                // One space after a control word delimits it and is not text.
                if (m_pos < size && data[m_pos] == ' ')
                    ++m_pos;
                // Words in ignored groups, or before the first '{', are still scanned so that the
                // position moves past them.
                if (m_ignoredDepth > 0 || m_stack.empty())
                    continue;
                if (m_pendingSkip > 0 && !isBin(word)) {
                    --m_pendingSkip;
                    continue;
                }
                controlWord(word, hasParam, param);
            } else {
                ++m_pos;
                if (m_ignoredDepth > 0 || m_stack.empty())
                    continue;
                controlSymbol(next);
            }
        } else if (c == '\r' || c == '\n' || c == '\0') {
            // Raw line breaks and NULs in RTF source are not text.
            ++m_pos;
        } else {
            if (m_pendingSkip > 0) {
                // A fallback character of a \uN: skipped, whatever the byte
                // (a pending skip means an open group, none read past).
                ++m_pos;
                --m_pendingSkip;
                continue;
            }
            // The common case first: plain ASCII text of the note.
            if (m_ignoredDepth == 0 && m_pendingSkip == 0 && !m_stack.empty()
                && state().destination == Destination::Text) {
                const qsizetype start = m_pos;
                m_pos = plainTextEnd(data, m_pos, size);
                if (m_pos > start) {
                    appendText(QLatin1StringView(data + start, m_pos - start));
                    continue;
                }
            }
            // Anything else, up to the next byte that endsText accepts, goes to emitText, which
            // deals with the tables and code page bytes.
            const qsizetype start = m_pos;
            while (m_pos < size && !endsText(data[m_pos]))
                ++m_pos;
            if (m_ignoredDepth > 0 || m_stack.empty())
                continue;
            emitText(data + start, data + m_pos);
        }
    }
    flush();
    if (m_limited && beyondLimit())
        return m_runs;

    // The mark that closed the last paragraph ends the text, not a new line.
    if (!m_runs.isEmpty() && m_runs.back().text.endsWith(QLatin1Char('\r'))) {
        m_runs.back().text.chop(1);
        if (m_runs.back().text.isEmpty())
            m_runs.removeLast();
    }
    return m_runs;
}

void RtfReader::appendText(QLatin1StringView text)
{
    // A style change closes the pending run before the new text joins it.
    if (!m_runText.isEmpty() && !sameStyle(m_runStyle, state()))
        flush();
    if (m_runText.isEmpty()) {
        m_runStyle = state();
        m_runText.reserve(std::max<qsizetype>(128, text.size()));
    }
    m_runText.append(text);
}

void RtfReader::emitText(const char *begin, const char *end)
{
    const char *p = begin;
    // Fallback characters of a \uN are skipped one by one.
    while (p < end && m_pendingSkip > 0) {
        ++p;
        --m_pendingSkip;
    }
    if (p == end)
        return;
    const Destination dest = state().destination;
    if (dest == Destination::Skip)
        return;
    // In the colour table only ';' counts among plain characters. Each one closes an entry (black
    // when no component was given) and resets the components.
    if (dest == Destination::ColorTable) {
        for (; p < end; ++p)
            if (*p == ';') {
                m_colors.push_back(m_colorGiven ? std::optional<Rgb>(store::rgb(m_red, m_green, m_blue))
                                                : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorGiven = false;
            }
        return;
    }
    if (dest == Destination::Text) {
        // ASCII from 0x20 up is appended in one go; from the first control or high byte on, the
        // loop below takes bytes one by one.
        const char *ascii = p;
        while (ascii < end && quint8(*ascii) >= 0x20 && quint8(*ascii) < 0x80)
            ++ascii;
        if (ascii > p) {
            appendText(QLatin1StringView(p, ascii - p));
            p = ascii;
        }
    }
    for (; p < end; ++p) {
        const quint8 byte = quint8(*p);
        // In the font table a ';' ends the entry instead of joining the name.
        if (dest == Destination::FontTable && byte == ';') {
            finishFontEntry();
            continue;
        }
        // Tabs are kept, other control bytes dropped, and bytes from 0x80 read through the code
        // page.
        if (byte == '\t')
            put(u'\t');
        else if (byte < 0x20)
            continue;
        else
            put(byte < 0x80 ? char16_t(byte) : codePageChar(byte).unicode());
    }
}

void RtfReader::put(char16_t c)
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    switch (state().destination) {
    case Destination::Text:
        if (c == u'\n')
            c = u'\r'; // one paragraph mark, as the writer writes both
        if (c == u'\r')
            ++m_breaks;
        else if (c == 0)
            return; // a note's text cannot hold NUL
        // As in appendText, a style change closes the pending run first.
        if (!m_runText.isEmpty() && !sameStyle(m_runStyle, state()))
            flush();
        if (m_runText.isEmpty())
            m_runStyle = state();
        m_runText.append(QChar(c));
        m_runHasSurrogate |= QChar::isSurrogate(c);
        break;
    case Destination::FontTable:
        // Font names take no control characters.
        if (c >= 0x20)
            m_fontName.append(QChar(c));
        break;
    case Destination::ColorTable:
    case Destination::Skip:
        break;
    }
}

void RtfReader::finishFontEntry()
{
    // The first name given for an index wins, and a name read while no \fN index is set is
    // dropped.
    if (m_fontEntry >= 0 && !m_fonts.contains(m_fontEntry))
        m_fonts.insert(m_fontEntry, m_fontName.trimmed());
    m_fontEntry = -1;
    m_fontName.clear();
}

void RtfReader::flush()
{
    if (m_runText.isEmpty())
        return;
    if (m_runHasSurrogate)
        replaceLoneSurrogates(m_runText);
    m_runHasSurrogate = false;
    StyleRun run;
    run.bold = m_runStyle.bold;
    run.italic = m_runStyle.italic;
    run.underline = m_runStyle.underline;
    // Half-points become points, rounding up: \fs25 gives 13, \fs0 or a negative value gives 12,
    // and anything from 3277 up is held at 1638.
    run.size = m_runStyle.halfPoints > 0 ? int(std::clamp<qint64>((qint64(m_runStyle.halfPoints) + 1) / 2, 1, kMaxSize)) : 12;
    const int color = m_runStyle.color;
    // A colour index outside the table, or an entry without components, gives black.
    run.color = color >= 0 && size_t(color) < m_colors.size() && m_colors[size_t(color)]
                    ? *m_colors[size_t(color)]
                    : store::rgb(0, 0, 0);
    // An index absent from the font table gives an empty name.
    run.font = m_fonts.value(m_runStyle.font);
    run.text = std::move(m_runText);
    // Reset after the move, so the next run starts from an empty string whatever the move left
    // behind.
    m_runText = QString();
    // Counts only flushed text; beyondLimit adds the pending run's length itself.
    m_length += run.text.size();
    if (!m_runs.isEmpty()) {
        StyleRun &last = m_runs.back();
        // Runs that differ in GroupState can still resolve to the same style, two font indices
        // with one name for example, and are then merged.
        if (last.bold == run.bold && last.italic == run.italic && last.underline == run.underline
            && last.size == run.size && store::sameRgb(last.color, run.color) && last.font == run.font) {
            last.text += run.text;
            return;
        }
    }
    m_runs.append(std::move(run));
}

void RtfReader::controlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        put(char16_t(c));
        return;
    case '\'': {
        const char *data = m_in.data();
        // Both hex digits are needed; otherwise nothing is consumed and the bytes that follow are
        // read as text.
        if (m_pos + 1 < m_in.size()) {
            const int hi = hexValue(data[m_pos]);
            const int lo = hexValue(data[m_pos + 1]);
            if (hi >= 0 && lo >= 0) {
                m_pos += 2;
                const quint8 byte = quint8(hi * 16 + lo);
                // In the colour table the escaped byte is consumed and ignored.
                if (state().destination == Destination::ColorTable)
                    return;
                if (m_pendingSkip > 0) {
                    --m_pendingSkip;
                    return;
                }
                if (byte == '\t')
                    put(u'\t');
                else if (byte >= 0x20)
                    put(codePageChar(byte).unicode());
                return;
            }
        }
        return;
    }
    case '~':
        put(0x00A0);
        return;
    case '_':
        put(0x2011);
        return;
    case '*':
        // Nothing in an ignorable destination is ours to show.
        state().destination = Destination::Skip;
        return;
    case '\r':
    case '\n':
        // An escaped line break is a paragraph mark.
        if (state().destination == Destination::Text)
            put(u'\r');
        return;
    default: // \- optional hyphen, \| \: and others: nothing to show
        if (m_pendingSkip > 0)
            --m_pendingSkip;
        return;
    }
}

// The words that nearly every run of text carries, told apart without a
// table lookup. False for any other word.
bool RtfReader::textFormatting(GroupState &s, QByteArrayView word, bool hasParam, int value, bool on)
{
    const qsizetype n = word.size();
    const char *w = word.data();
    // `word` holds at least one letter, as read() calls controlWord only after one.
    switch (w[0]) {
    case 'b':
        if (n == 1)
            return s.bold = on, true;
        break;
    case 'i':
        if (n == 1)
            return s.italic = on, true;
        break;
    case 'f':
        // \f with no number sets index 0, since `value` is then 0.
        if (n == 1)
            return s.font = value, true;
        if (n == 2 && w[1] == 's')
            return s.halfPoints = hasParam ? value : kDefaultHalfPoints, true;
        break;
    case 'c':
        if (n == 2 && w[1] == 'f')
            return s.color = value, true;
        break;
    case 'u':
        if (n == 2 && w[1] == 'l')
            return s.underline = on, true;
        if (is(word, "ulnone"))
            return s.underline = false, true;
        break;
    case 'p':
        // \par and \tab are also in characterWord's table; handling them here spares the lookup.
        if (is(word, "par"))
            return put(u'\r'), true;
        if (is(word, "pard"))
            return true;
        break;
    case 't':
        if (is(word, "tab"))
            return put(u'\t'), true;
        break;
    default:
        break;
    }
    return false;
}

void RtfReader::controlWord(QByteArrayView word, bool hasParam, qint64 param)
{
    GroupState &s = state();
    // `on` is set by a word without a parameter or with a non-zero one, so \b0 turns bold off
    // while \b and \b1 turn it on.
    const int value = int(std::clamp<qint64>(param, -0x7FFFFFFF, 0x7FFFFFFF));
    const bool on = !hasParam || param != 0;

    // Two words act in every destination; both are told apart by length
    // first, as this runs for every control word of the document.
    if (word.size() == 1 && word[0] == 'u') {
        if (s.destination == Destination::Text || s.destination == Destination::FontTable)
            put(char16_t(quint16(qint16(value))));
        // The next unicodeSkip characters are the fallback for readers without Unicode and are
        // dropped.
        m_pendingSkip = s.unicodeSkip;
        return;
    }
    if (isBin(word)) {
        // Raw bytes follow: step over them, never past the end.
        const qint64 length = hasParam ? std::max<qint64>(param, 0) : 0;
        // \bin with no length or a negative one skips nothing.
        m_pos += qsizetype(std::min<qint64>(length, m_in.size() - m_pos));
        return;
    }
    if (s.destination == Destination::Skip)
        return;
    // Formatting words are looked at only in the text destination.
    if (s.destination == Destination::Text && textFormatting(s, word, hasParam, value, on))
        return;

    // Opening a table resets its collecting state; a second \colortbl discards the colours read
    // before it.
    if (is(word, "fonttbl")) {
        s.destination = Destination::FontTable;
        m_fontEntry = -1;
        m_fontName.clear();
    } else if (is(word, "colortbl")) {
        s.destination = Destination::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    } else if (skippedDestinations().contains(QByteArray::fromRawData(word.data(), word.size()))) {
        s.destination = Destination::Skip;
    } else if (s.destination == Destination::FontTable) {
        // Inside the font table \fN finishes the previous entry and starts a new one.
        if (is(word, "f")) {
            finishFontEntry();
            m_fontEntry = value;
        }
    } else if (s.destination == Destination::ColorTable) {
        // Components are held to 0..255.
        const int component = std::clamp(value, 0, 255);
        if (is(word, "red"))
            m_red = component, m_colorGiven = true;
        else if (is(word, "green"))
            m_green = component, m_colorGiven = true;
        else if (is(word, "blue"))
            m_blue = component, m_colorGiven = true;
    } else if (isUnderlineWord(word)) { // the other kinds of underline
        s.underline = on;
    } else if (const char16_t c = characterWord(word)) {
        put(c);
    } else if (is(word, "plain")) {
        s.bold = s.italic = s.underline = false;
        s.halfPoints = kDefaultHalfPoints;
        s.color = 0;
        s.font = m_defaultFont;
    } else if (is(word, "deff")) {
        m_defaultFont = value;
        s.font = value;
    } else if (is(word, "uc")) {
        s.unicodeSkip = std::clamp(value, 0, 16);
    } else if (is(word, "mac")) {
        m_macRoman = true;
    } else if (is(word, "ansi") || is(word, "pc") || is(word, "pca")) {
        m_macRoman = false;
    } else if (is(word, "ansicpg")) {
        // \ansicpg10000 selects Mac Roman; any other code page selects Windows-1252.
        m_macRoman = value == 10000;
    }
}

} // namespace

QByteArray rtfFromStyledText(const StyledText &runs)
{
    // Fonts are numbered in order of first use; colours are numbered from 1, as entry 0 of the
    // written table is the empty automatic entry.
    QList<QString> fonts;
    QHash<QString, int> fontIndex;
    QList<Rgb> colors;
    QHash<Rgb, int> colorIndex;
    qsizetype textSize = 0;
    for (const StyleRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        textSize += run.text.size();
        if (!run.font.isEmpty() && !fontIndex.contains(run.font)) {
            fontIndex.insert(run.font, int(fonts.size()));
            fonts.append(run.font);
        }
        // Colours are keyed with the top byte set, so values differing only there share one entry;
        // the run loop below looks them up the same way.
        const Rgb color = run.color | 0xFF000000u;
        if (!colorIndex.contains(color)) {
            colorIndex.insert(color, int(colors.size()) + 1); // entry 0 is the automatic colour
            colors.append(color);
        }
    }

    QByteArray out;
    out.reserve(textSize + runs.size() * 40 + 256);
    out += "{\\rtf1\\ansi\\ansicpg1252\\uc1\n";
    if (!fonts.isEmpty()) {
        out += "{\\fonttbl";
        for (int i = 0; i < fonts.size(); ++i) {
            out += "{\\f";
            appendNumber(out, i);
            out += "\\fnil ";
            appendFontName(out, fonts[i]);
            out += ";}";
        }
        out += "}\n";
    }
    out += "{\\colortbl;";
    for (const Rgb color : colors) {
        out += "\\red";
        appendNumber(out, store::red(color));
        out += "\\green";
        appendNumber(out, store::green(color));
        out += "\\blue";
        appendNumber(out, store::blue(color));
        out += ';';
    }
    // The colour table opens with an empty entry; \pard\plain resets the formatting before the
    // runs.
    out += "}\n\\pard\\plain\n";
    for (const StyleRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        // Each run gets its own group, so its formatting ends at the brace; a run without a font
        // writes no \f and takes the reader's default.
        out += '{';
        if (!run.font.isEmpty()) {
            out += "\\f";
            appendNumber(out, fontIndex.value(run.font));
        }
        out += "\\fs";
        appendNumber(out, halfPoints(run.size));
        out += "\\cf";
        appendNumber(out, colorIndex.value(run.color | 0xFF000000u));
        if (run.bold)
            out += "\\b";
        if (run.italic)
            out += "\\i";
        if (run.underline)
            out += "\\ul";
        out += ' ';
        appendEscapedText(out, run.text);
        out += '}';
    }
    // A closing paragraph mark, which the reader removes again as the end of the last paragraph.
    out += "\\par\n}\n";
    return out;
}

StyledText styledTextFromRtf(QByteArrayView rtf)
{
    qsizetype start = 0;
    // Leading blanks and line breaks are passed over before looking for "{\rtf".
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    if (!rtf.sliced(start).startsWith("{\\rtf")) {
        // Not RTF: the bytes are decoded by textOfFile, line ends become CR paragraph marks and
        // NULs are removed, giving one run with the default style, or none when empty.
        QString text = platform::textOfFile(rtf);
        text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
        text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        text.remove(QChar(0));
        replaceLoneSurrogates(text);
        if (text.isEmpty())
            return {};
        StyleRun run;
        run.text = text;
        return {run};
    }
    // The reader starts at the opening brace.
    return RtfReader(rtf.sliced(start)).read();
}

RtfText styledTextFromRtfWithinLimits(QByteArrayView rtf)
{
    qsizetype start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    RtfText out;
    if (!rtf.sliced(start).startsWith("{\\rtf")) {
        out.runs = styledTextFromRtf(rtf);
        // Plain text is read in full first and then measured against the limits.
        out.exceeded = store::limitExceeded(out.runs);
    } else {
        RtfReader reader(rtf.sliced(start), true);
        out.runs = reader.read();
        out.exceeded = reader.exceeded();
    }
    // Any exceeded limit empties the runs, so the caller gets the limit and no partial text.
    if (out.exceeded != store::NoteLimit::None)
        out.runs.clear();
    return out;
}

} // namespace interchange
