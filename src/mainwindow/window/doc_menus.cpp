// The main window's menu commands of the note life cycle, sorting and
// categories, and the one-off sorts they run.
#include "mainwindow/window/doc.h"

#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/sheets/noteinfowin.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Text.h"

// Brings the iPod window to the front (creating it on first use). Unlike the
// toolbar's iPod Transfer it leaves the open note unsaved.
bool doc::_fileexportNotesToiPod_Action()
{
    windowLinks().openIpodWindow(*this);
    return false;
}

// ---- menu handlers ----

bool doc::_filenewNote_Action()
{
    createblanknote();
    return false;
}

bool doc::_FileClose_Action()
{
    // Quitting closes the main window, whose Close handler saves and quits.
    close();
    return false;
}

bool doc::_FileSortNotesByName_Action()
{
    mSortByName();
    return false;
}

bool doc::_FileSortNotesByCategory_Action()
{
    mSortByCategory();
    return false;
}

bool doc::_FileSortNotesByDate_Action()
{
    mSortByDate();
    return false;
}

bool doc::_SortNotesKeepNotesSortedByName_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Name);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByCategory_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Category);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByDateCreated_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Date);
    return false;
}

bool doc::_NoteCategoryMenu_Action(int index)
{
    m_notes->setOpenNoteCategory(index);
    return false;
}

// Deletes the open note, through the confirmation sheet when so set; the
// sheet's Delete button does the deleting later.
bool doc::_EditClearNote_Action()
{
    if (!settings.showconfirmdialog)
        deletethecurrentfile();
    else
        clearconfirm::ask(*this, m_notes->openNoteName(), [this] { deletethecurrentfile(); });
    return false;
}

// Opens the next note, the first after the last.
bool doc::_editnextNote_Action()
{
    m_notes->openNextNote();
    return false;
}

// Opens the previous note, the last before the first.
bool doc::_editpreviousNote_Action()
{
    m_notes->openPreviousNote();
    return false;
}

// Shows or closes the Statistics window; the item's caption says which it
// does next, and the recount timer runs while the window is shown.
bool doc::_floatingdocumentmenu_Action()
{
    platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("floatingdocumentmenu"));
    if (!item)
        return false;
    if (platform::textEquals(item->text(), QStringLiteral("Show Word Count"))) {
        item->setText(QStringLiteral("Hide Word Count"));
        windowLinks().showStatistics(*this);
        lengthtimer->setMode(platform::Timer::Multiple);
    } else {
        item->setText(QStringLiteral("Show Word Count"));
        windowLinks().closeStatistics(*this);
        lengthtimer->setMode(platform::Timer::Off);
    }
    return false;
}

// The note information sheet for the open note; the note is not saved first.
bool doc::_fileeditNoteInformation_Action()
{
    noteinfowin::show({this, ListBox1, &settings, [this] {
                           checkforalarms();
                           setthelabel();
                           resortByKeepSortedMode();
                       }});
    return false;
}

// The page setup dialog, starting from the last confirmed setup; a confirmed
// setup is kept for printing and, through the settings file, the next run.
bool doc::_mpSetup_Action()
{
    QString setup = settings.PageS;
    if (platform::services().pageSetup(nullptr, setup))
        settings.PageS = setup;
    return false;
}
