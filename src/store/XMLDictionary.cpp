// Two readers of one format: a byte-level one for the plain files we, plistlib and libplist write (6-8 times
// faster; start-up at 50,000 notes needs it), and QXmlStreamReader for any other XML, which the first leaves to it.
#include "store/XMLDictionary.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "store/ByteWords.h"
#include "store/StoredFile.h"
#include "store/Utf8Append.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace store::XMLDictionary {

// ---- Writer ----------------------------------------------------------------

namespace {

// Bytes of data per Base64 line (60 characters).
constexpr qsizetype kBase64LineBytes = 45;

void appendIndent(QByteArray &out, int level)
{
    out.append('\n');
    for (int i = 0; i < level; ++i)
        out.append('\t');
}

// Text content with the XML escapes; characters XML 1.0 cannot hold are
// dropped and a carriage return becomes a character reference.
void appendEscaped(QByteArray &out, QStringView s)
{
    bool plain = true;
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == u'&' || c == u'<' || c == u'>' || c >= 0xFFFE) {
            plain = false;
            break;
        }
    }
    if (plain) {
        detail::appendUtf8Plain(out, s);
        return;
    }
    detail::appendUtf8(out, s, [](char16_t c, QByteArray &o) {
        switch (c) {
        case u'&': o.append("&amp;", 5); return true;
        case u'<': o.append("&lt;", 4); return true;
        case u'>': o.append("&gt;", 4); return true;
        case u'\r': o.append("&#13;", 5); return true;
        case u'\t':
        case u'\n': return false;
        default: return c < 0x20 || c == 0xFFFE || c == 0xFFFF; // not allowed in XML 1.0
        }
    });
}

void appendValue(QByteArray &out, const PlistValue &v, int level);

void appendEntries(QByteArray &out, const PlistDict &d, int level)
{
    for (qsizetype i = 0; i < d.size(); ++i) {
        appendIndent(out, level);
        out.append("<key>", 5);
        appendEscaped(out, d.keyAt(i));
        out.append("</key>", 6);
        appendIndent(out, level);
        appendValue(out, d.valueAt(i), level);
    }
}

void appendValue(QByteArray &out, const PlistValue &v, int level)
{
    switch (v.kind()) {
    case PlistValue::Kind::Boolean:
        if (v.toBool())
            out.append("<true/>", 7);
        else
            out.append("<false/>", 8);
        break;
    case PlistValue::Kind::Integer:
        out.append("<integer>", 9);
        out.append(QByteArray::number(v.toInteger()));
        out.append("</integer>", 10);
        break;
    case PlistValue::Kind::Real:
        out.append("<real>", 6);
        out.append(formatReal(v.toReal()));
        out.append("</real>", 7);
        break;
    case PlistValue::Kind::Date:
        out.append("<date>", 6);
        out.append(v.toDate().toUTC().toString(Qt::ISODate).toLatin1());
        out.append("</date>", 7);
        break;
    case PlistValue::Kind::String:
        out.append("<string>", 8);
        appendEscaped(out, v.toString());
        out.append("</string>", 9);
        break;
    case PlistValue::Kind::Data: {
        out.append("<data>", 6);
        const QByteArray bytes = v.toData();
        for (qsizetype at = 0; at < bytes.size(); at += kBase64LineBytes) {
            appendIndent(out, level);
            out.append(bytes.mid(at, kBase64LineBytes).toBase64());
        }
        appendIndent(out, level);
        out.append("</data>", 7);
        break;
    }
    case PlistValue::Kind::Array: {
        out.append("<array>", 7);
        for (const PlistValue &item : v.toArray().items()) {
            appendIndent(out, level + 1);
            appendValue(out, item, level + 1);
        }
        appendIndent(out, level);
        out.append("</array>", 8);
        break;
    }
    case PlistValue::Kind::Dict:
        out.append("<dict>", 6);
        appendEntries(out, v.toDict(), level + 1);
        appendIndent(out, level);
        out.append("</dict>", 7);
        break;
    case PlistValue::Kind::Nil:
    case PlistValue::Kind::Color:
    case PlistValue::Kind::File:
        // Kinds a property list has no element for.
        out.append("<false/>", 8);
        break;
    }
}

} // namespace

QByteArray formatReal(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-inf") : QByteArrayLiteral("inf");
    // The shortest fixed-point text that reads back as the same number; for
    // everyday values that is the integer digits and up to fifteen decimals.
    QByteArray text = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains('.'))
        text.append(".0");
    return text;
}

QByteArray ExportXMLString(const PlistDict &d)
{
    QByteArray out;
    out.reserve(256 + d.size() * 64);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.append(kDocType);
    out.append("\n<plist version=\"1.0\">\n<dict>");
    appendEntries(out, d, 1);
    out.append("\n</dict>\n</plist>\n");
    return out;
}

