// The shared main window with one saved note ("stored") open, as the
// preferences window and the application commands find it; helpers to tell
// whether the open note was saved and which window is in front.
#pragma once

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/SharedWindow.h"
#include "prefs/colorchooser.h"
#include "prefs/wPrefs.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/XMLPreferences.h"
#include "support/MainWindowFixture.h"
#include "support/MenuBarClicks.h"
#include "support/RecordingServices.h"
#include "support/WelcomeReminder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

class PrefsTest : public MainWindowTest
{
protected:
    PrefsTest()
        : MainWindowTest(Start::Shown, Window::Shared)
    {
    }

    void writeFiles() override
    {
        store::XMLPreferences p;
        p.InitPrefFile(store::kNoteIndexFileName);
        p.SetPrefInteger("NumberOfNotes", 1);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteSelStart1", "0");
        ASSERT_TRUE(p.WritePrefFile());
        ASSERT_TRUE(store::writeNoteBodyFile("1", {store::StyleRun{false, false, false, 12, 0, "", "stored"}}));
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The application object and its menu commands, as start-up makes them.
        shell::_NewAppInstance();
        shell::_ApplicationAddMenuHandlers();
        if (!HasFatalFailure())
            bringMainForward();
    }

    void TearDown() override
    {
        closeWindows();
        MainWindowTest::TearDown();
        shell::releaseRunObjects();
    }

    // Chooses an item of the main window's menu bar by clicks (in `submenu`
    // of the top menu when given), the main window in front. When the menu
    // closes, the window that was active before it is again, as the window
    // system makes it (the offscreen platform leaves the closed menu active).
    void chooseFromMainMenuBar(const char *topMenu, const char *item, const char *submenu = nullptr)
    {
        bringMainForward();
        if (submenu)
            testenv::chooseFromSubmenu(w.get(), topMenu, submenu, item);
        else
            testenv::chooseFromMenuBar(w.get(), topMenu, item);
        QCoreApplication::processEvents(); // the activations the clicks queued
        if (qobject_cast<QMenu *>(QApplication::activeWindow()))
            QApplication::setActiveWindow(w.get());
    }

    // Quits the main window as the Quit command does (saving the note index
    // and the settings file), runs `betweenRuns`, then starts a new one that
    // reads them.
    void quitAndRestart(const std::function<void()> &betweenRuns = {})
    {
        closeWindows();
        ASSERT_TRUE(w->close());
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (betweenRuns)
            betweenRuns();
        w = start();
        ASSERT_NO_FATAL_FAILURE(showInFront());
        bringMainForward();
    }

    static void closeWindows()
    {
        if (prefs::colorchooser *c = platform::SharedWindow<prefs::colorchooser>::existing())
            c->close();
        if (prefs::wPrefs *p = prefs())
            p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static prefs::wPrefs *prefs() { return platform::SharedWindow<prefs::wPrefs>::existing(); }

    void bringMainForward()
    {
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        EXPECT_EVENTUALLY_EQ_WITHIN(QApplication::activeWindow(), static_cast<QWidget *>(w.get()), 2000);
    }

    // Types new text over the open note without saving it.
    void editOpenNote()
    {
        QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton);
        ui(w).Field1->selectAll();
        QTest::keyClicks(ui(w).Field1, QStringLiteral("edited"));
        ASSERT_EQ(ui(w).Field1->toPlainText(), "edited");
        // Only a command saves it here: the typing's own pause would, on a
        // slow run, save it whatever the command does.
        w->openNote().typingPauseTimer()->setMode(platform::Timer::Off);
    }

    // The preferences window as the toolbar's Settings opens it, by a click.
    prefs::wPrefs &openFromToolbar()
    {
        click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->Settings));
        EXPECT_NE(prefs(), nullptr);
        return *prefs();
    }
    // A click on a pane's toolbar button.
    static void showPane(prefs::wPrefs &p, QAction *button) { click(p.TopToolBar1->widgetForAction(button)); }
    // A click on a control the user sees.
    static void click(QWidget *control)
    {
        ASSERT_TRUE(control && control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, {}, QRect({}, control->size()).center());
    }
    // Typing over a field's text: a click into it, Select All, the new text.
    // The click brings the field's window to the front, as on a desktop (the
    // offscreen platform leaves the active window as it was), so that Select
    // All's shortcut goes to that window.
    static void typeOver(QLineEdit *field, const QString &text)
    {
        QApplication::setActiveWindow(field->window());
        click(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), text);
    }
    // True when the note's body file holds the edited text.
    static bool noteSaved()
    {
        QFile f(store::noteBodyPath(QStringLiteral("1")));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("edited");
    }
};
