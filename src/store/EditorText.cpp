#include "store/EditorText.h"

#include "store/EditorBlocks.h"
#include "store/StyleCache.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cstring>

namespace store {

namespace {

// A run's style from a character format; what the format leaves unset is
// the document's default font, in black.
StyleRun styleOf(const QTextCharFormat &format, const QFont &base)
{
    StyleRun run;
    run.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : base.bold();
    run.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : base.italic();
    run.underline = format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
                        ? format.fontUnderline()
                        : base.underline();
    const int baseSize = base.pointSize() > 0 ? base.pointSize() : 12;
    run.size = format.hasProperty(QTextFormat::FontPointSize) ? qRound(format.fontPointSize()) : baseSize;
    const QBrush brush = format.foreground();
    run.color = brush.style() != Qt::NoBrush ? brush.color().rgb() : rgb(0, 0, 0);
    const QStringList families = format.fontFamilies().toStringList();
    run.font = families.isEmpty() ? base.family() : families.first();
    return run;
}

QTextCharFormat formatOf(const StyleRun &run)
{
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    if (run.size > 0)
        format.setFontPointSize(run.size);
    format.setForeground(QColor::fromRgb(run.color));
    if (!run.font.isEmpty())
        format.setFontFamilies(QStringList{fontFamilyFor(run.font)});
    return format;
}

// Works out the format's hash and keeps it with the format. The cursor
// copies the format it is given for every insert and the document hashes
// each copy to find it among its formats; a copy of a format whose hash is
// known carries it along. Comparing the format with another format of
// properties makes Qt work out both hashes; the other's is worked out once.
void prime(const QTextCharFormat &format)
{
    static const QTextCharFormat other = [] {
        QTextCharFormat f;
        f.setProperty(QTextFormat::UserProperty, true);
        return f;
    }();
    [[maybe_unused]] const bool same = format == other;
}

QTextCharFormat primedFormatOf(const StyleRun &run)
{
    const QTextCharFormat format = formatOf(run);
    prime(format);
    return format;
}

// The formats of styles that share all but their colour (a page of words of
// many colours) made from one format of the others, given each colour in
// place: made afresh, a format costs several times that.
class ColouredFormats
{
public:
    QTextCharFormat operator()(const StyleRun &run)
    {
        auto found = m_uncoloured.constFind(StyleKey{run});
        if (found == m_uncoloured.cend())
            found = m_uncoloured.insert(StyleKey{run}, formatOf(run));
        QTextCharFormat format = *found;
        format.setForeground(QColor::fromRgb(run.color)); // where formatOf() put it
        prime(format);
        return format;
    }

private:
    // The key's colour is no part of it.
    struct StyleKey
    {
        const StyleRun &run;
        bool operator==(const StyleKey &other) const
        {
            const StyleRun &a = run;
            const StyleRun &b = other.run;
            return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.size == b.size
                   && a.font == b.font;
        }
        friend size_t qHash(const StyleKey &key, size_t seed = 0)
        {
            const StyleRun &r = key.run;
            return qHashMulti(seed, r.bold, r.italic, r.underline, r.size, r.font);
        }
    };
    QHash<StyleKey, QTextCharFormat> m_uncoloured;
};

// The position of the first unit of `text` from `from` on that is at most
// `low` or at least `high`, or the text's size. Four units at a time: a
// word none of whose units can be one is passed in one step.
qsizetype nextUnitOutside(const QString &text, qsizetype from, char16_t low, char16_t high)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    constexpr quint64 kOnes = 0x0001000100010001ULL;
    constexpr quint64 kTopBits = 0x8000800080008000ULL;
    // The top bit of each unit at most `low` (a control character), at
    // least `high` or at least 0x8000 (and perhaps of units above those, by
    // the borrow or carry): a word without one holds no unit outside, and
    // the units of a word with one are looked at one by one.
    const quint64 below = kOnes * (quint64(low) + 1);
    const quint64 toTop = kOnes * (0x8000 - std::min<quint64>(high, 0x8000));
    qsizetype i = from;
    for (; size - i >= 4; i += 4) {
        quint64 x;
        std::memcpy(&x, p + i, sizeof x);
        if ((((x - below) & ~x) | (x + toTop) | x) & kTopBits) {
            for (qsizetype k = i; k < i + 4; ++k)
                if (p[k] <= low || p[k] >= high)
                    return k;
        }
    }
    for (; i < size; ++i)
        if (p[i] <= low || p[i] >= high)
            return i;
    return size;
}

// The position of the first "\r" or "\n" of `text` from `from` on, or its size.
qsizetype nextBreak(const QString &text, qsizetype from)
{
    for (qsizetype i = from;; ++i) {
        i = nextUnitOutside(text, i, u'\r', 0xFFFF);
        if (i == text.size() || text.at(i) == u'\r' || text.at(i) == u'\n')
            return i;
    }
}

// Past the paragraph break at `at`, "\r\n" counting as one.
qsizetype afterBreak(const QString &text, qsizetype at)
{
    return text.at(at) == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n') ? at + 2
                                                                                                          : at + 1;
}

} // namespace

