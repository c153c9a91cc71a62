// A document's styled text, kept block by block as the document changes, so
// that the runs of a large note after a keystroke cost the reading of the
// block typed into, not of the whole text. The pieces are shared, never
// changed once made: they may be joined on another thread while the document
// goes on changing. GUI library (QTextDocument).
#pragma once

#include "store/StyleRun.h"

#include <QMetaObject>

#include <memory>
#include <vector>

class QTextDocument;

namespace store {

// The runs of a document at one moment, one piece per block. The pieces
// come in groups of consecutive blocks, shared with the document's later
// moments until a block of the group changes: taking a moment costs a
// pointer per group, not per block.
class RunPieces
{
public:
    // The runs styledTextOf() gives for the document at that moment.
    StyledText join() const;

private:
    friend class EditorRuns;
    using Group = std::vector<std::shared_ptr<const StyledText>>;
    std::vector<std::shared_ptr<const Group>> m_groups;
};

class EditorRuns
{
public:
    explicit EditorRuns(const QTextDocument &document);
    ~EditorRuns();
    EditorRuns(const EditorRuns &) = delete;
    EditorRuns &operator=(const EditorRuns &) = delete;

    const QTextDocument &document() const { return m_document; }
    // The document's runs now; only the blocks changed since the last call
    // are read again.
    RunPieces pieces();
    // The position in the note's text, counted in characters (a surrogate
    // pair is one; soft breaks are none), of the document position
    // `position`: what characterPosition() of the note's text gives, without
    // making that text.
    int characterPosition(int position);

private:
    struct Block
    {
        std::shared_ptr<const StyledText> runs; // none: to be read again
        StyleRun last;                          // the style a soft-broken next piece goes on in
        bool dependsOnPrevious = false;         // an empty piece takes its style from the one before
        int pairs = 0;                          // surrogate pairs in its text
    };
    // Reads again the blocks changed since the last look.
    void refresh();
    void contentsChange(int position, int removed, int added);
    void forgetAll();
    // The group holding block `block` is made again at the next moment taken.
    void groupChanged(int block);
    // Blocks came or went at block `block`: its group and every later one
    // are made again.
    void groupsMovedFrom(int block);

    const QTextDocument &m_document;
    QMetaObject::Connection m_connection;
    std::vector<Block> m_blocks;
    // The blocks in groups of kGroupSize, as the last moment taken had them;
    // none for a group made again at the next.
    static constexpr int kGroupSize = 32;
    std::vector<std::shared_ptr<const RunPieces::Group>> m_groups;
    const void *m_softBreaks = nullptr;
    quint64 m_softRevision = 0;
};

} // namespace store
