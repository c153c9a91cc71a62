// The note list at the window's left: its rows as the list box shows them,
// their order (NoteSorting) and the note index file that keeps them
// (NoteIndexWriter), and how the list answers the user: the category
// colours and alarm marks, opening a note on click, renaming in place,
// dragged rows and dropped files.
#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class NoteIndexWriter;
class NoteListBox;
class NoteSorting;
class OpenNoteAccess;
class QObject;
class QPainter;
class QRect;
class QTextEdit;
namespace store {
struct SavedSettings;
class XMLPreferences;
}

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
    };

    // `settings` holds the keep-sorted mode; a click opens its note through
    // `openNote`, the editor taking the focus the list gives away. The index
    // writer's and the sorting's timers run on `context`.
    NoteListPane(NoteListBox &list, QTextEdit &editor, store::SavedSettings &settings, OpenNoteAccess &openNote,
                 Window window, QObject *context);
    ~NoteListPane();

    NoteSorting &sorting() { return *m_sorting; }
    NoteIndexWriter &indexWriter() { return *m_indexWriter; }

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

private:
    NoteListBox &m_list;
    QTextEdit &m_editor;
    store::SavedSettings &m_settings;
    OpenNoteAccess &m_openNote;
    Window m_window;
    std::unique_ptr<NoteIndexWriter> m_indexWriter;
    std::unique_ptr<NoteSorting> m_sorting;
    int m_rowClicked = 0;
};
