// The main window's undo levels: the snapshots the open note hands over (when
// typing pauses and after style commands) written into the undo history, a
// level put back into the editor with its caret, and the Edit menu's Undo and
// Redo rules. The open note owns the snapshot timer and takes a waiting
// snapshot before Undo or Redo looks at the history, so nothing typed is ever
// lost to an Undo; nothing here reads the note.
#pragma once

#include "editing/UndoHistory.h"

#include <array>

namespace mainwindow::fonts { class DocFonts; }
class QTextEdit;

namespace mainwindow::note {

struct EditorSelection;

class EditorUndo
{
public:
    EditorUndo(QTextEdit &editor, const mainwindow::fonts::DocFonts &fonts);
    EditorUndo(const EditorUndo &) = delete;
    EditorUndo &operator=(const EditorUndo &) = delete;

    // The level shown (0 the newest) and each level's caret and selection.
    int currentLevel() const { return m_level; }
    void setCurrentLevel(int level) { m_level = level; }

    editing::UndoHistory &history() { return m_history; }

    // The levels begin again from `content` and `selection`, the editor's
    // text as it is (after a cleaner of the temporary folder removed the
    // undo folder).
    void restart(editing::SharedContent content, const EditorSelection &selection);
    // A snapshot of `content` and `selection`, read by the note itself.
    void backup(editing::SharedContent content, const EditorSelection &selection);
    // The snapshot of a note just loaded, from its runs, with the editor's
    // selection.
    void backupLoaded(const editing::Snapshot &loaded);
    void clear();
    // The level before or after the one shown into the editor, when there
    // is one that the history wrote whole; Undo also only while the level
    // shown is one (never while the newest text could not be kept). The
    // caller marks the editor's change as the program's own.
    void showOlderLevel();
    void showNewerLevel();
    // The Edit menu's states, counting a waiting snapshot (`snapshotPending`)
    // as taken; told at once, the level writes under way counted as done.
    bool undoEnabled(bool snapshotPending) const;
    bool redoEnabled(bool snapshotPending) const;

private:
    void showLevel(int level);

    QTextEdit &m_editor;
    const mainwindow::fonts::DocFonts &m_fonts;
    int m_level = 0;
    std::array<int, editing::kUndoLevels> m_cursor{};
    std::array<int, editing::kUndoLevels> m_length{};
    editing::UndoHistory m_history;
};

} // namespace mainwindow::note
