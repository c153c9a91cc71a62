// The note list at the window's left: its rows as the list box shows them,
// read from the note index file at start-up, their order (NoteSorting) and
// the file that keeps them (NoteIndexWriter), and how the list answers the
// user: the category colours and alarm marks, dragged rows and dropped files.
// Clicks on a row (opening its note, renaming it in place) are the note life
// cycle's; the open note's category is shown by OpenNoteCategory.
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
namespace mainwindow::style { class StyleBar; }

class QObject;
class QPainter;
class QRect;
class QTextEdit;
namespace mainwindow::controls {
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
class OpenNoteCategory;

// Older versions' notes, converted by start-up when no note index is found.
class OlderNotesSource
{
public:
    virtual std::vector<store::NoteRow> convertOlderNotes() = 0;

protected:
    ~OlderNotesSource() = default;
};

class NoteListPane
{
public:
    // `settings` holds the keep-sorted mode; `note` is the open note, saved
    // before the list leaves it; the blank note a list without notes gets is
    // opened in `styleBar`'s default style. The index writer's and the
    // sorting's timers run on `context`. The Note Category menu's names are
    // `menu`'s, its tick and the swatch shown by `category`; the sort,
    // keep-sorted and Note Category items are bound in `commands`. The pane hears the list and the swatch from here on.
    NoteListPane(NoteListBox &list, QTextEdit &editor, mainwindow::controls::RectangleControl &categorySwatch,
                 OpenNoteCategory &category, store::SavedSettings &settings, mainwindow::note::OpenNote &note,
                 mainwindow::style::StyleBar &styleBar, QObject *context, const platform::MenuItems &menu,
                 platform::WindowCommands &commands);
    ~NoteListPane();

    // The settings store, its messages shown as message boxes unless the
    // note index is being written again after a failure.
    store::XMLPreferences &prefs() { return *m_prefs; }

    NoteSorting &sorting() { return *m_sorting; }
    NoteIndexWriter &indexWriter() { return *m_indexWriter; }

    // ---- the rows and the note index file ----
    // The rows of the note index file (or of the notes found without one,
    // or of `older`'s conversion), the user told of what was repaired or
    // found again. A list left without notes gets a blank one in the
    // favourite style, opened by whoever opens the first note.
    void load(OlderNotesSource &older);

    // ---- the open note's row ----
    // The name of the open note's row; empty when the list is empty.
    QString openNoteName() const;

    // ---- categories ----
    // Category `index` (0 for none) for the open note's row, the list then
    // re-sorted when kept sorted.
    void setOpenNoteCategory(int index);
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
    // A dragged row ends the keep-sorted mode: the dragged order is the order now.
    bool rowDragged();
    // The list gives the keyboard focus to the editor unless a name is being edited.
    void gotFocus();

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
    void connectControls();
    void bindMenuItems(platform::WindowCommands &commands);

    NoteListBox &m_list;
    QTextEdit &m_editor;
    mainwindow::controls::RectangleControl &m_swatch;
    OpenNoteCategory &m_category;
    store::SavedSettings &m_settings;
    mainwindow::note::OpenNote &m_note;
    mainwindow::style::StyleBar &m_styleBar;
    std::unique_ptr<store::XMLPreferences> m_prefs;
    std::unique_ptr<NoteIndexWriter> m_indexWriter;
    std::unique_ptr<NoteSorting> m_sorting;
    const platform::MenuItems &m_menu;
    std::unique_ptr<store::NoteNumbers> m_noteNumbers; // during a NoteNumberBatch
    platform::ControlEvents m_controlEvents; // the list's and the swatch's signals
};

} // namespace mainwindow::list
