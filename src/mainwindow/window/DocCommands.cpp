#include "mainwindow/window/DocCommands.h"

#include "mainwindow/window/EditMenus.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/doc.h"
#include "mainwindow/list/NoteListBox.h"
#include "platform/Text.h"

#include <cstddef>

namespace mainwindow::window {

namespace {

struct Command
{
    const char *name;
    bool (doc::*handler)();
};

// Runs the handler of `commands` bound to `name`; false when none is.
template <std::size_t N>
bool runFrom(doc &w, const Command (&commands)[N], const QString &name)
{
    for (const Command &c : commands)
        if (platform::textEquals(name, QLatin1String(c.name))) {
            (w.*c.handler)();
            return true;
        }
    return false;
}

} // namespace

bool DocCommands::run(doc &w, const QString &name, int index)
{
    // Commands of the interchange and the iPod window; the handlers report
    // the command as not handled, but this window has run it.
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
    return runFrom(w, commands, name) || noteStoreCommand(w, name, index) || editingCommand(w, name, index);
}

bool DocCommands::noteStoreCommand(doc &w, const QString &name, int index)
{
    static const Command commands[] = {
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
    if (runFrom(w, commands, name))
        return true;
    if (platform::textEquals(name, QStringLiteral("NoteCategoryMenu"))) {
        w._NoteCategoryMenu_Action(index);
        return true;
    }
    return false;
}

bool DocCommands::editingCommand(doc &w, const QString &name, int index)
{
    if (platform::textEquals(name, QStringLiteral("EditUndo"))) {
        w.mUndo();
        return true;
    }
    if (platform::textEquals(name, QStringLiteral("EditRedo"))) {
        w.mRedo();
        return true;
    }
    return w.editMenus().insert(name) || w.styleBar().menuCommand(name, index);
}

void DocCommands::runToolbarItem(doc &w, const QString &name)
{
    auto is = [&](const char *text) { return platform::textEquals(name, QString::fromLatin1(text)); };
    if (is("AddNote")) {
        w.createblanknote();
    } else if (is("DeleteNote")) {
        w._EditClearNote_Action();
    } else if (is("NoteInfo")) {
        w._fileeditNoteInformation_Action();
    } else if (is("PrintNote")) {
        w.print();
    } else if (is("iPodTransfer")) {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (w.ListBox1->ListCount() >= 1)
            w.closecurrentnote();
        windowLinks().openIpodWindow(w);
    } else if (is("Emailnote")) {
        w.mEmailTheNote();
    } else if (is("Settings")) {
        // Unlike Preferences... the open note is not saved first.
        windowLinks().openPreferences(w, WindowLinks::PreferencesPane::Unchanged);
    }
}

} // namespace mainwindow::window
