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
#include "platform/WindowRegistry.h"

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
        platform::openWindow(QStringLiteral("ipodexportwin"), this);
    } else if (is("Emailnote")) {
        mEmailTheNote();
    } else if (is("Settings")) {
        // The preferences window comes with its own work.
    }
}

// ---- handlers whose behaviour arrives with search, the statistics window
// and the update check; the events are wired so those only fill the bodies ----

void doc::eFindField_GotFocus() {}
void doc::eFindField_LostFocus() {}
bool doc::eFindField_KeyDown(const QString &) { return false; }
bool doc::searchpopup_MouseDown(int, int) { return false; }
void doc::lengthtimer_Action() {}
