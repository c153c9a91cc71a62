// What a part asks to open another note: the note life cycle (list/), which
// implements it, saves the open note first (when asked to) and loads the row's.
// Everything else about the open note (saving it, its loads and program
// edits, its undo) a part asks of OpenNote itself.
#pragma once

namespace mainwindow::note {

class OpenNoteAccess
{
public:
    // Opens the note of `row`, saving the open one first with `saveFirst`.
    virtual void LoadNote(int row, bool saveFirst) = 0;

protected:
    ~OpenNoteAccess() = default;
};

} // namespace mainwindow::note
