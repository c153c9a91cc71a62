// The main window's undo: snapshots of the editor into the undo history when
// typing pauses and after style commands, Undo and Redo putting a level back
// into the editor with its caret, and the Edit menu's Undo and Redo rules.
// A snapshot still waiting for the typing pause is taken before Undo or Redo
// looks at the history, so nothing typed is ever lost to an Undo.
#pragma once

#include "editing/UndoHistory.h"

#include <optional>

class doc;

class EditorUndo
{
public:
    explicit EditorUndo(doc &window);

    editing::UndoHistory &history() { return m_history; }

    // The user changed the editor's text: arms the snapshot timer.
    void arm();
    // The snapshot timer's tick: the snapshot, then the timer off; nothing
    // while the program edits the editor.
    void timerAction();
    // A snapshot of the typing is waiting for the timer.
    bool snapshotPending() const;
    // Takes the waiting snapshot now.
    void takePendingSnapshot();

    void backup();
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

    doc &w;
    editing::UndoHistory m_history;
};
