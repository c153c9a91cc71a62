// The main window's editing: the editor's events and the timers they drive,
// undo and redo, the style bar and Style menu, the Insert menu, the menu
// enabling and the contextual menu. The work is done by EditorUndo,
// StyleBar and EditMenus; these are the window's handlers that call them.
#include "mainwindow/window/doc.h"

#include "mainwindow/style/DocFonts.h"
#include "mainwindow/window/EditMenus.h"
#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/WindowControls.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTextEdit>

using mainwindow::note::EditorSelection;

using mainwindow::style::StyleBar;

// ---- editor events and timers ----

bool doc::Field1_MouseDown(int, int)
{
    const EditorSelection sel = EditorSelection::of(*Field1);
    pMouseDownSelStart = sel.start;
    pMouseDownSelLength = sel.length;
    return false; // the editor takes the click as usual
}

void doc::Field1_TextChange()
{
    m_openNote->editorChanged();
}

void doc::Field1_SelChange()
{
    tStyleCheckTimer->setMode(platform::Timer::Single);
}

// ---- undo ----

void doc::mWriteStyledTextToUndoDatabase(int level)
{
    editorUndo().history().write(level, *Field1->document());
}

void doc::mReadStyledTextFromUndoFile(int level)
{
    editorUndo().history().read(level, *Field1->document(), fonts().tags());
}

// ---- style bar ----

void doc::cSizeBox_Open()
{
    for (int size : StyleBar::kSizes)
        cSizeBox->addItem(platform::Str(size));
}

void doc::cSizeBox_GotFocus()
{
    cSizeBox->lineEdit()->selectAll();
}

void doc::cFontBox_GotFocus()
{
    cFontBox->lineEdit()->selectAll();
}

bool doc::cColorBox_MouseDown(int x, int y)
{
    m_styleBar->colorSwatch(cColorBox->mapToGlobal(QPoint(x, y)));
    return false;
}

// ---- menus ----

bool doc::Event_ConstructContextualMenu(QMenu *base, int, int)
{
    m_editMenus->constructContextualMenu(base);
    return true;
}

void doc::contextMenuEvent(QContextMenuEvent *event)
{
    m_editMenus->popupContextualMenu(event->globalPos());
    event->accept();
}
