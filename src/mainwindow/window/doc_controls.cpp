// The main window's control handlers: the controls' creation and the
// toolbar's commands.
#include "mainwindow/window/doc.h"

#include "mainwindow/window/DocControls.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/WindowControls.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QLineEdit>

void doc::CreateControls()
{
    DocControls::create(*this);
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
        _EditClearNote_Action();
    } else if (is("NoteInfo")) {
        _fileeditNoteInformation_Action();
    } else if (is("PrintNote")) {
        print();
    } else if (is("iPodTransfer")) {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (ListBox1->ListCount() >= 1)
            closecurrentnote();
        windowLinks().openIpodWindow(*this);
    } else if (is("Emailnote")) {
        mEmailTheNote();
    } else if (is("Settings")) {
        // Unlike Preferences... the open note is not saved first.
        windowLinks().openPreferences(*this, WindowLinks::PreferencesPane::Unchanged);
    }
}

