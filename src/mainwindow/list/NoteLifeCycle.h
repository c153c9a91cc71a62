// The note life cycle of the main window: opening a row's note into the
// editor (a click on the row opens it, a double click renames it in place),
// creating a blank note and deleting the open one. The open note and the
// store do the work; this moves notes between the list, the editor and the
// files.
#pragma once

#include "mainwindow/note/OpenNoteAccess.h"
#include "platform/ControlEvents.h"

#include <QString>

#include <functional>

namespace mainwindow::note { class OpenNote; }

namespace mainwindow::list { class NoteListBox; class NoteListPane; class NoteSorting; class OpenNoteCategory; }
namespace mainwindow::style { class StyleBar; }

namespace platform {
struct MenuItems;
class Timer;
class WindowCommands;
}
namespace store {
struct SavedSettings;
}

namespace mainwindow::list {

// What deleting asks of the floors above: the confirmation sheet about the
// note of that name, whose Delete button runs `deleteNote`.
class DeleteConfirmation
{
public:
    virtual void confirmDelete(const QString &noteName, std::function<void()> deleteNote) = 0;

protected:
    ~DeleteConfirmation() = default;
};

class NoteLifeCycle final : public mainwindow::note::OpenNoteAccess
{
public:
    static const QString kNoteNotTrashedMessage;

    struct Parts
    {
        DeleteConfirmation &confirmation;
        mainwindow::list::NoteListBox &list; // its clicks on a row are heard here
        mainwindow::list::NoteListPane &notes;
        mainwindow::list::NoteSorting &sorting;
        mainwindow::list::OpenNoteCategory &category;
        mainwindow::style::StyleBar &styleBar;
        platform::Timer &styleCheckTimer; // the style read-out, armed once a note is open
        store::SavedSettings &settings;   // the confirmation
        mainwindow::note::OpenNote &openNote;
        // New Note, Delete, Next Note and Previous Note.
        const platform::MenuItems &menu;
        platform::WindowCommands &commands;
    };
    explicit NoteLifeCycle(const Parts &parts);

    // Opens the note of `row`. With `saveFirst` the open note is saved first;
    // when that fails the open note stays open and nothing else happens.
    void LoadNote(int row, bool saveFirst) override;
    // Next Note and Previous Note: saves the open note, then opens the note
    // `step` rows below it (above it for a negative step), going round past
    // either end. Saved once, before its row is looked for; a note that could
    // not be saved stays open.
    void openNoteBeside(int step);
    // A new untitled note, opened in the default style.
    void createBlankNote();
    // The row of a new note named `name`, after the open note is saved:
    // placed by the keep-sorted mode, with a new note number, today's date
    // and no alarm; the note is not opened. -1, and no row added, when the
    // open note's text could not be saved (it stays open).
    int addNoteRow(const QString &name);
    // The open note's body file into the Trash and its row out of the list;
    // the first note is opened then.
    void deleteOpenNote();
    // Deletes the open note, through the confirmation sheet when the settings
    // say so; the sheet's Delete button does the deleting later.
    void askToDeleteOpenNote();

    // ---- the list's clicks ----
    // Opens the clicked row's note (saving the open one first).
    void cellClick(int row);
    // Renames the clicked row's note in place.
    void doubleClick();

private:
    // Opens the note of `row` (row 0 when there is none such); `left`: the
    // open note was just saved because the user leaves it.
    void openRow(int row, bool left);

    Parts m_p;
    // The row last clicked, renamed by a double click.
    int m_rowClicked = 0;
    platform::ControlEvents m_controlEvents; // the list's clicks
};

} // namespace mainwindow::list