bool SaveXML(const PlistDict &d, const QString &path, QString *error)
{
    return writeStoredFile(path, ExportXMLString(d), error);
}

// ---- Reader ----------------------------------------------------------------

namespace {

enum class Element { Key, Dict, Array, String, Integer, Real, Date, Data, True, False, Null, File, Color, Other };

bool nameIs(QStringView name, QLatin1StringView expected)
{
    return name.size() == expected.size() && name.compare(expected, Qt::CaseInsensitive) == 0;
}

Element classify(QStringView name)
{
    switch (name.size()) {
    case 3:
        if (nameIs(name, QLatin1StringView("key")))
            return Element::Key;
        break;
    case 4:
        if (nameIs(name, QLatin1StringView("dict")))
            return Element::Dict;
        if (nameIs(name, QLatin1StringView("real")))
            return Element::Real;
        if (nameIs(name, QLatin1StringView("date")))
            return Element::Date;
        if (nameIs(name, QLatin1StringView("data")))
            return Element::Data;
        if (nameIs(name, QLatin1StringView("true")))
            return Element::True;
        if (nameIs(name, QLatin1StringView("null")))
            return Element::Null;
        if (nameIs(name, QLatin1StringView("file")))
            return Element::File;
        break;
    case 5:
        if (nameIs(name, QLatin1StringView("array")))
            return Element::Array;
        if (nameIs(name, QLatin1StringView("false")))
            return Element::False;
        if (nameIs(name, QLatin1StringView("color")))
            return Element::Color;
        break;
    case 6:
        if (nameIs(name, QLatin1StringView("string")))
            return Element::String;
        break;
    case 7:
        if (nameIs(name, QLatin1StringView("integer")))
            return Element::Integer;
        break;
    }
    return Element::Other;
}

void appendMarkupEscaped(QString &out, QStringView s, bool attribute)
{
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += QLatin1StringView("&amp;"); break;
        case u'<': out += QLatin1StringView("&lt;"); break;
        case u'>': out += QLatin1StringView("&gt;"); break;
        case u'"':
            if (attribute) {
                out += QLatin1StringView("&quot;");
                break;
            }
            Q_FALLTHROUGH();
        default: out += c;
        }
    }
}

// The contents of the current element, its start tag just read: the texts of
// its children joined, any other child (element, CDATA section, comment,
// processing instruction) as its XML text. Nothing is trimmed. Leaves the
// reader on the element's end tag; on malformed input the reader has an error.
QString readContents(QXmlStreamReader &xml)
{
    // The common case: one text, then the end tag.
    QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement)
        return QString();
    QString out;
    if (token == QXmlStreamReader::Characters && !xml.isCDATA()) {
        out = xml.text().toString();
        token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            return out;
    }
    int depth = 0;
    bool startTagOpen = false; // "<name ..." written, ">" or "/>" not yet
    for (;; token = xml.readNext()) {
        if (startTagOpen && token != QXmlStreamReader::EndElement) {
            out += QLatin1Char('>');
            startTagOpen = false;
        }
        switch (token) {
        case QXmlStreamReader::Characters:
            if (xml.isCDATA()) {
                out += QLatin1StringView("<![CDATA[");
                out += xml.text();
                out += QLatin1StringView("]]>");
            } else if (depth == 0) {
                out += xml.text();
            } else {
                appendMarkupEscaped(out, xml.text(), false);
            }
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            out += QLatin1Char('<');
            out += xml.qualifiedName();
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                out += QLatin1Char(' ');
                out += a.qualifiedName();
                out += QLatin1StringView("=\"");
                appendMarkupEscaped(out, a.value(), true);
                out += QLatin1Char('"');
            }
            startTagOpen = true;
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 0)
                return out;
            --depth;
            if (startTagOpen) {
                out += QLatin1StringView("/>");
                startTagOpen = false;
            } else {
                out += QLatin1StringView("</");
                out += xml.qualifiedName();
                out += QLatin1Char('>');
            }
            break;
        case QXmlStreamReader::Comment:
            out += QLatin1StringView("<!--");
            out += xml.text();
            out += QLatin1StringView("-->");
            break;
        case QXmlStreamReader::ProcessingInstruction:
            out += QLatin1StringView("<?");
            out += xml.processingInstructionTarget();
            if (!xml.processingInstructionData().isEmpty()) {
                out += QLatin1Char(' ');
                out += xml.processingInstructionData();
            }
            out += QLatin1StringView("?>");
            break;
        case QXmlStreamReader::EntityReference:
            // Left unexpanded: we never resolve entities from outside.
            out += QLatin1Char('&');
            out += xml.name();
            out += QLatin1Char(';');
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return out; // the caller sees the reader's error
        default:
            break;
        }
    }
}

