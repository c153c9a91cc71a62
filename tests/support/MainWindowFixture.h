// A real main window for every test that needs one, over a scratch settings
// folder, an empty Trash and the recording services. By default it is a first
// start, shown offscreen and active in front with the run's menu bar (so the
// items' shortcuts work) and the focus in the editor; a test may ask for it
// over two notes, made but not shown, or not made until the test starts it.
// It is the test's own window, or the program's one shared main window (as
// the windows above and the application commands find it). A fixture built
// on this one writes its own files before the window starts (writeFiles).
// Helpers size it, type, select, click and drag as a user does.
#pragma once

#include "editing/UndoFolder.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "platform/Timer.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/NoteRow.h"
#include "store/XMLPreferences.h"
#include "support/MenuBarClicks.h"
#include "support/MenuLookup.h"
#include "support/NoteRows.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>
#include <vector>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

class MainWindowTest : public ::testing::Test
{
protected:
    enum class Start {
        Shown,             // a first start, shown in front
        ShownOverTwoNotes, // the same over two notes: firstNote() and "second note"
        Hidden,            // a first start, the window made but not shown
        ByTest,            // no window: the test writes its files, then start()s one
    };
    enum class Window {
        Own,    // the test's own window; the test picks the front window
        Shared, // the program's main window (mainWindow()); the active window is in front
    };
    explicit MainWindowTest(Start start = Start::Shown, Window window = Window::Own)
        : m_start(start)
        , m_window(window)
    {
    }

    void SetUp() override
    {
        platform::FileTypes::_Initialize();
        shell::installSharedParts();
        platform::setResourcesFolderForTesting(QStringLiteral(TESSALINE_SOURCE_DIR "/resources"));
        QDir(platform::preferencesFolder()).removeRecursively();
        QDir(undoFolder()).removeRecursively();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir(data + "/Trash").removeRecursively();
        QDir().mkpath(data); // the Trash can be set up
        RecordingServices::install();
        if (m_start == Start::ShownOverTwoNotes) {
            ASSERT_NO_FATAL_FAILURE(writeTwoNotes());
        }
        ASSERT_NO_FATAL_FAILURE(writeFiles());
        if (m_start == Start::ByTest)
            return;
        // A shown window has the run's menu bar, as under the application object.
        if (m_start != Start::Hidden)
            platform::setApplicationMenuBar(shell::Menu());
        w = start();
        if (m_start == Start::Hidden)
            return;
        ASSERT_NO_FATAL_FAILURE(showInFront());
    }

    // Shows the window, closes the welcome reminder a first start brings and
    // makes the window active with the focus in the editor.
    void showInFront()
    {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        testenv::closeWelcomeReminder(*w);
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        ui(w).Field1->setFocus();
        if (m_window == Window::Own)
            shell::Menu()->setFrontWindowForTesting(w.get());
    }

    // Files the window is to find at its start, written after the folders are
    // cleared: none here.
    virtual void writeFiles() {}

    void TearDown() override
    {
        shell::Menu()->setFrontWindowForTesting(nullptr);
        // The shared window deletes itself when a test closes it.
        if (m_window == Window::Shared && platform::SharedWindow<mainwindow::window::doc>::existing() != w.get())
            (void)w.release();
        w.reset(); // no Close: nothing is saved and nothing quits
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setApplicationMenuBar(nullptr);
        platform::setResourcesFolderForTesting(QString());
    }

    static RecordingServices &services() { return RecordingServices::get(); }

    // A window as the program starts one, over the files there are now; the
    // shared one when the test asked for it.
    std::unique_ptr<mainwindow::window::doc> start() const
    {
        return m_window == Window::Shared
                   ? std::unique_ptr<mainwindow::window::doc>(mainwindow::window::mainWindow())
                   : std::make_unique<mainwindow::window::doc>();
    }
    // Closing saves and writes everything (and would quit a running loop).
    static void finish(std::unique_ptr<mainwindow::window::doc> &window)
    {
        window->close();
        window.reset();
    }

    // The first of the two notes: "plain " in 12 point, "bold" bold in 14 point.
    virtual store::StyledText firstNote() const
    {
        store::StyledText runs(2);
        runs[0].text = "plain ";
        runs[1].text = "bold";
        runs[1].bold = true;
        runs[1].size = 14;
        return runs;
    }

