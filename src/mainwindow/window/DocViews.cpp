// The main window's side of the views it gives the windows above it: each
// call reads or sets what that window may, through the part that owns it.
#include "mainwindow/window/doc.h"

#include "mainwindow/list/NoteLifeCycle.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/WindowStartUp.h"
#include "mainwindow/style/StyleBar.h"
#include "platform/MakerLinks.h"
#include "store/NoteList.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QPalette>
#include <QTextEdit>

using store::NoteRow;

namespace mainwindow::window {

store::Rgb doc::lastTextColor() const
{
    return settings.thelasttextcolor;
}

void doc::setLastTextColor(store::Rgb color)
{
    settings.thelasttextcolor = color;
}

void doc::setLastTextFieldColor(store::Rgb color)
{
    settings.thelasttextfieldcolor = color;
}

// The colour goes to the style bar and is remembered as the last text colour. The style check
// timer is set to fire once, and then an undo snapshot is taken.
void doc::colorSelection(store::Rgb color)
{
    m_styleBar->setColor(color);
    settings.thelasttextcolor = color;
    m_c.tStyleCheckTimer->setMode(platform::Timer::Single);
    m_openNote->takeUndoSnapshot();
}

// The Base role of the editor's palette is the colour behind its text.
QColor doc::editorBackground() const
{
    return m_c.Field1->palette().color(QPalette::Base);
}

int doc::listTextSize() const
{
    return m_c.ListBox1->textSize();
}

void doc::setListTextSize(int size)
{
    m_c.ListBox1->setTextSize(size);
    // Taken from the size the list reports back, so the rows follow the size it kept: text size 12
    // gives rows of 17.
    m_c.ListBox1->setDefaultRowHeight(m_c.ListBox1->textSize() + 5);
}

void doc::settingsApplied()
{
    update();
    m_notes->showCategoryNames();
}

void doc::checkForUpdateNow()
{
    m_c.versionsocket->CheckVersion(platform::updateFeedAddress(), false);
}

// One name per row, in the list's present order; an empty list gives an empty list of names.
QStringList doc::noteNames() const
{
    QStringList names;
    for (int i = 0; i < m_c.ListBox1->ListCount(); ++i)
        names << m_c.ListBox1->Cell(i, NoteRow::Name);
    return names;
}

store::NoteNumber doc::noteNumberOfRow(int row) const
{
    return store::noteNumberOf(m_c.ListBox1->row(row));
}

bool doc::addNote(const QString &name, const QTextDocument &text)
{
    const int r = m_life->addNoteRow(name);
    // A negative row means no row was added; then nothing is saved and the list is not re-sorted.
    if (r < 0)
        return false;
    // The text is saved under the number of the row just added.
    m_openNote->saveTextAs(store::noteNumberOf(m_c.ListBox1->row(r)), text);
    // Placed again now that the row has its date and its text.
    m_notes->sorting().resortByKeepSortedMode();
    return true;
}

void doc::setDoNotShowReminder()
{
    settings.pDoNotShowReminder = true;
}

bool doc::saveOpenNote()
{
    return m_openNote->saveOpenNote();
}

void doc::applyTextFieldColor(store::Rgb color)
{
    m_startUp->applyTextFieldColor(color);
}

void doc::statisticsClosed()
{
    // The length timer may not exist; it is stopped only when it does.
    if (m_c.lengthtimer)
        m_c.lengthtimer->setMode(platform::Timer::Off);
}

} // namespace mainwindow::window
