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

// The runs of a document at one moment, one piece per block.
class RunPieces
{
public:
    // The runs styledTextOf() gives for the document at that moment.
    StyledText join() const;

private:
    friend class EditorRuns;
    std::vector<std::shared_ptr<const StyledText>> m_blocks;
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

    const QTextDocument &m_document;
    QMetaObject::Connection m_connection;
    std::vector<Block> m_blocks;
    const void *m_softBreaks = nullptr;
    quint64 m_softRevision = 0;
};

} // namespace store
