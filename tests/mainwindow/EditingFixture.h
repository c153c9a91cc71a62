// A real main window, shown offscreen, with two notes whose texts the test
// chooses, in front for the menu bar's commands; helpers for the undo folder.
#pragma once

#include "editing/UndoFolder.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/Timer.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/XMLPreferences.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts();
        QDir(platform::preferencesFolder()).removeRecursively();
        QDir(undoFolder()).removeRecursively();
        store::XMLPreferences p;
        p.InitPrefFile(store::kNoteIndexFileName);
        p.SetPrefInteger("NumberOfNotes", 2);
        for (int n = 1; n <= 2; ++n) {
            p.SetPrefString(QString("NoteFileName%1").arg(n), QString::number(n));
            p.SetPrefString(QString("NoteSelStart%1").arg(n), "0");
        }
        ASSERT_TRUE(p.WritePrefFile());
        ASSERT_TRUE(store::writeNoteBodyFile("1", firstNote()));
        ASSERT_TRUE(store::writeNoteBodyFile("2", {store::StyleRun{false, false, false, 12, 0, "", "second note"}}));
        services().messages.clear();
        services().beeps = 0;
        // The window shows the run's menu bar, as under the application object,
        // so the items' shortcuts work.
        platform::setApplicationMenuBar(Menu());
        w = std::make_unique<doc>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        testenv::closeWelcomeReminder(*w);
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        w->Field1->setFocus();
        Menu()->setFrontWindowForTesting(w.get());
    }

    void TearDown() override
    {
        Menu()->setFrontWindowForTesting(nullptr);
        w.reset();
        platform::setApplicationMenuBar(nullptr);
    }

    // The first note: "plain " in 12 point, "bold" bold in 14 point.
    virtual store::StyledText firstNote() const
    {
        store::StyledText runs(2);
        runs[0].text = "plain ";
        runs[1].text = "bold";
        runs[1].bold = true;
        runs[1].size = 14;
        return runs;
    }

    static RecordingServices &services() { return RecordingServices::get(); }
    static QString undoFolder() { return UndoFolder::path(platform::temporaryFolder()); }
    // The level files as they are once the writes under way are done.
    void settleWrites() const { w->openNote().waitForWrites(); }
    bool levelExists(int level) const
    {
        settleWrites();
        return QFileInfo::exists(undoFolder() + "/" + QString::number(level));
    }
    int levelCount() const
    {
        int n = 0;
        for (int i = 0; i < 10; ++i)
            n += levelExists(i) ? 1 : 0;
        return n;
    }

    void select(int from, int to)
    {
        QTextCursor c = w->Field1->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        w->Field1->setTextCursor(c);
    }
    // Typing as the user does, at the caret.
    void typeText(const QString &text) { QTest::keyClicks(w->Field1, text); }
    QString text() const { return w->Field1->toPlainText(); }

    // The menu-enabling pass as opening a menu runs it, then the item's state.
    bool enabled(const char *name)
    {
        Menu()->enableMenuItems(w.get());
        return Menu()->find(name)->isEnabled();
    }

    std::unique_ptr<doc> w;
};
