/*
 * Keeps the main window's undo history in step with the editor. Typing arms the backup timer, and
 * its tick stores a snapshot of the open note with the editor's selection, then turns the timer
 * off. Undo and Redo first take any waiting snapshot, then step CurrentUndoLevel one level: level
 * 0 is the newest, Undo moves to a higher level and Redo to a lower one. The history shares the
 * window's level, caret and selection arrays, so showLevel restores the caret a level was saved
 * with.
 */
#include "mainwindow/EditorUndo.h"

#include "mainwindow/DocFonts.h"
#include "mainwindow/EditorSelection.h"
#include "mainwindow/OpenNote.h"
#include "mainwindow/doc.h"
#include "platform/Timer.h"

#include <QTextEdit>

EditorUndo::EditorUndo(doc &window)
    : w(window)
    , m_history(window.CurrentUndoLevel, window.UndoCursorPosition, window.UndoSelLength)
{
}

void EditorUndo::arm()
{
    w.mUndoBackupTimer->setMode(platform::Timer::Multiple);
}

void EditorUndo::timerAction()
{
    // Returning here leaves the timer on, so the snapshot is taken at a later tick once the
    // program's edit is over.
    if (w.openNote().programEditing())
        return;
    backup();
    w.mUndoBackupTimer->setMode(platform::Timer::Off);
}

bool EditorUndo::snapshotPending() const
{
    return w.mUndoBackupTimer->mode() != platform::Timer::Off && !w.openNote().programEditing();
}

void EditorUndo::takePendingSnapshot()
{
    if (snapshotPending())
        timerAction();
}

void EditorUndo::backup()
{
    const EditorSelection sel = EditorSelection::of(*w.Field1);
    m_history.backup(w.openNote().content(), sel.start, sel.length);
}

void EditorUndo::backupLoaded(const std::optional<editing::Snapshot> &loaded)
{
    // Without the loaded runs the snapshot is taken from the open note's content, as a typing
    // snapshot is.
    if (!loaded) {
        backup();
        return;
    }
    const EditorSelection sel = EditorSelection::of(*w.Field1);
    m_history.backup(*loaded, sel.start, sel.length);
}

void EditorUndo::clear()
{
    // A snapshot still waiting belongs to the history dropped here.
    w.mUndoBackupTimer->setMode(platform::Timer::Off);
    m_history.clear();
}

void EditorUndo::showLevel(int level)
{
    const OpenNote::ProgramEdit edit = w.openNote().programEdit();
    if (m_history.read(level, *w.Field1->document(), w.fonts().tags()) != editing::UndoHistory::Read::Loaded)
        return; // a damaged level leaves the editor's text and the level shown alone
    EditorSelection{w.UndoCursorPosition[size_t(level)], w.UndoSelLength[size_t(level)]}.applyTo(*w.Field1);
    w.CurrentUndoLevel = level;
}

void EditorUndo::undo()
{
    takePendingSnapshot();
    const OpenNote::ProgramEdit edit = w.openNote().programEdit();
    const int level = w.CurrentUndoLevel;
    // Example: at level 2, Undo shows level 3 only if that level exists; at level kUndoLevels - 1
    // it does nothing.
    if (level < editing::kUndoLevels - 1 && m_history.levelExists(level + 1))
        showLevel(level + 1);
}

void EditorUndo::redo()
{
    takePendingSnapshot();
    const OpenNote::ProgramEdit edit = w.openNote().programEdit();
    const int level = w.CurrentUndoLevel;
    // At level 0, the newest, there is nothing to redo and the editor is left as it is.
    if (level > 0 && m_history.levelExists(level - 1))
        showLevel(level - 1);
}

bool EditorUndo::undoEnabled() const
{
    if (!m_history.folderExists())
        return false;
    // The waiting snapshot makes the level shown level 1.
    if (snapshotPending() && m_history.levelExists(w.CurrentUndoLevel))
        return true;
    return m_history.undoAvailable();
}

bool EditorUndo::redoEnabled() const
{
    // The waiting snapshot drops the newer levels: nothing to redo then.
    return !snapshotPending() && m_history.redoAvailable();
}
