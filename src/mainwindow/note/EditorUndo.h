// The main window's undo: snapshots of the editor into the undo history when
// typing pauses and after style commands, Undo and Redo putting a level back
// into the editor with its caret, and the Edit menu's Undo and Redo rules.
// A snapshot still waiting for the typing pause is taken before Undo or Redo
// looks at the history, so nothing typed is ever lost to an Undo.
#pragma once

#include "editing/UndoHistory.h"

#include <array>
#include <optional>

namespace mainwindow::fonts { class DocFonts; }
class QTextEdit;
namespace platform {
class Timer;
}

namespace mainwindow::note {

class OpenNote;
struct EditorSelection;

class EditorUndo
{
public:
    // `note` tells the program's edits. The snapshot timer is made here, on
    // the editor.
    EditorUndo(QTextEdit &editor, OpenNote &note, const mainwindow::fonts::DocFonts &fonts);
    EditorUndo(const EditorUndo &) = delete;
    EditorUndo &operator=(const EditorUndo &) = delete;

    // The level shown (0 the newest) and each level's caret and selection.
    int currentLevel() const { return m_level; }
    void setCurrentLevel(int level) { m_level = level; }

    editing::UndoHistory &history() { return m_history; }
    // Takes the typing's snapshot 450 ms after the user's last change, then
    // goes off.
    platform::Timer &timer() { return m_timer; }

    // The user changed the editor's text: arms the snapshot timer.
    void arm();
    // The snapshot timer's tick: the snapshot, then the timer off; nothing
    // while the program edits the editor.
    void timerAction();
    // A snapshot of the typing is waiting for the timer.
    bool snapshotPending() const;
    // Takes the waiting snapshot now.
    void takePendingSnapshot();

    // When a cleaner of the temporary folder removed the undo folder, the
    // levels are lost: the history begins again from the editor's text as
    // it is, so that Undo goes back to it after the next change. Nothing
    // while a snapshot waits (it begins the levels again itself) or the
    // program edits the editor.
    void keepHistory();

    // A snapshot of the editor's text and selection, read through the note.
    void backup();
    // A snapshot of `content` and `selection`, read by the note itself.
    void backup(editing::SharedContent content, const EditorSelection &selection);
    // The snapshot of a note just loaded, from its runs when they are at hand.
    void backupLoaded(const std::optional<editing::Snapshot> &loaded);
    void clear();
    void undo();
    void redo();
    // The Edit menu's states, counting a waiting snapshot as taken.
    bool undoEnabled() const;
    bool redoEnabled() const;

private:
    void showLevel(int level);

    QTextEdit &m_editor;
    platform::Timer &m_timer;
    OpenNote &m_note;
    const mainwindow::fonts::DocFonts &m_fonts;
    int m_level = 0;
    std::array<int, editing::kUndoLevels> m_cursor{};
    std::array<int, editing::kUndoLevels> m_length{};
    editing::UndoHistory m_history;
};

} // namespace mainwindow::note
