/*
 * Keeps a document's styled runs block by block and reads again only the blocks a change touched.
 * The constructor hooks contentsChange(), which clears or shifts the per-block entries so that
 * their count follows the document's. refresh() reads every cleared entry, and pieces() wraps the
 * entries into groups of kGroupSize shared pointers, reusing each group none of whose blocks
 * changed. characterPosition() uses the surrogate-pair counts kept per block to turn a document
 * position into a character count. A new soft-break object, a new soft-break revision or a block
 * count that disagrees drops every entry.
 */
#include "store/EditorRuns.h"

#include "store/EditorBlocks.h"
#include "store/EditorText.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace store {

namespace {

// The surrogate pairs among the first `units` units of `text`.
int pairsIn(const QString &text, qsizetype units)
{
    const qsizetype end = std::min(units, text.size());
    int pairs = 0;
    // A pair split at `end` is not counted: for "a" followed by a pair, `units` 2 looks only at
    // unit 1, a high surrogate, giving 0, while `units` 3 gives 1.
    for (qsizetype i = 1; i < end; ++i)
        if (text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            ++pairs;
    return pairs;
}

} // namespace

StyledText RunPieces::join() const
{
    // Only an upper bound for the reserve: appendRun() merges neighbours of one style, so the
    // joined runs may be fewer.
    qsizetype count = 0;
    for (const auto &group : m_groups)
        for (const auto &block : *group)
            count += block->size();
    StyledText runs;
    runs.reserve(count);
    for (const auto &group : m_groups)
        for (const auto &block : *group)
            for (const StyleRun &run : *block)
                appendRun(runs, run);
    return runs;
}

EditorRuns::EditorRuns(const QTextDocument &document)
    : m_document(document)
{
    // A document reports its changes only once it has a layout.
    document.documentLayout();
    m_connection = QObject::connect(&document, &QTextDocument::contentsChange, &document,
                                    [this](int position, int removed, int added) {
                                        contentsChange(position, removed, added);
                                    });
}

EditorRuns::~EditorRuns()
{
    // Without this the lambda, which holds `this`, could run after the object is gone while the
    // document lives on.
    QObject::disconnect(m_connection);
}

void EditorRuns::forgetAll()
{
    m_blocks.assign(size_t(m_document.blockCount()), Block{});
    m_groups.clear();
}

void EditorRuns::groupChanged(int block)
{
    const size_t group = size_t(block / kGroupSize);
    if (group < m_groups.size())
        m_groups[group].reset();
}

void EditorRuns::groupsMovedFrom(int block)
{
    m_groups.resize(std::min(m_groups.size(), size_t(block / kGroupSize)));
}

void EditorRuns::contentsChange(int position, int /*removed*/, int added)
{
    // The blocks from the one the change starts in to the one it ends in
    // take the place of as many blocks as there were before, less those the
    // change added.
    const int count = m_document.blockCount();
    const int before = int(m_blocks.size());
    const QTextBlock first = m_document.findBlock(position);
    if (!first.isValid()) {
        forgetAll();
        return;
    }
    const QTextBlock end = m_document.findBlock(position + added);
    const int from = first.blockNumber();
    const int changedNow = (end.isValid() ? end.blockNumber() : count - 1) - from + 1;
    // Example: a paste with two breaks into block 3 of 10 leaves 12 blocks; the change ends in
    // block 5, so 3 blocks now replace 3 - 2 = 1 block before.
    const int changedBefore = changedNow - (count - before);
    // Numbers that cannot fit the kept entries drop them all rather than shift the wrong ones.
    if (changedNow < 1 || changedBefore < 0 || from + changedBefore > before) {
        forgetAll();
        return;
    }
    const auto at = m_blocks.begin() + from;
    // The groups stay: refresh() resets each one holding a block it reads again.
    if (changedBefore == changedNow) {
        // Typing into a paragraph: its block is read again, no other moves.
        std::fill(at, at + changedNow, Block{});
        return;
    }
    // Erasing and inserting keeps one entry per block; every group from `from` on is dropped
    // because its blocks have moved.
    m_blocks.erase(at, at + changedBefore);
    m_blocks.insert(m_blocks.begin() + from, size_t(changedNow), Block{});
    groupsMovedFrom(from);
}

RunPieces EditorRuns::pieces()
{
    refresh();
    const size_t count = m_blocks.size();
    // Rounds up: 70 blocks make 3 groups, the last of 6; existing groups are kept and new ones
    // start empty.
    m_groups.resize((count + kGroupSize - 1) / kGroupSize);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g])
            continue;
        auto group = std::make_shared<RunPieces::Group>();
        const size_t end = std::min(count, (g + 1) * kGroupSize);
        group->reserve(end - g * kGroupSize);
        for (size_t i = g * kGroupSize; i < end; ++i)
            group->push_back(m_blocks[i].runs);
        m_groups[g] = std::move(group);
    }
    RunPieces out;
    out.m_groups = m_groups;
    return out;
}