qint64 parseInteger(const QString &text)
{
    // Plain decimal digits are by far the common case.
    const qsizetype n = text.size();
    qsizetype i = (n > 0 && text[0] == u'-') ? 1 : 0;
    if (n > i && n - i <= 18) {
        qint64 v = 0;
        qsizetype j = i;
        for (; j < n; ++j) {
            const char16_t c = text[j].unicode();
            if (c < u'0' || c > u'9')
                break;
            v = v * 10 + (c - u'0');
        }
        if (j == n)
            return i ? -v : v;
    }
    return platform::ValInteger(text);
}

double parseReal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1StringView("nan"), Qt::CaseInsensitive) == 0)
        return std::nan("");
    if (t.compare(QLatin1StringView("inf"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1StringView("+inf"), Qt::CaseInsensitive) == 0)
        return HUGE_VAL;
    if (t.compare(QLatin1StringView("-inf"), Qt::CaseInsensitive) == 0)
        return -HUGE_VAL;
    return platform::Val(text);
}

// Deeper nesting is taken for a damaged file: our own files are flat, and
// values nested hundreds of thousands deep would exhaust the stack when they
// are written or freed.
constexpr size_t kMaxDepth = 512;

// Builds the dictionary from the elements met inside the top-level dict, the
// same way for both readers: the key waiting for its value, dictionaries
// repeated under one key merging, values without a key dropped.
class Builder
{
public:
    explicit Builder(PlistDict top)
    {
        m_stack.reserve(16);
        PlistValue topValue(std::move(top));
        m_stack.emplace_back(std::move(topValue), true, false, QString());
    }

    bool keyPending() const { return m_stack.back().keyPending; }
    void setPendingKey(QString key)
    {
        m_stack.back().pendingKey = std::move(key);
        m_stack.back().keyPending = true;
    }

    // A value element other than dict and array; `value` is nil for an
    // element that stores nothing (an unknown name, or a key after a key).
    void leaf(bool stores, PlistValue value)
    {
        Frame &top = m_stack.back();
        const bool hasKey = top.keyPending;
        top.keyPending = false;
        if (stores)
            store(top, hasKey, std::move(top.pendingKey), std::move(value));
        top.pendingKey = QString();
    }

    // Opens a dict or array; false when that would nest too deep.
    bool open(bool dict)
    {
        if (m_stack.size() >= kMaxDepth)
            return false;
        Frame &top = m_stack.back();
        const bool hasKey = top.keyPending;
        QString key = std::move(top.pendingKey);
        top.keyPending = false;
        top.pendingKey = QString();
        PlistValue child;
        if (dict && top.isDict && hasKey) {
            const PlistValue *existing = top.container.toDict().find(key);
            if (existing && existing->kind() == PlistValue::Kind::Dict)
                child = *existing;
        }
        if (dict && child.kind() != PlistValue::Kind::Dict)
            child = PlistValue(PlistDict());
        else if (!dict)
            child = PlistValue(PlistArray());
        m_stack.emplace_back(std::move(child), dict, hasKey, std::move(key));
        return true;
    }

    // Closes the innermost container; true when that was the top-level dict.
    bool close()
    {
        if (m_stack.size() == 1)
            return true;
        Frame done = std::move(m_stack.back());
        m_stack.pop_back();
        store(m_stack.back(), done.hasStoreKey, std::move(done.storeKey), std::move(done.container));
        return false;
    }

    PlistDict take() { return std::move(m_stack.front().container.dict()); }

private:
    struct Frame
    {
        Frame(PlistValue &&c, bool dict, bool hasKey, QString &&key)
            : container(std::move(c)), isDict(dict), hasStoreKey(hasKey), storeKey(std::move(key))
        {
        }
        PlistValue container;
        bool isDict = true;
        bool keyPending = false;
        QString pendingKey;
        bool hasStoreKey = false;
        QString storeKey;
    };

    static void store(Frame &into, bool hasKey, QString &&key, PlistValue value)
    {
        if (into.isDict) {
            if (hasKey)
                into.container.dict().insert(std::move(key), std::move(value));
        } else {
            into.container.array().append(std::move(value));
        }
    }

    std::vector<Frame> m_stack;
};

