#include "mainwindow/note/EditorUndo.h"

#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/EditorSelection.h"

#include <QTextDocument>
#include <QTextEdit>

using mainwindow::fonts::DocFonts;

namespace mainwindow::note {

EditorUndo::EditorUndo(QTextEdit &editor, const DocFonts &fonts)
    : m_editor(editor)
    , m_fonts(fonts)
    , m_history(m_level, m_cursor, m_length)
{
}

void EditorUndo::restart(editing::SharedContent content, const EditorSelection &selection)
{
    m_history.restart(std::move(content), selection.start, selection.length);
}

void EditorUndo::backup(editing::SharedContent content, const EditorSelection &selection)
{
    m_history.backup(std::move(content), selection.start, selection.length);
}

void EditorUndo::backupLoaded(const editing::Snapshot &loaded)
{
    const EditorSelection sel = EditorSelection::of(m_editor);
    m_history.backup(loaded, sel.start, sel.length);
}

void EditorUndo::clear()
{
    m_history.clear();
}

void EditorUndo::showLevel(int level)
{
    // No level there, or a damaged one, leaves the editor's text and the level shown alone.
    if (m_history.read(level, *m_editor.document(), m_fonts.tags()) != editing::UndoHistory::Read::Loaded)
        return;
    EditorSelection{m_cursor[size_t(level)], m_length[size_t(level)]}.applyTo(m_editor);
    m_level = level;
}

void EditorUndo::showOlderLevel()
{
    const int level = m_level;
    // The text shown is left only when a level holds it to come back to by
    // Redo: while its level could not be written whole (the newest one,
    // after a failed write), Undo would leave it nowhere, so it does nothing.
    if (level < editing::kUndoLevels - 1 && m_history.levelExists(level + 1) && m_history.levelKept(level))
        showLevel(level + 1);
}

void EditorUndo::showNewerLevel()
{
    const int level = m_level;
    if (level > 0 && m_history.levelExists(level - 1))
        showLevel(level - 1);
}

bool EditorUndo::undoEnabled(bool snapshotPending) const
{
    // The waiting snapshot makes the level shown level 1.
    if (snapshotPending && m_history.folderWillExist() && m_history.levelWillExist(m_level))
        return true;
    return m_history.undoAvailable();
}

bool EditorUndo::redoEnabled(bool snapshotPending) const
{
    // The waiting snapshot drops the newer levels: nothing to redo then.
    return !snapshotPending && m_history.redoAvailable();
}

} // namespace mainwindow::note