void appendRun(StyledText &runs, StyleRun run)
{
    if (!runs.isEmpty() && sameStyle(runs.last(), run))
        runs.last().text += run.text;
    else
        runs.append(std::move(run));
}

FormatStyles::FormatStyles(const QFont &base)
    : m_base(std::make_unique<QFont>(base))
{
}

FormatStyles::~FormatStyles() = default;

const StyleRun &FormatStyles::of(const QTextFragment &fragment)
{
    const int index = fragment.charFormatIndex();
    if (index < 0) {
        m_unindexed = styleOf(fragment.charFormat(), *m_base);
        return m_unindexed;
    }
    if (size_t(index) >= m_styles.size())
        m_styles.resize(size_t(index) + 1);
    std::optional<StyleRun> &style = m_styles[size_t(index)];
    if (!style)
        style = styleOf(fragment.charFormat(), *m_base);
    return *style;
}

bool appendFragmentRuns(const QTextBlock &block, FormatStyles &styles, StyledText &runs, StyleRun &last)
{
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        StyleRun run = styles.of(fragment);
        run.text = fragment.text();
        // A line break inside a paragraph is a paragraph break in the
        // stored text; embedded objects have no place in it.
        run.text.replace(QChar::LineSeparator, QLatin1Char('\r'));
        run.text.remove(QChar::ObjectReplacementCharacter);
        last = run;
        any = true;
        appendRun(runs, std::move(run));
    }
    return any;
}

StyledText styledTextOf(const QTextDocument &document)
{
    StyledText runs;
    const QFont base = document.defaultFont();
    FormatStyles styles(base);
    const SoftBreaks *soft = SoftBreaks::of(document);
    bool any = false;
    StyleRun last;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A piece of a paragraph goes on where the piece before it ended.
        const bool continued = soft && block.position() > 0 && soft->contains(block.position() - 1);
        if (!continued) {
            any = false;
            last = styleOf(block.charFormat(), base);
        }
        if (appendFragmentRuns(block, styles, runs, last))
            any = true;
        if (block.next().isValid() && soft && soft->contains(block.position() + block.length() - 1)) {
            continue; // no paragraph break: the paragraph goes on in the next block
        } else if (block.next().isValid()) {
            // The paragraph break takes the style of the paragraph's end.
            last.text = QStringLiteral("\r");
            appendRun(runs, std::move(last));
        } else if (!any && runs.isEmpty() && document.characterCount() <= 1) {
            // An empty note keeps no run.
            break;
        }
    }
    return runs;
}

