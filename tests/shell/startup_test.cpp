// Start-up and quitting, through the real start-up routine and event loop.
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "editing/UndoFolder.h"
#include "support/MenuLookup.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Startup, OpensTheMainWindowWithItsMenusAndQuitsWithCodeZero)
{
    const QString undo = UndoFolder::path(platform::temporaryFolder());
    for (const char *level : {"0", "1", "5"})
        testenv::writeFile(undo + "/" + level, "level");

    QStringList titles;
    QString windowTitle;
    QSize size, minimum;
    bool hiddenMenuShown = true;
    QTimer::singleShot(50, [&] {
        doc *w = mainWindow();
        windowTitle = w->windowTitle();
        size = w->content()->size();
        minimum = w->content()->minimumSize();
        for (QAction *a : w->menuBar()->actions())
            if (a->isVisible())
                titles << a->text();
        hiddenMenuShown = HiddenContextualMenu()->isVisible();
        EXPECT_EQ(App()->MenuBar(), Menu());
        EXPECT_EQ(FileTypes::all().size(), 5u);
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    const int code = shell::_Main();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(windowTitle, "Tessaline");
    EXPECT_EQ(size, QSize(590, 368));
    EXPECT_EQ(minimum, QSize(550, 200));
    // The bar shows each title with its Alt letter marked.
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Insert", "&Style", "&Help"}));
    EXPECT_FALSE(hiddenMenuShown);
    EXPECT_FALSE(QFileInfo::exists(undo)); // the undo files and folder went on quitting
    EXPECT_EQ(App(), nullptr);             // run objects released after the loop
}

// The shown window carries the program's own icon in the icon theme's sizes
// (what the task bar and Alt+Tab show), and names the desktop entry it
// belongs to.
TEST(Startup, TheWindowShowsTheProgramsIconAndNamesItsDesktopEntry)
{
    QList<QSize> sizes;
    QImage shown;
    QSize between, disabled;
    QString desktopName;
    QTimer::singleShot(50, [&] {
        doc *w = mainWindow();
        if (QTest::qWaitForWindowExposed(w) && w->windowHandle()) {
            const QIcon icon = w->windowHandle()->icon();
            sizes = icon.availableSizes();
            shown = icon.pixmap(QSize(48, 48)).toImage();
            between = icon.pixmap(QSize(40, 40)).size();
            disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).size();
        }
        desktopName = QGuiApplication::desktopFileName();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main(), 0);
    EXPECT_EQ(desktopName, "tessaline");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_EQ(between, QSize(40, 40)); // the 48-pixel picture made smaller, never larger than asked
    EXPECT_EQ(disabled, QSize(32, 32));
    // The picture itself: the 48-pixel one as installed, corners clear.
    const QImage installed(QStringLiteral(TESSALINE_SOURCE_DIR "/resources/desktop/icons/48x48/tessaline.png"));
    ASSERT_FALSE(installed.isNull());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(qAlpha(installed.pixel(0, 0)), 0);
}

TEST(Startup, ClosingTheMainWindowEndsTheRun)
{
    QTimer::singleShot(50, [] { mainWindow()->close(); });
    EXPECT_EQ(shell::_Main(), 0);
}

TEST(Startup, TheProgramStartsAndKeepsRunning)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSALINE_BINARY_DIR "/tessaline"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}
