// Files opened with the application become new notes of the main window.
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "support/MenuLookup.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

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