// The value a leaf element stores, from its contents.
PlistValue leafValue(Element kind, const QString &contents)
{
    switch (kind) {
    case Element::String: return contents;
    case Element::Integer: return parseInteger(contents);
    case Element::Real: return parseReal(contents);
    case Element::Date: return QDateTime::fromString(contents.trimmed(), Qt::ISODate);
    case Element::Data: return QByteArray::fromBase64(contents.toLatin1());
    case Element::File: return PlistFile{QString::fromUtf8(QByteArray::fromBase64(contents.toLatin1()))};
    case Element::Color: return PlistColor{Rgb(platform::ValInteger(QStringLiteral("&h") + contents) & 0xFFFFFF)};
    case Element::True: return true;
    case Element::False: return false;
    default: return PlistValue();
    }
}

bool hasContents(Element kind)
{
    switch (kind) {
    case Element::String:
    case Element::Integer:
    case Element::Real:
    case Element::Date:
    case Element::Data:
    case Element::File:
    case Element::Color:
        return true;
    default:
        return false;
    }
}

bool storesValue(Element kind)
{
    return kind != Element::Other && kind != Element::Key && kind != Element::Dict && kind != Element::Array;
}

// Reads the entries of the top-level dict element (its start tag just read)
// into `d` with QXmlStreamReader. False on malformed input.
bool readTopDict(QXmlStreamReader &xml, PlistDict &d)
{
    Builder builder(std::move(d));
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const Element kind = classify(xml.name());
            if (kind == Element::Key && !builder.keyPending()) {
                builder.setPendingKey(readContents(xml));
            } else if (kind == Element::Dict || kind == Element::Array) {
                if (!builder.open(kind == Element::Dict))
                    return false;
            } else if (hasContents(kind)) {
                builder.leaf(true, leafValue(kind, readContents(xml)));
            } else {
                xml.skipCurrentElement();
                builder.leaf(storesValue(kind), leafValue(kind, QString()));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (builder.close()) {
                if (xml.hasError())
                    return false;
                d = builder.take();
                return true;
            }
            break;
        default:
            break; // text between elements, comments, processing instructions
        }
    }
    return false;
}

// Whether "</plist>" occurs in the text; like every search for one text in
// another, this ignores case.
bool containsPlistEndTag(QByteArrayView text)
{
    static constexpr char kEndTag[] = "</plist>";
    constexpr qsizetype n = sizeof kEndTag - 1;
    for (qsizetype at = text.indexOf('<'); at >= 0 && text.size() - at >= n; at = text.indexOf('<', at + 1)) {
        if (qstrnicmp(text.data() + at, n, kEndTag, n) == 0)
            return true;
    }
    return false;
}