namespace {

// What inserting a run's text makes a paragraph break of.
bool breaksParagraph(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
}

// How the note's paragraphs go into blocks (see EditorBlocks.h): as they are,
// unless a paragraph is too long for one block or there are too many of them.
struct BlockPlan
{
    bool asIs = true;
    bool grouped = false;            // short paragraphs share blocks
    std::vector<qsizetype> longOnes; // the numbers of the paragraphs shown in pieces
};

// The position of the first paragraph break of `text` from `from` on, or
// its size.
qsizetype nextParagraphBreak(const QString &text, qsizetype from)
{
    for (qsizetype i = from;; ++i) {
        i = nextUnitOutside(text, i, u'\r', 0x2029);
        if (i == text.size() || breaksParagraph(text.at(i).unicode()))
            return i;
    }
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

BlockPlan planBlocks(const StyledText &runs)
{
    BlockPlan plan;
    qsizetype paragraph = 0;
    qsizetype length = 0;
    for (const StyleRun &run : runs) {
        const QString &text = run.text;
        for (qsizetype i = 0;;) {
            const qsizetype stop = nextParagraphBreak(text, i);
            length += stop - i;
            if (stop == text.size())
                break;
            i = stop + (text.at(stop) == u'\r' && stop + 1 < text.size() && text.at(stop + 1) == u'\n' ? 2 : 1);
            if (length > kLongestBlock)
                plan.longOnes.push_back(paragraph);
            ++paragraph;
            length = 0;
        }
    }
    if (length > kLongestBlock)
        plan.longOnes.push_back(paragraph);
    plan.grouped = paragraph + 1 > kManyParagraphs;
    plan.asIs = !plan.grouped && plan.longOnes.empty();
    return plan;
}

// Inserts the runs as `plan` lays them out; gives the positions of the soft
// breaks. The document is empty and `cursor` at its start, in an edit block.
template <class Formats>
std::vector<int> insertPlanned(QTextCursor &cursor, const StyledText &runs, const BlockPlan &plan, Formats &formats)
{
    std::vector<int> soft;
    int position = 0;        // in the document, where the next insert goes
    qsizetype paragraph = 0;
    qsizetype block = 0;     // the length of the block being filled
    bool spaced = false;     // a space or tab came in the current piece
    const auto isLong = [&plan](qsizetype n) {
        return std::binary_search(plan.longOnes.cbegin(), plan.longOnes.cend(), n);
    };
    bool inLong = isLong(0);
    QString out;
    for (const StyleRun &run : runs) {
        const QString &text = run.text;
        if (text.isEmpty())
            continue;
        out.clear();
        out.reserve(text.size() + text.size() / kWordlessPiece + 1);
        qsizetype piece = 0; // where in `out` the current piece began
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype end = nextParagraphBreak(text, i);
            // The paragraph's text up to the break, in pieces when it is long.
            while (i < end) {
                const qsizetype limit = spaced ? kPieceLength : kWordlessPiece;
                if (!inLong || block < limit) {
                    const qsizetype take = inLong ? std::min(end - i, limit - block) : end - i;
                    const QChar *from = text.constData() + i;
                    spaced = spaced || std::any_of(from, from + take, isSpace);
                    out.append(from, take);
                    block += take;
                    i += take;
                    continue;
                }
                if (text.at(i).isLowSurrogate() || text.at(i).isMark()) {
                    out.append(text.at(i++)); // not parted from what it belongs to
                    ++block;
                    continue;
                }
                // A piece ends, after a space shortly before when there is one.
                qsizetype at = out.size();
                for (qsizetype k = at; spaced && k > piece + 1 && k > at - 512; --k) {
                    if (isSpace(out.at(k - 1))) {
                        at = k;
                        break;
                    }
                }
                out.insert(at, QChar(QChar::ParagraphSeparator));
                soft.push_back(position + int(at));
                piece = at + 1;
                block = out.size() - piece;
                spaced = std::any_of(out.constData() + piece, out.constData() + out.size(), isSpace);
            }
            if (i == text.size())
                break;
            // The paragraph break.
            const char16_t c = text.at(i).unicode();
            i += c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
            ++paragraph;
            inLong = isLong(paragraph);
            if (plan.grouped && block < kGroupLength && !inLong) {
                out += QChar(QChar::LineSeparator); // read back as the paragraph break it is
                ++block;
            } else {
                out += QChar(QChar::ParagraphSeparator);
                block = 0;
            }
            piece = out.size();
            spaced = false;
        }
        cursor.insertText(out, formats(run));
        position += int(out.size());
    }
    return soft;
}

} // namespace

void setStyledText(QTextDocument &document, const StyledText &runs)
{
    // An editor lays out what is inserted into its document at once, line by
    // line; with a null page size nothing is laid out, and setting the size
    // back lays the whole document out lazily, as for a new one.
    const QSizeF page = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    document.clear();
    const BlockPlan plan = planBlocks(runs);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (!runs.isEmpty())
        cursor.setBlockCharFormat(formatOf(runs.first()));
    // Runs of one style share one format, made once. Each run goes in with
    // one insert: the cursor starts a paragraph at every "\r", "\n" and
    // "\r\n" itself, in the run's format, as insertBlock() would.
    StyleCache<QTextCharFormat, QTextCharFormat (*)(const StyleRun &)> formats(&primedFormatOf);
    if (plan.asIs) {
        for (const StyleRun &run : runs) {
            if (!run.text.isEmpty())
                cursor.insertText(run.text, formats(run));
        }
        cursor.endEditBlock();
        if (SoftBreaks *soft = SoftBreaks::of(document))
            soft->reset({});
    } else {
        std::vector<int> soft = insertPlanned(cursor, runs, plan, formats);
        cursor.endEditBlock();
        SoftBreaks::attach(document).reset(soft);
    }
    document.setPageSize(page);
}

