// What the parts of the main window ask of the open note: saving it, opening
// another, its undo snapshot. The window offers these; a part holds this
// narrow view of them, never the window itself.
#pragma once

namespace mainwindow::note {

class EditorUndo;
class OpenNote;

class OpenNoteAccess
{
public:
    // Saves the open note; false, after telling the user, when its text could
    // not be written (it then stays open).
    virtual bool closecurrentnote() = 0;
    // Opens the note of `row`, saving the open one first with `saveFirst`.
    virtual void LoadNote(int row, bool saveFirst) = 0;
    // True while a note is being put into the editor.
    virtual bool isLoading() const = 0;
    // Takes an undo snapshot of the editor now.
    virtual void mUndoBackup() = 0;
    virtual EditorUndo &editorUndo() = 0;
    // The open note itself, for marking the program's own edits of the
    // editor (OpenNote::programEdit).
    virtual OpenNote &openNote() = 0;

protected:
    ~OpenNoteAccess() = default;
};

} // namespace mainwindow::note
