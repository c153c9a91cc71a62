#include "store/EditorPaste.h"

#include "store/EditorBlocks.h"
#include "store/EditorText.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace store {

namespace {

// What the editor makes a paragraph break of ("\r" itself, and "\r\n" one
// break), or leaves out of the note (object markers).
bool changesInNote(char16_t c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1
           || c == QChar::ObjectReplacementCharacter;
}

// The text as the note keeps it: every paragraph break "\r", no object
// marker.
QString noteForm(const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && !changesInNote(p[i]))
        ++i;
    if (i == size)
        return text;
    QString out;
    out.reserve(size);
    out.append(text.constData(), i);
    for (; i < size; ++i) {
        const char16_t c = p[i];
        if (c == QChar::ObjectReplacementCharacter || (c == u'\n' && i > 0 && p[i - 1] == u'\r'))
            continue;
        out.append(changesInNote(c) ? QChar(u'\r') : QChar(c));
    }
    return out;
}

// The runs, text and paragraphs of styled pieces laid one after another,
// runs of one style in a row merged as the note merges them.
class SizeCount
{
public:
    // `style` is not copied: it outlives the count.
    void add(const StyleRun &style, QStringView text)
    {
        if (text.isEmpty())
            return;
        if (!m_last || !sameStyle(*m_last, style))
            ++m_size.runs;
        m_last = &style;
        m_size.length += text.size();
        m_size.paragraphs += text.count(u'\r');
    }
    // The text of `runs` from position `from` to `to` of their joined text.
    void addRange(const StyledText &runs, qsizetype from, qsizetype to)
    {
        qsizetype start = 0;
        for (const StyleRun &run : runs) {
            const qsizetype end = start + run.text.size();
            if (end > from && start < to) {
                const qsizetype a = std::max(from, start) - start;
                const qsizetype b = std::min(to, end) - start;
                add(run, QStringView(run.text).mid(a, b - a));
            }
            if (end >= to)
                break;
            start = end;
        }
    }
    const NoteSize &size() const { return m_size; }

private:
    const StyleRun *m_last = nullptr;
    NoteSize m_size;
};

// The style of the character at `position` of the runs' joined text.
StyleRun styleAt(const StyledText &runs, qsizetype position)
{
    qsizetype start = 0;
    for (const StyleRun &run : runs) {
        start += run.text.size();
        if (position < start) {
            StyleRun style = run;
            style.text.clear();
            return style;
        }
    }
    return {};
}

} // namespace

PastePlan planPaste(const QTextDocument &document, int from, int to, const StyledText &pasted)
{
    const QFont base = document.defaultFont();
    const SoftBreaks *soft = SoftBreaks::of(document);
    const auto readBack = [&base](const StyleRun &run) { return shownStyleOf(run, base); };

    // The selection in the note's text (object markers are no characters of it).
    const StyledText note = styledTextOf(document);
    qsizetype noteLength = 0;
    for (const StyleRun &run : note)
        noteLength += run.text.size();
    qsizetype a = notePosition(document, from);
    qsizetype b = notePosition(document, to);
    if (noteLength != notePosition(document, document.characterCount() - 1)) {
        const QString raw = document.toRawText();
        a -= QStringView(raw).left(from).count(QChar::ObjectReplacementCharacter);
        b -= QStringView(raw).left(to).count(QChar::ObjectReplacementCharacter);
    }
    a = std::clamp<qsizetype>(a, 0, noteLength);
    b = std::clamp<qsizetype>(b, a, noteLength);

    // A paragraph break put at `from` is read back in the style of the
    // character before it, or at a paragraph's start in the paragraph's own
    // (the format of the break before it); a break after that one in the
    // style it was put in with.
    const QTextBlock block = document.findBlock(from);
    const bool paragraphStart = from == block.position() && !(from > 0 && soft && soft->contains(from - 1));
    StyleRun before = paragraphStart || a == 0 ? styleRunOf(block.charFormat(), base) : styleAt(note, a - 1);
    const StyleRun beforeAgain = readBack(before);

    PastePlan plan;
    const auto add = [&plan](const StyleRun &style, QString text) {
        StyleRun run = style;
        run.text = std::move(text);
        appendRun(plan.runs, std::move(run));
    };
    StyleRun next = before; // the style the next paragraph break takes
    bool nextIsBefore = true;
    for (const StyleRun &run : pasted) {
        const QString text = noteForm(run.text);
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead) == u'\r')
            ++lead;
        if (lead > 0) {
            add(next, QStringLiteral("\r"));
            if (std::exchange(nextIsBefore, false))
                next = beforeAgain;
            if (lead > 1)
                add(next, QString(lead - 1, u'\r'));
        }
        if (lead < text.size()) {
            // After the run's first text its breaks take its style.
            const StyleRun style = readBack(run);
            add(style, lead > 0 ? text.mid(lead) : text);
            next = style;
            nextIsBefore = false;
        }
    }

    SizeCount count;
    count.addRange(note, 0, a);
    for (const StyleRun &run : plan.runs)
        count.add(run, run.text);
    // The note's paragraph break right after the paste (not a line
    // separator, whose style is its own) is read back in the style of the
    // paste's end.
    qsizetype rest = b;
    StyleRun breakAfter;
    const QTextBlock last = document.findBlock(to);
    if (b < noteLength && to == last.position() + last.length() - 1 && last.next().isValid()
        && !(soft && soft->contains(to))) {
        breakAfter = plan.runs.isEmpty() ? before : readBack(plan.runs.constLast());
        count.add(breakAfter, u"\r");
        ++rest;
    }
    count.addRange(note, rest, noteLength);
    plan.after = count.size();
    plan.exceeded = limitExceeded(plan.after);
    return plan;
}

} // namespace store
