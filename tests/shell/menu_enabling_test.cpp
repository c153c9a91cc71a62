// What the menus offer as the front window changes, in a real run: the
// main window's commands only while it is in front, the application's
// always, the iPod window's own while it is; and the menu bar read by
// assistive technology after another window's bar has come and gone.
#include "ipod/ipodexportwin.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "prefs/wPrefs.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "support/MainWindowUi.h"
#include "support/MenuBarClicks.h"
#include "support/MenuLookup.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using ipod::ipodexportwin;
using mainwindow::window::doc;
using mainwindow::window::mainWindow;
using prefs::wPrefs;
using shell::Menu;

namespace {

enum Front { MainFront, PrefsFront, IpodFront };

// Items and whether each is enabled with the main window, Preferences or
// the iPod window in front.
struct Offer
{
    const char *name;
    int index;
    bool main, prefs, ipod;
};

const Offer kOffers[] = {
    // The main window's commands.
    {"FileNewNote", -1, true, false, false},
    {"FileImportAsNewNote", -1, true, false, false},
    {"FileExportAsRTF", -1, true, false, false},
    {"FileExportAsText", -1, true, false, false},
    {"FileExportAsvNote", -1, true, false, false},
    {"FileExportNotesToiPod", -1, true, false, false},
    {"FileSendAsEmail", -1, true, false, false},
    {"FileOpenURL", -1, true, false, false},
    {"EditNextNote", -1, true, false, false},
    {"EditPreviousNote", -1, true, false, false},
    {"FileSortNotesByName", -1, true, false, false},
    {"SortNotesKeepNotesSortedByDateCreated", -1, true, false, false},
    {"NoteCategoryMenu", 3, true, false, false},
    {"FileEditNoteInformation", -1, true, false, false},
    {"mPSetup", -1, true, false, false},
    {"FilePrint", -1, true, false, false},
    {"EditFind", -1, true, false, false},
    {"floatingdocumentmenu", -1, true, false, false},
    {"InsertDate", -1, true, false, false},
    {"FontName", 0, true, false, false},
    {"Size", 4, true, false, false},
    {"SizeIncrease", -1, true, false, false},
    {"StyleBold", -1, true, false, false},
    {"ColorRedMenu", -1, true, false, false},
    {"MyColor", 2, true, false, false},
    {"ColOther", 0, true, false, false},
    {"settofavorite", -1, true, false, false},
    // The main window's, and the iPod window's own while it is in front.
    {"FileClose", -1, true, false, true},
    {"EditClearNote", -1, true, false, true},
    // The application's; those that open another window wait for the iPod
    // window to go.
    {"prefm", -1, true, true, false},
    {"about", -1, true, true, false},
    {"SetFavorite", -1, true, true, false},
    {"FavoriteColorsEditFavoriteColors", -1, true, true, false},
    {"HelpUpdates", -1, true, true, false},
    {"varnholtonline", -1, true, true, true},
    {"helpreg", -1, true, true, true},
    {"HelpSubmitAQuestion", -1, true, true, true},
    {"FileQuit", -1, true, true, true},
};

// Opens each menu of `window`'s own bar by a click, as a user looking
// through them, and lists the items whose state differs from `front`'s.
QStringList misoffered(QWidget *window, Front front)
{
    for (const char *top : {"FileMenu", "MenuEdit", "UntitledMenu11", "TheStyleMenu", "HelpMenu"})
        if (QMenu *menu = testenv::openFromMenuBar(window, top))
            menu->close();
    QStringList wrong;
    for (const Offer &o : kOffers) {
        const platform::MenuItem *item = o.index < 0 ? testenv::menuItem(Menu(), o.name)
                                                     : testenv::menuItem(Menu(), o.name, o.index);
        const bool expected = front == MainFront ? o.main : front == PrefsFront ? o.prefs : o.ipod;
        if (!item || item->isEnabled() != expected)
            wrong << QString::fromLatin1(o.name) + (expected ? " greyed" : " offered");
    }
    return wrong;
}

void bringForward(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

bool isActive(const QWidget *window)
{
    return window && QApplication::activeWindow() == window;
}

// The menu bar's titles as assistive technology reads them.
QStringList readTitles(QMenuBar *bar)
{
    QStringList titles;
    QAccessibleInterface *reading = bar ? QAccessible::queryAccessibleInterface(bar) : nullptr;
    if (!reading)
        return {"no reading"};
    for (int i = 0; i < reading->childCount(); ++i) {
        QAccessibleInterface *title = reading->child(i);
        if (title && title->isValid() && !title->state().invisible)
            titles << title->text(QAccessible::Name);
    }
    return titles;
}

void typeKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
}

void checkFrontWindows()
{
    doc *w = mainWindow();
    testenv::closeWelcomeReminder(*w);
    bringForward(w);
    ui(w).Field1->setFocus();
    const int notes = ui(w).ListBox1->ListCount();
    EXPECT_EQ(misoffered(w, MainFront).join(", ").toStdString(), "");

    // Preferences, by its key: the main window's commands grey out, their
    // keys with them, while the application's stay.
    typeKey(w, Qt::Key_Comma);
    wPrefs *prefs = platform::SharedWindow<wPrefs>::existing();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([prefs] { return isActive(prefs); }));
    EXPECT_EQ(misoffered(prefs, PrefsFront).join(", ").toStdString(), "");
    typeKey(prefs, Qt::Key_N);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), notes);
    // A screen reader reads the bar of the window that came forward.
    const QStringList titles{"File", "Edit", "Insert", "Style", "Help"};
    EXPECT_EQ(readTitles(prefs->findChild<QMenuBar *>()), titles);

    // The main window brought forward, Preferences still open: its
    // commands come back, in its menus and by their keys.
    bringForward(w);
    ui(w).Field1->setFocus();
    EXPECT_EQ(misoffered(w, MainFront).join(", ").toStdString(), "");
    typeKey(w, Qt::Key_N);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), notes + 1);

    // Preferences gone (Cancel), the main window's bar still reads.
    bringForward(prefs);
    QTest::mouseClick(prefs->PushButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(platform::SharedWindow<wPrefs>::existing(), nullptr);
    EXPECT_EQ(readTitles(w->menuBar()), titles);

    // The iPod window, by the toolbar: only its own two commands and the
    // application's that open no window; Close Window closes it.
    bringForward(w);
    QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->iPodTransfer), Qt::LeftButton);
    ipodexportwin *ipod = platform::SharedWindow<ipodexportwin>::existing();
    ASSERT_NE(ipod, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([ipod] { return isActive(ipod); }));
    EXPECT_EQ(misoffered(ipod, IpodFront).join(", ").toStdString(), "");
    typeKey(ipod, Qt::Key_N);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), notes + 1);
    typeKey(ipod, Qt::Key_W);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(platform::SharedWindow<ipodexportwin>::existing(), nullptr);
    bringForward(w);
    EXPECT_EQ(misoffered(w, MainFront).join(", ").toStdString(), "");
}

} // namespace

TEST(MenuEnabling, TheMenusOfferWhatTheFrontWindowAndTheApplicationCarryOut)
{
    QDir(platform::preferencesFolder()).removeRecursively();
    QDir(testenv::notesFolder()).removeRecursively();
    bool ran = false;
    QTimer::singleShot(100, [&] {
        checkFrontWindows();
        ran = true;
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main(), 0);
    EXPECT_TRUE(ran);
}
