// Finding a text in the open note or across all notes, and the search box
// around it. The search across notes reads the other notes' body files
// instead of opening each one: only the note that holds the hit (or, after a
// miss, the last row's note) is opened, so the end state is that of visiting
// every note in turn while no other note's file is written. A note whose file
// cannot be read is passed over.
#pragma once

#include "platform/ControlEvents.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace mainwindow::note { class OpenNote; class OpenNoteAccess; }

namespace mainwindow::list { class NoteListBox; }
class QEvent;
class QLineEdit;
class QTextEdit;
namespace mainwindow::controls {
class PopupArrow;
}
namespace store {
struct SavedSettings;
}
namespace platform {
struct MenuItems;
class WindowCommands;
}

namespace mainwindow::search {

class NoteSearch
{
public:
    // The controls the search works with, made with the window's others.
    struct Controls
    {
        QLineEdit &box;
        mainwindow::controls::PopupArrow &scope;
        QTextEdit &editor;
        mainwindow::list::NoteListBox &list;
        // The open note: its number, and saved before a search leaves it.
        mainwindow::note::OpenNote &openNote;
    };

    // `settings` holds the scope (this note or all notes); a hit in another
    // note is opened through `opener`. `menu` gives the scope menu and its
    // two items; Find, Find Again and the two scope items are bound in
    // `commands`. The search hears the search box's focus and keys and the
    // scope arrow's press from now on.
    NoteSearch(const Controls &controls, store::SavedSettings &settings, mainwindow::note::OpenNoteAccess &opener,
               const platform::MenuItems &menu, platform::WindowCommands &commands);

    // Where the last search stands: the text to find, the 1-based position
    // after the last hit (0 for none), the text of the last hit and the row
    // it was found in.
    QString texttosearchfor;
    int thelastresult = 0;
    QString thelasttextsearchedfor;
    int thelastnotesearchedin = 0;

    // True once a search has found something (Search Again then has a text).
    bool hasSearched() const { return !thelasttextsearchedfor.isEmpty(); }
    // The scope of the search box: all notes, or the open note only.
    void setSearchInAllNotes(bool all);

    // The search of the search box: continues after the last hit when the
    // text is that of the last hit (case ignored), else starts afresh.
    // True when a hit was found and selected; reports nothing itself but
    // that the open note could not be saved to leave it.
    bool findtheitem();
    // Search Again: continues from the stored position (and row), beeping
    // and telling the user when nothing more is found.
    void findAgain();
    // Return or Enter in the search box.
    void searchFromBox();

    // The search box: the grey "Search..." placeholder while it has no
    // focus, the scope arrow enabled while it has.
    void boxGotFocus();
    void boxLostFocus();
    bool boxKeyDown(const QString &key);
    void focusBox();
    // The scope arrow's menu, its marks following the setting.
    bool showScopeMenu();

    // The 1-based position of `what` (case ignored) from `start` in the text
    // of note `number`'s body file as the editor shows it once loaded, 0 when
    // it is not there; nothing when the file is missing, unreadable or damaged.
    static std::optional<int> findInBodyFile(const QString &number, const QString &what, int start);

private:
    // The same, with the note folder as store::noteFolder() gave it.
    static std::optional<int> findInBodyFile(const QString &folder, const QString &number, const QString &what,
                                             int start);
    // Searches the rows from `firstRow` on, the first from `start`. False
    // when nothing was found, or when a hit lies in another note and the
    // open note could not be saved to leave it (m_openNoteNotLeft).
    bool searchAllNotes(int firstRow, int start);
    // Selects the hit at 1-based position `p` in the editor.
    void selectHit(int p);
    QString editorText() const;
    int openRow() const; // -1 when no row holds the open note
    void notFound();
    // The search box's focus and keys, and presses on the scope arrow.
    bool boxEvent(QObject *control, QEvent *event);

    store::SavedSettings &m_settings;
    const platform::MenuItems &m_menu;
    mainwindow::note::OpenNoteAccess &m_opener;
    Controls m_c;
    // The last search found its text in another note but could not leave
    // the open one: the user heard why, and is not told "not found" too.
    bool m_openNoteNotLeft = false;
    // A mouse press has given the box its focus and is still on its way to
    // the control under the mouse.
    bool m_pressFocusedBox = false;
    platform::ControlEvents m_controlEvents{
        [this](QObject *control, QEvent *event) { return boxEvent(control, event); }};
};

} // namespace mainwindow::search
