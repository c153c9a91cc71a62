// The main window's menus as editing sees them: the menu-enabling pass
// (Search Again, Undo, Redo, the keep-sorted marks, the favourite colour
// names, the style read-out re-armed), the window's one contextual menu, and
// the Insert menu's dates and times.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>

class QMenu;
class QPoint;
class doc;

class EditMenus
{
public:
    explicit EditMenus(doc &window);

    void enableMenuItems();

    // Fills `base` with the contextual menu's 21 entries and puts back the
    // editor's selection of its last mouse-down.
    void constructContextualMenu(QMenu *base);
    // Builds the contextual menu and shows it at `globalPos`; it returns at once.
    void popupContextualMenu(const QPoint &globalPos);
    // The contextual menu shown last (while it exists).
    QMenu *contextualMenu() const { return m_contextMenu; }

    // The Insert menu's texts of the present moment, by item name; empty for
    // a name that is no Insert item.
    static QString insertText(const QString &itemName);
    // Replaces the editor's selection with the text of that Insert item.
    bool insert(const QString &itemName);

private:
    doc &w;
    QPointer<QMenu> m_contextMenu;
};
