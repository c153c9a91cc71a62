// The main window's side of the views it gives the windows above it: each
// call reads or sets what that window may, through the part that owns it.
#include "mainwindow/window/doc.h"

#include "mainwindow/list/NoteLifeCycle.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/style/StyleBar.h"
#include "platform/MakerLinks.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QPalette>
#include <QTextEdit>

using store::NoteRow;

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

void doc::colorSelection(store::Rgb color)
{
    m_styleBar->setColor(color);
    settings.thelasttextcolor = color;
    tStyleCheckTimer->setMode(platform::Timer::Single);
    mUndoBackup();
}

QColor doc::editorBackground() const
{
    return Field1->palette().color(QPalette::Base);
}

int doc::listTextSize() const
{
    return ListBox1->textSize();
}

void doc::setListTextSize(int size)
{
    ListBox1->setTextSize(size);
    ListBox1->setDefaultRowHeight(ListBox1->textSize() + 5);
}

void doc::settingsApplied()
{
    update();
    updatenotecategories();
}

void doc::checkForUpdateNow()
{
    versionsocket->CheckVersion(platform::updateFeedAddress(), false);
}

QStringList doc::noteNames() const
{
    QStringList names;
    for (int i = 0; i < ListBox1->ListCount(); ++i)
        names << ListBox1->Cell(i, NoteRow::Name);
    return names;
}

QString doc::noteNumberOfRow(int row) const
{
    return ListBox1->Cell(row, NoteRow::NoteNumber);
}

bool doc::addNote(const QString &name, const QTextDocument &text)
{
    const int r = m_life->addNoteRow(name);
    if (r < 0)
        return false;
    mSaveEditfieldToTextFile(ListBox1->Cell(r, NoteRow::NoteNumber), &text);
    // Placed again now that the row has its date and its text.
    resortByKeepSortedMode();
    return true;
}

void doc::setDoNotShowReminder()
{
    settings.pDoNotShowReminder = true;
}

void doc::statisticsClosed()
{
    if (lengthtimer)
        lengthtimer->setMode(platform::Timer::Off);
}