void insertStyledText(QTextCursor &cursor, const StyledText &runs)
{
    // One edit: the cursor works out no position on the screen between the
    // runs, and the document tells its layout and listeners of one change.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    StyleCache<QTextCharFormat, ColouredFormats> formats{ColouredFormats()};
    for (const StyleRun &run : runs) {
        if (!run.text.isEmpty())
            cursor.insertText(run.text, formats(run));
    }
    cursor.endEditBlock();
}

std::optional<StyledText> styledTextAfterSetting(const StyledText &runs, const QFont &base)
{
    // A note shown in pieces or groups is the document's to tell.
    if (!planBlocks(runs).asIs)
        return std::nullopt;
    const auto transformed = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter
               || c == QChar(0xFDD0) || c == QChar(0xFDD1); // frame markers
    };
    bool lineFeeds = false;
    for (const StyleRun &run : runs) {
        const QString &text = run.text;
        for (qsizetype i = nextUnitOutside(text, 0, u'\n', 0x2028); i < text.size();
             i = nextUnitOutside(text, i + 1, u'\n', 0x2028)) { // none of them between
            if (transformed(text.at(i)))
                return std::nullopt;
            lineFeeds = lineFeeds || text.at(i) == u'\n';
        }
    }
    // Each style as the document gives it back, through the same format.
    const auto readBack = [&base](const StyleRun &run) { return styleOf(formatOf(run), base); };
    StyleCache<StyleRun, decltype(readBack)> styleFor(readBack);
    // Most notes come back as they are: every run has text, a style the
    // document gives back unchanged and another than the run before, no line
    // feed, and no paragraph break at its start after the first run (which
    // would take the style of the paragraph's end).
    const auto comesBack = [&] {
        for (qsizetype k = 0; k < runs.size(); ++k) {
            const StyleRun &run = runs[k];
            if (run.text.isEmpty() || !sameStyle(styleFor(run), run)
                || (k > 0 && (sameStyle(runs[k - 1], run) || run.text.front() == u'\r')))
                return false;
        }
        return true;
    };
    if (!lineFeeds && comesBack())
        return runs;
    StyledText out;
    if (runs.isEmpty())
        return out;
    out.reserve(runs.size() + runs.size() / 4); // paragraph breaks of their own style add a few
    // A paragraph break takes the style of its paragraph's last text, or
    // the paragraph's own when it has none: the first run's for the first
    // paragraph, the breaking run's for the others.
    StyleRun paragraphEnd = styleFor(runs.first());
    const auto add = [&](const StyleRun &style, QString text) {
        StyleRun run = style;
        run.text = std::move(text);
        appendRun(out, std::move(run));
    };
    for (const StyleRun &run : runs) {
        const StyleRun &style = styleFor(run);
        const QString &text = run.text;
        const qsizetype size = text.size();
        for (qsizetype from = 0;;) {
            const qsizetype i = nextBreak(text, from);
            if (i > from) {
                add(style, from == 0 && i == size ? text : text.mid(from, i - from));
                paragraphEnd = style;
            }
            if (i == size)
                break;
            add(paragraphEnd, QStringLiteral("\r"));
            paragraphEnd = style;
            from = afterBreak(text, i);
        }
    }
    return out;
}

QTextCharFormat charFormatOf(const StyleRun &run)
{
    return formatOf(run);
}

StyleRun styleRunOf(const QTextCharFormat &format, const QFont &base)
{
    return styleOf(format, base);
}

StyleRun shownStyleOf(const StyleRun &run, const QFont &base)
{
    // What styleOf() reads from what formatOf() sets.
    StyleRun shown;
    shown.bold = run.bold;
    shown.italic = run.italic;
    shown.underline = run.underline;
    shown.size = run.size > 0 ? run.size : base.pointSize() > 0 ? base.pointSize() : 12;
    shown.color = QColor::fromRgb(run.color).rgb();
    shown.font = run.font.isEmpty() ? base.family() : fontFamilyFor(run.font);
    return shown;
}

QString plainTextOf(const StyledText &runs)
{
    QString text;
    for (const StyleRun &run : runs)
        text += run.text;
    return text;
}

QString fontFamilyFor(const QString &name)
{
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).family();
    return name;
}

int characterPosition(const QString &text, int units)
{
    const qsizetype end = std::clamp<qsizetype>(units, 0, text.size());
    int characters = 0;
    for (qsizetype i = 0; i < end; ++i) {
        // The second half of a surrogate pair is no character of its own.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++characters;
    }
    return characters;
}

int utf16Position(const QString &text, int characters)
{
    qsizetype i = 0;
    for (int c = 0; c < characters && i < text.size(); ++c) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return int(i);
}

} // namespace store
