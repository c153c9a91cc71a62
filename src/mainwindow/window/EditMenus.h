// The main window's menus as editing sees them: the window's one contextual
// menu, and the Insert menu's dates and times.
#pragma once

#include "mainwindow/note/EditorSelection.h"
#include "platform/ControlEvents.h"

#include <QMenu>
#include <QPointer>
#include <QString>

class QMenu;
class QPoint;
class QTextEdit;
class QWidget;
namespace platform {
class MenuItem;
struct MenuItems;
class WindowCommands;
}

namespace mainwindow::window {

class EditMenus
{
public:
    // `window` is the window the contextual menu belongs to; `menu` holds
    // the items it shows, and the Insert items bound in `commands`. A press
    // in the editor is heard from now on.
    EditMenus(QWidget &window, QTextEdit &editor, const platform::MenuItems &menu,
              platform::WindowCommands &commands);

    // The editor's selection at its last mouse-down, which the contextual
    // menu puts back (the press that opens it may have moved the caret).
    void editorPressed();
    mainwindow::note::EditorSelection &mouseDownSelection() { return m_mouseDown; }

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
    // Replaces the editor's selection with the text of that Insert item,
    // unless the editor takes no typing (then nothing changes); false for an
    // item that is no Insert item.
    bool insert(const platform::MenuItem *item);

private:
    void bindMenuItems(platform::WindowCommands &commands);

    QWidget &m_window;
    QTextEdit &m_editor;
    const platform::MenuItems &m_menu;
    mainwindow::note::EditorSelection m_mouseDown;
    QPointer<QMenu> m_contextMenu;
    platform::ControlEvents m_controlEvents; // the editor's presses
};

} // namespace mainwindow::window
