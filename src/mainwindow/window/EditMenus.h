// The main window's menus as editing sees them: the menu-enabling pass
// (Search Again, Undo, Redo, the keep-sorted marks, the favourite colour
// names, the style read-out re-armed), the window's one contextual menu, and
// the Insert menu's dates and times.
#pragma once

#include "mainwindow/note/EditorSelection.h"
#include "platform/ControlEvents.h"

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>

namespace mainwindow::note { class OpenNote; }

namespace mainwindow::search { class NoteSearch; }
class QMenu;
class QPoint;
class QTextEdit;
class QWidget;
namespace mainwindow::style { class StyleBar; }
namespace platform {
class MenuItem;
struct MenuItems;
class Timer;
class WindowCommands;
}
namespace store {
struct SavedSettings;
}

namespace mainwindow::window {

class EditMenus
{
public:
    // What the menus read and set.
    struct Parts
    {
        QWidget *window = nullptr;   // the window the contextual menu belongs to
        QTextEdit *editor = nullptr;
        platform::Timer *styleCheckTimer = nullptr; // the style read-out, re-armed by the pass
        const mainwindow::search::NoteSearch *search = nullptr;
        mainwindow::style::StyleBar *styleBar = nullptr;
        mainwindow::note::OpenNote *openNote = nullptr; // Undo and Redo
        const store::SavedSettings *settings = nullptr; // the keep-sorted mode
        const platform::MenuItems *menu = nullptr; // the items the pass sets and the contextual menu shows
        platform::WindowCommands *commands = nullptr; // where Undo, Redo and the Insert menu are bound
    };

    // Made before the window's controls; the parts come once they are made,
    // and a press in the editor is heard from then on.
    EditMenus() = default;
    void setParts(const Parts &parts);

    // The editor's selection at its last mouse-down, which the contextual
    // menu puts back (the press that opens it may have moved the caret).
    void editorPressed();
    mainwindow::note::EditorSelection &mouseDownSelection() { return m_mouseDown; }

    void enableMenuItems();

    // Fills `base` with the contextual menu's 21 entries and puts back the
    // editor's selection of its last mouse-down.
    void constructContextualMenu(QMenu *base);
    // Builds the contextual menu and shows it at `globalPos`; it returns at once.
    void popupContextualMenu(const QPoint &globalPos);
    // The contextual menu shown last (while it exists).
    QMenu *contextualMenu() const { return m_contextMenu; }

    // The Insert menu's texts of the present moment, by item; empty for an
    // item that is no Insert item.
    QString insertText(const platform::MenuItem *item) const;
    // Replaces the editor's selection with the text of that Insert item;
    // false for an item that is no Insert item.
    bool insert(const platform::MenuItem *item);

private:
    void bindMenuItems(platform::WindowCommands &commands);

    Parts m_p;
    mainwindow::note::EditorSelection m_mouseDown;
    QPointer<QMenu> m_contextMenu;
    platform::ControlEvents m_controlEvents; // the editor's presses
};

} // namespace mainwindow::window
