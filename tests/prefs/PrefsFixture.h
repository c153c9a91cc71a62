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
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/XMLPreferences.h"
#include "support/RecordingServices.h"
#include "support/WelcomeReminder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileTypes::_Initialize();
        shell::installSharedParts();
        RecordingServices::install();
        QDir(platform::preferencesFolder()).removeRecursively();
        store::XMLPreferences p;
        p.InitPrefFile(store::kNoteIndexFileName);
        p.SetPrefInteger("NumberOfNotes", 1);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteSelStart1", "0");
        ASSERT_TRUE(p.WritePrefFile());
        ASSERT_TRUE(store::writeNoteBodyFile("1", {store::StyleRun{false, false, false, 12, 0, "", "stored"}}));
        startMain();
    }

    void TearDown() override
    {
        closeWindows();
        delete platform::SharedWindow<doc>::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void startMain()
    {
        w = mainWindow();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        testenv::closeWelcomeReminder(*w);
        bringMainForward();
    }
    // Quits the main window as the Quit command does (saving the note index
    // and the settings file), runs `betweenRuns`, then starts a new one that
    // reads them.
    void quitAndRestart(const std::function<void()> &betweenRuns = {})
    {
        closeWindows();
        ASSERT_TRUE(w->close());
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (betweenRuns)
            betweenRuns();
        startMain();
    }

    static void closeWindows()
    {
        if (colorchooser *c = platform::SharedWindow<colorchooser>::existing())
            c->close();
        if (wPrefs *p = prefs())
            p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static wPrefs *prefs() { return platform::SharedWindow<wPrefs>::existing(); }

    void bringMainForward()
    {
        w->raise();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_EVENTUALLY_EQ_WITHIN(QApplication::activeWindow(), static_cast<QWidget *>(w), 2000);
    }

    // Types new text over the open note without saving it.
    void editOpenNote()
    {
        QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton);
        ui(w).Field1->selectAll();
        QTest::keyClicks(ui(w).Field1, QStringLiteral("edited"));
        ASSERT_EQ(ui(w).Field1->toPlainText(), "edited");
    }

    // The preferences window as the toolbar's Settings opens it, by a click.
    wPrefs &openFromToolbar()
    {
        click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->Settings));
        EXPECT_NE(prefs(), nullptr);
        return *prefs();
    }
    // A click on a pane's toolbar button.
    static void showPane(wPrefs &p, QAction *button) { click(p.TopToolBar1->widgetForAction(button)); }
    // A click on a control the user sees.
    static void click(QWidget *control)
    {
        ASSERT_TRUE(control && control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, {}, QRect({}, control->size()).center());
    }
    // Typing over a field's text: a click into it, Select All, the new text.
    static void typeOver(QLineEdit *field, const QString &text)
    {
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

    static RecordingServices &services() { return RecordingServices::get(); }

    doc *w = nullptr;
};
