// What a part asks to open another note: the note life cycle (list/), which
// implements it, saves the open note first (when asked to) and loads the row's.
// Next Note and Previous Note ask for the note beside the open one, so that
// it is saved once and its row looked for after that save.
// Everything else about the open note (saving it, its loads and program
// edits, its undo) a part asks of OpenNote itself.
#pragma once

namespace mainwindow::note {

class OpenNoteAccess
{
public:
    // Opens the note of `row`, saving the open one first with `saveFirst`.
    virtual void LoadNote(int row, bool saveFirst) = 0;
    // Saves the open note, then opens the note `step` rows below it (above
    // it for a negative step), going round past either end. A note that
    // could not be saved stays open.
    virtual void openNoteBeside(int step) = 0;

protected:
    ~OpenNoteAccess() = default;
};

} // namespace mainwindow::note