int EditorRuns::characterPosition(int position)
{
    refresh();
    const QTextBlock block = m_document.findBlock(position);
    // With no block at `position` the pairs are not taken off.
    if (!block.isValid())
        return notePosition(m_document, position);
    int pairs = 0;
    const int number = block.blockNumber();
    // Costs one addition per earlier block.
    for (int i = 0; i < number; ++i)
        pairs += m_blocks[size_t(i)].pairs;
    pairs += pairsIn(block.text(), position - block.position());
    return notePosition(m_document, position) - pairs;
}

void EditorRuns::refresh()
{
    const SoftBreaks *soft = SoftBreaks::of(m_document);
    const quint64 softRevision = soft ? soft->revision() : 0;
    const int count = m_document.blockCount();
    if (soft != m_softBreaks || softRevision != m_softRevision || int(m_blocks.size()) != count) {
        forgetAll();
        m_softBreaks = soft;
        m_softRevision = softRevision;
    }
    const QFont base = m_document.defaultFont();
    FormatStyles styles(base);
    QTextBlock block;
    for (int i = 0; i < count; ++i) {
        Block &b = m_blocks[size_t(i)];
        // An empty continued piece is read again each time, so it follows the style of the block
        // before it.
        if (b.runs && !b.dependsOnPrevious)
            continue;
        if (!block.isValid() || block.blockNumber() != i)
            block = m_document.findBlockByNumber(i);
        const int position = block.position();
        // A piece of a paragraph goes on where the piece before it ended.
        const bool continued = soft && position > 0 && i > 0 && soft->contains(position - 1);
        // A continued piece starts in the style the previous piece ended in; any other starts in
        // its block's format.
        StyleRun last = continued ? m_blocks[size_t(i - 1)].last : styleRunOf(block.charFormat(), base);
        auto runs = std::make_shared<StyledText>();
        const bool any = appendFragmentRuns(block, styles, *runs, last);
        const QTextBlock next = block.next();
        // `last` keeps only the style, so neither the break run nor the stored entry carries
        // fragment text.
        last.text.clear();
        // No break after the last block, or where the block ends at a soft break.
        if (next.isValid() && !(soft && soft->contains(position + block.length() - 1))) {
            // The paragraph break takes the style of the paragraph's end.
            StyleRun paragraphBreak = last;
            paragraphBreak.text = QStringLiteral("\r");
            appendRun(*runs, std::move(paragraphBreak));
        }
        b.runs = std::move(runs);
        groupChanged(i); // every block read again was changed
        b.last = std::move(last);
        b.dependsOnPrevious = continued && !any;
        // Counting stops at the text's size, so the block's closing separator adds nothing.
        b.pairs = pairsIn(block.text(), block.length());
        block = next;
    }
}

} // namespace store
