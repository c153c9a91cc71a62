// The main window's menu commands of the note life cycle, sorting and
// categories, and the one-off sorts they run.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/clearconfirm.h"
#include "mainwindow/noteinfowin.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Text.h"
#include "platform/WindowRegistry.h"

using store::NoteRow;

bool doc::menuAction(const QString &name, int index)
{
    // Commands of the interchange and the iPod window; the handlers report
    // the command as not handled, but this window has run it.
    struct Command
    {
        const char *name;
        bool (doc::*handler)();
    };
    static const Command commands[] = {
        {"FileImportAsNewNote", &doc::_FileImportAsNewNote_Action},
        {"FileExportAsText", &doc::_FileExportAsText_Action},
        {"FileExportAsRTF", &doc::_FileExportAsRTF_Action},
        {"FileExportAsvNote", &doc::_FileExportAsvNote_Action},
        {"FileSendAsEmail", &doc::_FileSendAsEmail_Action},
        {"FileOpenURL", &doc::_FileOpenURL_Action},
        {"FilePrint", &doc::_FilePrint_Action},
        {"fileexportNotesToiPod", &doc::_fileexportNotesToiPod_Action},
    };
    for (const Command &c : commands)
        if (platform::textEquals(name, QLatin1String(c.name))) {
            (this->*c.handler)();
            return true;
        }
    return noteStoreMenuAction(name, index) || editingMenuAction(name, index);
}

// Brings the iPod window to the front (creating it on first use). Unlike the
// toolbar's iPod Transfer it leaves the open note unsaved.
bool doc::_fileexportNotesToiPod_Action()
{
    platform::openWindow(QStringLiteral("ipodexportwin"), this);
    return false;
}

// ---- sorting ----

void doc::mSortByName()
{
    m_sorting->sortBy(store::SortKey::Name);
}

void doc::mSortByDate()
{
    m_sorting->sortBy(store::SortKey::Date);
}

void doc::mSortByCategory()
{
    m_sorting->sortBy(store::SortKey::Category);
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
    m_sorting->keepSortedBy(store::SortKey::Name);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByCategory_Action()
{
    m_sorting->keepSortedBy(store::SortKey::Category);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByDateCreated_Action()
{
    m_sorting->keepSortedBy(store::SortKey::Date);
    return false;
}

bool doc::_NoteCategoryMenu_Action(int index)
{
    if (ListBox1->ListCount() > 0 && index >= 0 && index <= 10) {
        // "None" stores "0"; the row is the open note's, row 0 when none holds it.
        const int row = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
        ListBox1->setCell(row, NoteRow::Category, platform::Str(index));
    }
    setthelabel();
    m_sorting->resortByKeepSortedMode();
    return false;
}

// Deletes the open note, through the confirmation sheet when so set; the
// sheet's Delete button does the deleting later.
bool doc::_EditClearNote_Action()
{
    if (!settings.showconfirmdialog)
        deletethecurrentfile();
    else
        clearconfirm::ask(*this);
    return false;
}

// Opens the next note, the first after the last.
bool doc::_editnextNote_Action()
{
    closecurrentnote();
    const int r = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const int target = r >= ListBox1->ListCount() - 1 ? 0 : r + 1;
    LoadNote(target, true);
    return false;
}

// Opens the previous note, the last before the first.
bool doc::_editpreviousNote_Action()
{
    closecurrentnote();
    const int r = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const int target = r <= 0 ? ListBox1->ListCount() - 1 : r - 1;
    LoadNote(target, true);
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
        platform::openWindow(QStringLiteral("floatinginfo"), this);
        lengthtimer->setMode(platform::Timer::Multiple);
    } else {
        item->setText(QStringLiteral("Show Word Count"));
        const auto windows = findChildren<QWidget *>(QStringLiteral("floatinginfo"), Qt::FindDirectChildrenOnly);
        for (QWidget *window : windows)
            window->close();
        lengthtimer->setMode(platform::Timer::Off);
    }
    return false;
}

// The note information sheet for the open note; the note is not saved first.
bool doc::_fileeditNoteInformation_Action()
{
    noteinfowin::show(*this);
    return false;
}

void doc::resortByKeepSortedMode()
{
    m_sorting->resortByKeepSortedMode();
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

bool doc::noteStoreMenuAction(const QString &name, int index)
{
    struct Plain
    {
        const char *name;
        bool (doc::*handler)();
    };
    static const Plain plain[] = {
        {"filenewNote", &doc::_filenewNote_Action},
        {"FileClose", &doc::_FileClose_Action},
        {"FileSortNotesByName", &doc::_FileSortNotesByName_Action},
        {"FileSortNotesByCategory", &doc::_FileSortNotesByCategory_Action},
        {"FileSortNotesByDate", &doc::_FileSortNotesByDate_Action},
        {"SortNotesKeepNotesSortedByName", &doc::_SortNotesKeepNotesSortedByName_Action},
        {"SortNotesKeepNotesSortedByCategory", &doc::_SortNotesKeepNotesSortedByCategory_Action},
        {"SortNotesKeepNotesSortedByDateCreated", &doc::_SortNotesKeepNotesSortedByDateCreated_Action},
        {"EditClearNote", &doc::_EditClearNote_Action},
        {"editnextNote", &doc::_editnextNote_Action},
        {"editpreviousNote", &doc::_editpreviousNote_Action},
        {"floatingdocumentmenu", &doc::_floatingdocumentmenu_Action},
        {"mpSetup", &doc::_mpSetup_Action},
        {"fileeditNoteInformation", &doc::_fileeditNoteInformation_Action},
        {"EditFind", &doc::_EditFind_Action},
        {"EditFindAgain", &doc::_EditFindAgain_Action},
        {"SearchInThisNote", &doc::_SearchInThisNote_Action},
        {"SearchInAllNotes", &doc::_SearchInAllNotes_Action},
    };
    for (const Plain &p : plain) {
        if (platform::textEquals(name, QLatin1String(p.name))) {
            (this->*p.handler)();
            return true;
        }
    }
    if (platform::textEquals(name, QStringLiteral("NoteCategoryMenu"))) {
        _NoteCategoryMenu_Action(index);
        return true;
    }
    return false;
}
