// The note list at the window's left: its rows as the list box shows them,
// read from the note index file at start-up, their order (NoteSorting) and
// the file that keeps them (NoteIndexWriter), and how the list answers the
// user: the category colours and alarm marks, opening a note on click,
// renaming in place, dragged rows and dropped files. The open note's
// category shows in the Note Category menu's ticks and the swatch beside
// the style bar.
#pragma once

#include "platform/ControlEvents.h"
#include "store/NoteRow.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace mainwindow::note { class OpenNote; class OpenNoteAccess; }

class QObject;
class QPainter;
class QRect;
class QTextEdit;
namespace mainwindow::window {
class RectangleControl;
}
namespace platform {
class MenuItem;
struct MenuItems;
class WindowCommands;
}
namespace store {
struct SavedSettings;
class NoteNumbers;
class XMLPreferences;
}

namespace mainwindow::list {

class NoteIndexWriter;
class NoteListBox;
class NoteSorting;

class NoteListPane
{
public:
    // What the list asks of the window around it.
    struct Window
    {
        // The settings store, for the note index file.
        std::function<store::XMLPreferences &()> prefs;
        // Files dropped on the list, imported as new notes.
        std::function<void(const QStringList &)> importFiles;
        // Older versions' notes, converted when no note index is found.
        std::function<std::vector<store::NoteRow>()> convertOlderNotes;
        // The blank note a list without notes gets is opened in the default style.
        std::function<void()> openBlankNote;
    };

    // `settings` holds the keep-sorted mode; `note` is the open note, saved
    // before the list leaves it; a click opens its note through `openNote`,
    // the editor taking the focus the list gives away. The index
    // writer's and the sorting's timers run on `context`. The Note Category
    // menu's marks are `menu`'s; the sort, keep-sorted, Note Category, Next
    // Note and Previous Note items are bound in `commands`. The pane hears
    // the list and the swatch from here on.
    NoteListPane(NoteListBox &list, QTextEdit &editor, mainwindow::window::RectangleControl &categorySwatch,
                 store::SavedSettings &settings, mainwindow::note::OpenNote &note,
                 mainwindow::note::OpenNoteAccess &openNote, Window window, QObject *context,
                 const platform::MenuItems &menu, platform::WindowCommands &commands);
    ~NoteListPane();

    NoteSorting &sorting() { return *m_sorting; }
    NoteIndexWriter &indexWriter() { return *m_indexWriter; }

    // ---- the rows and the note index file ----
    // The rows of the note index file (or of the notes found without one),
    // the user told of what was repaired or found again.
    void load();

    // ---- moving between notes ----
    // Saves the open note and opens the next row's (the first after the
    // last), or the previous row's (the last before the first).
    void openNextNote();
    void openPreviousNote();
    // The name of the open note's row; empty when the list is empty.
    QString openNoteName() const;

    // ---- categories ----
    // Category `index` (0 for none) for the open note's row, the list then
    // re-sorted when kept sorted.
    void setOpenNoteCategory(int index);
    // The Note Category menu's tick and the swatch follow the open note's row.
    void showOpenNoteCategory();
    // The category names into the Note Category menu.
    void showCategoryNames();
    // The swatch's tip names the open note's category.
    void swatchEntered();
    void swatchLeft();

    // ---- the list's events ----
    // The file kinds the list takes when dropped.
    void open();
    // A row's background: its category's colour, and the red alarm mark
    // while its alarm is still to come.
    bool cellBackgroundPaint(QPainter &g, int row, const QRect &cell);
    // Opens the clicked row's note (saving the open one first).
    bool cellClick(int row);
    // Renames the clicked row's note in place.
    void doubleClick();
    void selectionChanged();
    // A dragged row ends the keep-sorted mode: the dragged order is the order now.
    bool rowDragged();
    // The list gives the keyboard focus to the editor unless a name is being edited.
    void gotFocus();
    void filesDropped(const QStringList &files);

    // ---- note numbers ----
    // The number for a new note: the lowest no row and no body file has.
    QString assignNewFileName();
    // While it lives, the notes an import makes take their numbers from one
    // listing of the note folder (the lowest free ones still); nested ones
    // share the outer one's.
    class NoteNumberBatch
    {
    public:
        explicit NoteNumberBatch(NoteListPane &list);
        ~NoteNumberBatch();
        NoteNumberBatch(const NoteNumberBatch &) = delete;
        NoteNumberBatch &operator=(const NoteNumberBatch &) = delete;

    private:
        NoteListPane &m_pane;
        bool m_own;
    };

private:
    platform::MenuItem *categoryItem(int index);
    void connectControls();
    void bindMenuItems(platform::WindowCommands &commands);

    NoteListBox &m_list;
    QTextEdit &m_editor;
    mainwindow::window::RectangleControl &m_swatch;
    store::SavedSettings &m_settings;
    mainwindow::note::OpenNote &m_note;
    mainwindow::note::OpenNoteAccess &m_openNote;
    Window m_window;
    std::unique_ptr<NoteIndexWriter> m_indexWriter;
    std::unique_ptr<NoteSorting> m_sorting;
    int m_rowClicked = 0;
    const platform::MenuItems &m_menu;
    std::unique_ptr<store::NoteNumbers> m_noteNumbers; // during a NoteNumberBatch
    platform::ControlEvents m_controlEvents; // the list's and the swatch's signals
};

} // namespace mainwindow::list
