// The main window's control handlers: the toolbar's commands, and the
// handlers whose behaviour comes with the editor, style bar, search and
// update check.
#include "mainwindow/doc.h"

#include "mainwindow/DocControls.h"
#include "mainwindow/DocToolbar.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/WindowControls.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QLineEdit>

void doc::CreateControls()
{
    DocControls::create(*this);
}

void doc::placeSearchArrow()
{
    if (searchpopup && eFindField)
        searchpopup->move(eFindField->width() - searchpopup->width(), 8);
}

// The toolbar runs its commands by item name, case ignored.
void doc::DocToolbar1_Action(ToolButton *item)
{
    if (!item)
        return;
    const QString name = item->Name();
    auto is = [&](const char *text) { return platform::textEquals(name, QString::fromLatin1(text)); };
    if (is("AddNote")) {
        createblanknote();
    } else if (is("DeleteNote")) {
        // Without confirmation the note goes at once; the confirmation sheet
        // comes with the note store's sheets.
        if (!settings.showconfirmdialog)
            deletethecurrentfile();
    } else if (is("NoteInfo")) {
        // The note information sheet comes with the note store's sheets.
    } else if (is("PrintNote")) {
        print();
    } else if (is("iPodTransfer")) {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (ListBox1->ListCount() >= 1)
            closecurrentnote();
    } else if (is("Emailnote")) {
        mEmailTheNote();
    } else if (is("Settings")) {
        // The preferences window comes with its own work.
    }
}

// ---- handlers whose behaviour arrives with the editor, style bar, search
// and update check; the events are wired so those only fill the bodies ----

void doc::versionsocket_Finished(int) {}
void doc::Field1_TextChange() {}
bool doc::Field1_MouseDown(int, int) { return false; }
void doc::Field1_SelChange() {}
void doc::eFindField_GotFocus() {}
void doc::eFindField_LostFocus() {}
bool doc::eFindField_KeyDown(const QString &) { return false; }
bool doc::searchpopup_MouseDown(int, int) { return false; }
void doc::mUndoBackupTimer_Action() {}
void doc::lengthtimer_Action() {}
void doc::cSizeBox_Open() {}
void doc::cSizeBox_Change() {}
void doc::cSizeBox_GotFocus() {}
void doc::cFontBox_Change() {}
void doc::cFontBox_GotFocus() {}
void doc::cItalicBox_Action() {}
void doc::cUnderlineBox_Action() {}
void doc::cBoldBox_Action() {}
bool doc::cColorBox_MouseDown(int, int) { return false; }
void doc::tStyleCheckTimer_Action() {}