    // The window active, so that clicks and keys move the focus as a user's do.
    void activate()
    {
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // Sizes the window so that its content area is W x H.
    void setContentSize(int W, int H)
    {
        QCoreApplication::processEvents();
        const QSize extra = w->size() - w->centralWidget()->size();
        w->resize(W + extra.width(), H + extra.height());
        EXPECT_EVENTUALLY_EQ_WITHIN(w->centralWidget()->size(), QSize(W, H), 2000);
    }

    // Drags the splitter grip so that the pointer stands at content x.
    void dragGripTo(int x)
    {
        QWidget *grip = ui(w).sliderectangle;
        const QPoint start(1, 5);
        QTest::mousePress(grip, Qt::LeftButton, {}, start);
        const QPoint local(x - grip->x(), 5);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(grip->mapToGlobal(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, local);
    }

    void select(int from, int to)
    {
        QTextCursor c = ui(w).Field1->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ui(w).Field1->setTextCursor(c);
    }
    // Typing as the user does, at the caret.
    void typeText(const QString &text) { QTest::keyClicks(ui(w).Field1, text); }
    QString text() const { return ui(w).Field1->toPlainText(); }
    // A click in the middle of a control, as the user's.
    static void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

    // Chooses an item from a top menu of the window's menu bar, by clicks.
    void chooseFromMenuBar(const char *topMenu, const char *item) { testenv::chooseFromMenuBar(w.get(), topMenu, item); }
    // New Note by its shortcut, as a user makes one.
    void newNote() { QTest::keyClick(ui(w).Field1, Qt::Key_N, Qt::ControlModifier); }

    // A look through the top menu `topMenu`, as a user's: it opens from the
    // window's menu bar (which runs the menu-enabling pass) and closes again.
    // The window is made active again, as the window system does once a
    // popup goes (the offscreen platform leaves no window active).
    void lookThroughMenu(const char *topMenu)
    {
        if (QMenu *menu = testenv::openFromMenuBar(w.get(), topMenu))
            menu->close();
        activate();
    }
    // The item's state as a user sees it in its top menu.
    bool enabled(const char *name)
    {
        platform::MenuItem *item = testenv::menuItem(shell::Menu(), name);
        platform::MenuItem *top = item;
        while (top && top->parentItem())
            top = top->parentItem();
        EXPECT_NE(top, nullptr) << "no item " << name;
        if (!top)
            return false;
        lookThroughMenu(qPrintable(top->name()));
        return item->isEnabled();
    }

    static QString undoFolder() { return editing::UndoFolder::path(platform::temporaryFolder()); }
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

    // Opens the note of `row` as a user does: a click on its row, scrolled into view, in the window shown.
    static void clickRow(mainwindow::window::doc &window, int row)
    {
        if (!window.isVisible()) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            testenv::closeWelcomeReminder(window);
        }
        mainwindow::list::NoteListBox *list = ui(window).ListBox1;
        const QModelIndex index = list->noteModel()->index(row);
        ASSERT_TRUE(index.isValid()) << "no row " << row;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    // Waits for the typing's undo snapshot, which its timer takes once typing rests.
    void waitForSnapshot()
    {
        EXPECT_EVENTUALLY_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
        settleWrites();
    }
    // Waits for the style read-out that a move of the selection armed.
    void waitForStyleReadOut()
    {
        platform::Timer *check = ui(w).tStyleCheckTimer;
        EXPECT_TRUE(check->isActive()) << "nothing armed the style read-out";
        QSignalSpy fired(check, &platform::Timer::fired);
        EXPECT_TRUE(check->isActive() && fired.wait(2000)) << "the style read-out did not come";
    }
    // The window's contextual menu while it is up, or nullptr.
    static QMenu *shownContextualMenu()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu && menu->objectName() == QLatin1String("contextualMenu") ? menu : nullptr;
    }

    std::unique_ptr<mainwindow::window::doc> w;

    // The two notes a window ShownOverTwoNotes starts over (for a test that
    // starts its window itself).
    void writeTwoNotes() const
    {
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
    }

private:
    Start m_start;
    Window m_window;
};
