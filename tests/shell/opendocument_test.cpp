// Files opened with the application become new notes of the main window.
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "store/NoteBody.h"
#include "store/StaleTemporaries.h"
#include "support/MenuLookup.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using mainwindow::window::mainWindow;
using shell::App;
using shell::Menu;

TEST(OpenDocument, AFileOpenedWithTheApplicationBecomesANewNote)
{
    QDir(platform::preferencesFolder()).removeRecursively();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Reading list.txt"));
    testenv::writeFile(path, "books");
    QStringList names;
    QTimer::singleShot(50, [&] {
        App()->Event_OpenDocument(path);
        for (const store::NoteRow &row : ui(mainWindow()).ListBox1->rows())
            names << row.name();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main(), 0);
    EXPECT_EQ(names, QStringList({QStringLiteral("Untitled Note"), QStringLiteral("Reading list.txt")}));
}

// A file opened with the application when no copy runs: its note is first
// saved on the write thread while start-up sweeps the stale temporaries of
// interrupted saves. The sweep comes here at the worst moment, between that
// save's write and its rename: the save is left alone and lands, the stale
// leftover goes, and no failure is told.
TEST(OpenDocument, AFileOpenedAtStartIsSavedWhileStaleTemporariesAreSwept)
{
    QDir(platform::preferencesFolder()).removeRecursively();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Reading list.txt"));
    testenv::writeFile(path, "books to read");
    const QString notes = store::noteFolder();
    const QString stale = notes + QStringLiteral("/7.~tessaline-QwErTyui");
    testenv::writeFile(stale, "x");
    RecordingServices::get().messages.clear();

    // The note's save at the typing pause, on the write thread (its file
    // is first made, empty, on the window's).
    std::atomic<int> swept = -1;
    platform::setBeforeRenameForTesting([&](const QString &temporary) {
        if (QFileInfo(temporary).absolutePath() == QFileInfo(notes).absoluteFilePath()
            && QThread::currentThread() != qApp->thread() && swept < 0)
            swept = store::removeStaleTemporaryFiles();
    });
    bool saved = false;
    QTimer::singleShot(0, [&] {
        // Saved at the typing pause, before any close.
        saved = QTest::qWaitFor(
            [&] { return swept >= 0 && testenv::readFile(store::noteBodyPath(QStringLiteral("2"))).contains("books"); },
            10000);
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main({path}), 0);
    platform::setBeforeRenameForTesting({});

    EXPECT_TRUE(saved);
    EXPECT_FALSE(QFileInfo::exists(stale));
    const std::optional<store::StyledText> runs = store::decodeNoteBody(testenv::readFile(store::noteBodyPath("2")));
    ASSERT_TRUE(runs && !runs->isEmpty());
    EXPECT_EQ(runs->first().text, QStringLiteral("books to read"));
    EXPECT_TRUE(RecordingServices::get().messages.isEmpty())
        << RecordingServices::get().messages.join(QLatin1Char('\n')).toStdString();
}