// "</plist>" (in any case) followed by one stray character (often a NUL):
// drop that one character. Counts a whole UTF-8 sequence as one character.
QByteArrayView withoutStrayLastCharacter(QByteArrayView text)
{
    if (text.isEmpty() || text.back() == '\n' || text.back() == '>')
        return text;
    if (!containsPlistEndTag(text))
        return text;
    qsizetype cut = text.size() - 1;
    for (int i = 0; i < 3 && cut > 0 && (uchar(text[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    if ((uchar(text[cut]) & 0xC0) != 0xC0 && cut != text.size() - 1)
        cut = text.size() - 1; // not a sequence after all: one byte
    return text.first(cut);
}

// What a sink of the fast reader answers when a container opens.
enum class Step { Go, TooDeep, GiveUp };

// Element text as the readers give it: null for an empty element.
QString contentsOf(QByteArrayView utf8, bool empty)
{
    return empty ? QString() : QString::fromUtf8(utf8);
}

// Feeds the fast reader's elements to the builder of the dictionary.
struct DictSink
{
    Builder builder;

    Step open(bool dict) { return builder.open(dict) ? Step::Go : Step::TooDeep; }
    bool close() { return builder.close(); }
    bool key(QByteArrayView utf8, bool empty)
    {
        if (builder.keyPending())
            builder.leaf(false, PlistValue());
        else
            builder.setPendingKey(contentsOf(utf8, empty));
        return true;
    }
    bool leaf(Element kind, QByteArrayView utf8, bool empty)
    {
        if (kind == Element::True || kind == Element::False)
            builder.leaf(true, kind == Element::True);
        else
            builder.leaf(true, leafValue(kind, contentsOf(utf8, empty)));
        return true;
    }
};

// The fast reader: a byte-level pass over the plain, well-formed subset that
// we, plistlib and libplist write (UTF-8, lower-case names of the usual
// kinds, no comments, CDATA, DTD subset or nested markup in values). It feeds
// the same builder as the general reader. Whenever it meets anything else it
// answers Unsure and the general reader decides, so both always agree.
class FastReader
{
public:
    enum class Result { Loaded, Failed, Unsure };

    explicit FastReader(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    Result read(PlistDict &d)
    {
        DictSink sink{Builder(PlistDict(d))};
        const Result result = scan(sink);
        if (result == Result::Loaded)
            d = sink.builder.take();
        return result;
    }

    // The whole text through `sink`, which hears of every element inside
    // the top-level dictionary as it comes.
    template <class Sink>
    Result scan(Sink &sink)
    {
        return scanPiece(sink, m_p, m_end);
    }

    // The piece of the text from `from` to `to` through `sink`: from the
    // text's start, the prolog and the top-level dictionary's start tag;
    // from anywhere else, the dictionary's entries from there on. Up to the
    // text's end, the dictionary's end and what follows it; up to anywhere
    // else, the entries before it, where the piece must end between two
    // entries of the top-level dictionary. The pieces of a text read one
    // after the other give its elements as the whole text's reading does:
    // between entries, the reading holds no state but its place.
    template <class Sink>
    Result scanPiece(Sink &sink, const char *from, const char *to)
    {
        m_pause = to == m_end ? nullptr : to;
        if (from != m_p) {
            m_p = from;
            if (!entries(sink))
                return m_tooDeep ? Result::Failed : Result::Unsure;
            if (m_pause)
                return m_paused ? Result::Loaded : Result::Unsure;
            return epilogue() ? Result::Loaded : Result::Unsure;
        }
        // Every byte is either matched as markup here, lies in this prolog
        // (checked below) or is text (checked by text()).
        const char *begin = m_p;
        if (!prolog())
            return Result::Unsure;
        if (!literal("<plist"))
            return Result::Unsure;
        QByteArrayView version;
        bool hasVersion = false;
        if (space()) {
            if (literal("version")) {
                space();
                if (!literal("=") || (space(), !quoted(&version)) || version.contains('&') || version.contains('<')
                    || version.contains('\t') || version.contains('\n') || version.contains('\r'))
                    return Result::Unsure;
                hasVersion = true;
                space();
            }
        }
        if (!literal(">"))
            return Result::Unsure;
        space();
        if (!literal("<dict"))
            return Result::Unsure;
        if (!plainCharacters(QByteArrayView(begin, m_p - begin)))
            return Result::Unsure;
        space();
        if (literal("/>")) {
            // An empty top-level dictionary: nothing to cut.
            if (m_pause)
                return Result::Unsure;
        } else if (!literal(">") || !entries(sink)) {
            return m_tooDeep ? Result::Failed : Result::Unsure;
        }
        if (m_pause ? !m_paused : !epilogue())
            return Result::Unsure;
        if (hasVersion && platform::Val(QString::fromUtf8(version)) > platform::Val(QStringLiteral("1.0")))
            return Result::Failed;
        return Result::Loaded;
    }

private:
    // What follows the top-level dictionary: the root's end tag, through
    // the end of the text.
    bool epilogue()
    {
        space();
        if (!literal("</plist"))
            return false;
        space();
        if (!literal(">"))
            return false;
        space();
        return m_p == m_end;
    }

    // Whether the bytes from `i` to `end` hold only characters XML 1.0
    // allows, looking past `end` for a sequence that starts before it.
    static bool allowedBytes(const uchar *b, qsizetype i, qsizetype end, qsizetype n)
    {
        for (; i < end; ++i) {
            const uchar c = b[i];
            if (c < 0x20) {
                if (c != '\t' && c != '\n' && c != '\r')
                    return false;
            } else if (c == 0xEF && i + 2 < n && b[i + 1] == 0xBF && (b[i + 2] == 0xBE || b[i + 2] == 0xBF)) {
                return false; // U+FFFE, U+FFFF
            }
        }
        return true;
    }

    // Valid UTF-8 holding only characters XML 1.0 allows.
    static bool plainCharacters(QByteArrayView text)
    {
        const auto *b = reinterpret_cast<const uchar *>(text.data());
        const qsizetype n = text.size();
        return allowedBytes(b, 0, n, n) && text.isValidUtf8();
    }

    bool space()
    {
        const char *start = m_p;
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
        return m_p > start;
    }

    template <size_t N>
    bool literal(const char (&s)[N])
    {
        constexpr qsizetype n = qsizetype(N) - 1;
        if (m_end - m_p < n || std::memcmp(m_p, s, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool quoted(QByteArrayView *value)
    {
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const char *close = static_cast<const char *>(std::memchr(m_p, quote, size_t(m_end - m_p)));
        if (!close)
            return false;
        *value = QByteArrayView(m_p, close - m_p);
        m_p = close + 1;
        return true;
    }

    // The XML declaration (version 1.0, UTF-8) and the usual DOCTYPE, both optional.
    bool prolog()
    {
        if (literal("<?xml")) {
            QByteArrayView v;
            if (!space() || !literal("version") || (space(), !literal("=")) || (space(), !quoted(&v)) || v != "1.0")
                return false;
            bool spaced = space();
            if (spaced && literal("encoding")) {
                space();
                if (!literal("=") || (space(), !quoted(&v))
                    || QString::fromLatin1(v).compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) != 0)
                    return false;
                spaced = space();
            }
            if (spaced && literal("standalone")) {
                space();
                if (!literal("=") || (space(), !quoted(&v)) || (v != "yes" && v != "no"))
                    return false;
                space();
            }
            if (!literal("?>"))
                return false;
        }
        space();
        if (literal("<!DOCTYPE")) {
            QByteArrayView publicId, systemId;
            if (!space() || !literal("plist") || !space() || !literal("PUBLIC") || !space() || !quoted(&publicId)
                || !space() || !quoted(&systemId))
                return false;
            for (char c : publicId) {
                if (!(std::isalnum(uchar(c)) || std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c)) || c == 0)
                    return false;
            }
            // A plain URL; QXmlStreamReader refuses "<" and "&" here.
            for (char c : systemId) {
                if (!(std::isalnum(uchar(c)) || std::strchr("-._~:/?#[]@!$'()*+,;=%", c)) || c == 0)
                    return false;
            }
            space();
            if (!literal(">"))
                return false;
            space();
        }
        return true;
    }

    // The name of a start or end tag: one of the kinds written in lower case.
    // The kind of a start or end tag's name, written in lower case; Other
    // for any name the fast reader leaves to the general one.
    static Element kindOf(const char *n, qsizetype size)
    {
        auto is = [n](const char *s, qsizetype length) { return std::memcmp(n, s, size_t(length)) == 0; };
        switch (size) {
        case 3:
            return is("key", 3) ? Element::Key : Element::Other;
        case 4:
            if (is("dict", 4))
                return Element::Dict;
            if (is("real", 4))
                return Element::Real;
            if (is("date", 4))
                return Element::Date;
            if (is("data", 4))
                return Element::Data;
            if (is("true", 4))
                return Element::True;
            return Element::Other;
        case 5:
            if (is("array", 5))
                return Element::Array;
            return is("false", 5) ? Element::False : Element::Other;
        case 6:
            return is("string", 6) ? Element::String : Element::Other;
        case 7:
            return is("integer", 7) ? Element::Integer : Element::Other;
        default:
            return Element::Other;
        }
    }

    // The name of a start or end tag: one of the kinds written in lower case.
    bool name(Element *kind)
    {
        const char *start = m_p;
        while (m_p < m_end && *m_p >= 'a' && *m_p <= 'z')
            ++m_p;
        if (m_p >= m_end || !(*m_p == '>' || *m_p == '/' || *m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            return false;
        *kind = kindOf(start, m_p - start);
        return *kind != Element::Other;
    }

    bool endTag(Element kind)
    {
        // The end tags of keys and strings as every writer puts them.
        if ((kind == Element::Key && literal("</key>")) || (kind == Element::String && literal("</string>")))
            return true;
        Element closing;
        if (!literal("</") || !name(&closing) || closing != kind)
            return false;
        space();
        return literal(">");
    }

    // Text up to the end tag of `kind`, entities and line ends resolved:
    // `decoded` is the text itself when it needs no decoding, else the
    // scratch buffer.
    bool text(Element kind, QByteArrayView *decoded)
    {
        // The text's end, the first character that needs decoding, and
        // whether it may hold a byte other than printable ASCII, tab and line
        // ends (then its characters are checked).
        const char *special = nullptr;
        bool unusual = false;
        const char *lt = m_p;
        // Eight bytes at a time while the text is long enough; the bytes
        // after its end belong to markup or later texts and are left out.
        for (; m_end - lt >= 8; lt += 8) {
            using namespace bytewords;
            const quint64 x = load(lt);
            const quint64 ends = equal(x, '<');
            const quint64 before = ends ? (ends & (0 - ends)) - 1 : ~quint64(0);
            const quint64 specials = (equal(x, '&') | equal(x, '\r') | equal(x, ']')) & before;
            if (!special && specials)
                special = lt + qCountTrailingZeroBits(specials) / 8;
            // Tabs and line ends count too here: the check they lead to
            // lets them through.
            if ((x | below(x, 0x20)) & kTopBits & before)
                unusual = true;
            if (ends) {
                lt += qCountTrailingZeroBits(ends) / 8;
                break;
            }
        }
        for (; lt < m_end && *lt != '<'; ++lt) {
            const uchar c = uchar(*lt);
            if (!special && (c == '&' || c == '\r' || c == ']'))
                special = lt;
            if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
                unusual = true;
        }
        if (lt == m_end)
            return false;
        const QByteArrayView raw(m_p, lt - m_p);
        if (unusual && !plainCharacters(raw))
            return false;
        m_p = lt;
        if (!endTag(kind))
            return false;
        if (!special) {
            *decoded = raw;
            return true;
        }
        const char *q = raw.data();
        const char *e = q + raw.size();
        m_scratch.clear();
        m_scratch.append(q, special - q);
        q = special;
        while (q < e) {
            const char c = *q;
            if (c == '\r') {
                m_scratch.append('\n');
                q += (q + 1 < e && q[1] == '\n') ? 2 : 1;
            } else if (c == ']' && e - q >= 3 && q[1] == ']' && q[2] == '>') {
                return false; // not allowed in text
            } else if (c == '&') {
                const char *semi = static_cast<const char *>(std::memchr(q, ';', size_t(e - q)));
                if (!semi || !entity(QByteArrayView(q + 1, semi - q - 1)))
                    return false;
                q = semi + 1;
            } else {
                m_scratch.append(c);
                ++q;
            }
        }
        *decoded = m_scratch;
        return true;
    }

    bool entity(QByteArrayView e)
    {
        if (e == "amp")
            m_scratch.append('&');
        else if (e == "lt")
            m_scratch.append('<');
        else if (e == "gt")
            m_scratch.append('>');
        else if (e == "quot")
            m_scratch.append('"');
        else if (e == "apos")
            m_scratch.append('\'');
        else if (e.size() >= 2 && e.size() <= 8 && e[0] == '#') {
            bool ok = false;
            const bool hex = e[1] == 'x';
            const QByteArrayView digits = e.sliced(hex ? 2 : 1);
            for (char c : digits) {
                if (!(std::isdigit(uchar(c)) || (hex && std::isxdigit(uchar(c)))))
                    return false;
            }
            const uint u = digits.toByteArray().toUInt(&ok, hex ? 16 : 10);
            const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
                                 || (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
            if (!ok || !allowed)
                return false;
            const char32_t ch = char32_t(u);
            m_scratch.append(QString::fromUcs4(&ch, 1).toUtf8());
        } else {
            return false;
        }
        return true;
    }

    // The children of an open dict or array, through its end tag.
    template <class Sink>
    bool entries(Sink &sink)
    {
        std::vector<Element> open{Element::Dict};
        while (true) {
            space();
            // A piece ends exactly where the next one begins, between two
            // entries of the top-level dictionary.
            if (m_pause && m_p >= m_pause) {
                m_paused = m_p == m_pause && open.size() == 1;
                return m_paused;
            }
            if (m_p + 1 >= m_end || *m_p != '<')
                return false;
            if (m_p[1] == '/') {
                if (!endTag(open.back()))
                    return false;
                open.pop_back();
                if (sink.close())
                    return open.empty();
                continue;
            }
            ++m_p;
            Element kind;
            if (!name(&kind))
                return false;
            space();
            const bool empty = literal("/>");
            if (!empty && !literal(">"))
                return false;
            switch (kind) {
            case Element::Dict:
            case Element::Array:
                switch (sink.open(kind == Element::Dict)) {
                case Step::Go: break;
                case Step::TooDeep: m_tooDeep = true; return false;
                case Step::GiveUp: return false;
                }
                if (empty)
                    sink.close();
                else
                    open.push_back(kind);
                break;
            case Element::True:
            case Element::False:
                if (!empty && !endTag(kind))
                    return false;
                if (!sink.leaf(kind, QByteArrayView(), true))
                    return false;
                break;
            default: {
                QByteArrayView contents;
                if (!empty && !text(kind, &contents))
                    return false;
                if (!(kind == Element::Key ? sink.key(contents, empty) : sink.leaf(kind, contents, empty)))
                    return false;
                break;
            }
            }
        }
    }

    const char *m_p;
    const char *m_end;
    const char *m_pause = nullptr; // where the piece being read ends, before the text's end
    bool m_paused = false;         // the entries were read up to it (not to the dictionary's end)
    QByteArray m_scratch;
    bool m_tooDeep = false;
};

// Feeds the fast reader's elements to a reader of flat entries; gives up at
// any container inside the top-level dictionary.
struct FlatSink
{
    FlatEntries &entries;
    bool keyLast = false; // the last element was a key

    static Step open(bool) { return Step::GiveUp; }
    static bool close() { return true; }
    bool key(QByteArrayView utf8, bool empty)
    {
        keyLast = true;
        return entries.key(empty ? QByteArrayView() : utf8);
    }
    bool leaf(Element kind, QByteArrayView utf8, bool empty)
    {
        keyLast = false;
        FlatEntries::Kind k = FlatEntries::Kind::String;
        switch (kind) {
        case Element::String: k = FlatEntries::Kind::String; break;
        case Element::Integer: k = FlatEntries::Kind::Integer; break;
        case Element::Real: k = FlatEntries::Kind::Real; break;
        case Element::Date: k = FlatEntries::Kind::Date; break;
        case Element::Data: k = FlatEntries::Kind::Data; break;
        case Element::True: k = FlatEntries::Kind::True; break;
        case Element::False: k = FlatEntries::Kind::False; break;
        default: return false;
        }
        return entries.value(k, empty ? QByteArrayView() : utf8);
    }
};

bool loadGeneral(PlistDict &d, QByteArrayView t);

} // namespace

bool LoadXMLText(PlistDict &d, QByteArrayView text)
{
    const QByteArrayView t = withoutStrayLastCharacter(text);
    switch (FastReader(t).read(d)) {
    case FastReader::Result::Loaded: return true;
    case FastReader::Result::Failed: return false;
    case FastReader::Result::Unsure: break;
    }
    return loadGeneral(d, t);
}

bool ScanFlatEntries(QByteArrayView text, FlatEntries &entries)
{
    FlatSink sink{entries};
    return FastReader(withoutStrayLastCharacter(text)).scan(sink) == FastReader::Result::Loaded;
}

bool ScanFlatEntriesPiece(QByteArrayView text, qsizetype from, qsizetype to, FlatEntries &entries)
{
    const QByteArrayView t = withoutStrayLastCharacter(text);
    to = std::min(to, t.size());
    if (from < 0 || from >= to)
        return false;
    FlatSink sink{entries};
    if (FastReader(t).scanPiece(sink, t.data() + from, t.data() + to) != FastReader::Result::Loaded)
        return false;
    // A key at a piece's end would pair with the next piece's first element:
    // the dictionary drops a key followed by a key with it.
    return to == t.size() || !sink.keyLast;
}

qint64 parseIntegerText(const QString &text)
{
    return parseInteger(text);
}

bool LoadXMLTextGeneral(PlistDict &d, QByteArrayView text)
{
    return loadGeneral(d, withoutStrayLastCharacter(text));
}

namespace {

// How far internal entities may make a document grow: a few times its own
// size, never past a few megabytes (a small floor lets short files use them).
constexpr qint64 kEntityGrowthFactor = 3;
constexpr qint64 kMinEntityGrowth = 64 * 1024;
constexpr qint64 kMaxEntityGrowth = 4 * 1024 * 1024;

// An upper bound on the references to declared entities: every "&" that does
// not start a character reference or one of the five predefined entities.
qint64 countEntityReferences(QByteArrayView t)
{
    static constexpr std::string_view kPredefined[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    qint64 count = 0;
    for (qsizetype at = t.indexOf('&'); at >= 0; at = t.indexOf('&', at + 1)) {
        const std::string_view rest(t.data() + at + 1, size_t(t.size() - at - 1));
        if (rest.starts_with('#'))
            continue;
        bool predefined = false;
        for (std::string_view p : kPredefined)
            predefined = predefined || rest.starts_with(p);
        if (!predefined)
            ++count;
    }
    return count;
}

// QXmlStreamReader expands internal entities declared in the document, each
// reference by up to its expansion limit: a few kilobytes of references
// would become gigabytes. Sharing the growth allowed for the whole document
// among its references caps the total; a document that needs more fails to
// load, as a damaged file.
void capEntityExpansion(QXmlStreamReader &xml, QByteArrayView t)
{
    const qint64 references = countEntityReferences(t);
    if (references == 0)
        return;
    const qint64 growth = qBound(kMinEntityGrowth, kEntityGrowthFactor * qint64(t.size()), kMaxEntityGrowth);
    xml.setEntityExpansionLimit(int(qMin<qint64>(xml.entityExpansionLimit(), growth / references)));
}

bool loadGeneral(PlistDict &d, QByteArrayView t)
{
    QXmlStreamReader xml(QByteArray::fromRawData(t.data(), t.size()));
    xml.setNamespaceProcessing(false);
    capEntityExpansion(xml, t);

    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement || !nameIs(xml.name(), QLatin1StringView("plist")))
        return false;
    if (platform::Val(xml.attributes().value(QLatin1StringView("version")).toString()) > platform::Val(QStringLiteral("1.0")))
        return false;

    // The first element inside the root must be the dictionary.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            break;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement || !nameIs(xml.name(), QLatin1StringView("dict")))
        return false;

    PlistDict work = d;
    if (!readTopDict(xml, work))
        return false;
    // Whatever follows must still be well-formed.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    d = std::move(work);
    return true;
}

} // namespace

bool LoadXML(PlistDict &d, const QString &path)
{
    const StoredFileRead file = readStoredFile(path);
    return file.ok() && LoadXMLText(d, file.bytes);
}

} // namespace store::XMLDictionary
