/*
 * Converts between the editor's cursor, counted in document positions, and the note's character
 * count. Both of() read the selection: the first through the note's text with soft breaks left
 * out, the second through the runs kept block by block. applyTo() maps start and length back
 * through the same text and hands the cursor to setCursor().
 */
#include "mainwindow/note/EditorSelection.h"

#include "store/EditorBlocks.h"
#include "store/EditorRuns.h"
#include "store/EditorText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace mainwindow::note {

EditorSelection EditorSelection::of(const QTextEdit &editor)
{
    const QTextCursor cursor = editor.textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    EditorSelection s;
    // The selection end is never before its start, so this means an empty selection at 0, which
    // the default start and length of 0 already hold.
    if (to == 0)
        return s; // the caret at the start: nothing to count
    // Counted in the note's text (soft breaks are none of it).
    const QTextDocument &document = *editor.document();
    const QString text = store::noteTextOf(document);
    s.start = store::characterPosition(text, store::notePosition(document, from));
    // An empty selection needs no second pass over the text.
    s.length = from == to ? 0 : store::characterPosition(text, store::notePosition(document, to)) - s.start;
    return s;
}

EditorSelection EditorSelection::of(const QTextEdit &editor, store::EditorRuns &runs)
{
    const QTextCursor cursor = editor.textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    EditorSelection s;
    // A start at 0 is 0 in both counts, so the runs are not asked.
    s.start = from == 0 ? 0 : runs.characterPosition(from);
    s.length = from == to ? 0 : runs.characterPosition(to) - s.start;
    return s;
}

void EditorSelection::applyTo(QTextEdit &editor) const
{
    const QTextDocument &document = *editor.document();
    const QString text = store::noteTextOf(document);
    // Negative values count as 0: start -3 with length 2 selects characters 0 to 2.
    const int from = store::documentPosition(document, store::utf16Position(text, std::max(start, 0)));
    const int to = store::documentPosition(
        document, store::utf16Position(text, std::max(start, 0) + std::max(length, 0)));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setCursor(editor, cursor);
}

void EditorSelection::setCursor(QTextEdit &editor, const QTextCursor &cursor)
{
    // With no page size the document lays nothing out; setting the size back
    // starts a lazy layout from the top.
    QTextDocument *document = editor.document();
    const QSizeF page = document->pageSize();
    document->setPageSize(QSizeF(0, 0));
    editor.setTextCursor(cursor);
    document->setPageSize(page);
    // A caret at 0 lies at the top, where the new layout begins, so it needs no scrolling.
    if (cursor.position() > 0)
        editor.ensureCursorVisible();
}

} // namespace mainwindow::note
