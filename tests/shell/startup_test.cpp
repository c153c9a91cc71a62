// Start-up and quitting, through the real start-up routine and event loop.
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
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
#include <QPlatformSurfaceEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mainwindow::window::doc;
using mainwindow::window::mainWindow;
using shell::App;
using shell::HiddenContextualMenu;
using shell::Menu;

TEST(Startup, OpensTheMainWindowWithItsMenusAndQuitsWithCodeZero)
{
    const QString undo = editing::UndoFolder::path(platform::temporaryFolder());
    for (const char *level : {"0", "1", "5"})
        testenv::writeFile(undo + "/" + level, "level");

    QStringList titles;
    QString windowTitle;
    QSize size, minimum;
    bool hiddenMenuShown = true;
    QTimer::singleShot(50, [&] {
        doc *w = mainWindow();
        windowTitle = w->windowTitle();
        size = w->centralWidget()->size();
        minimum = w->centralWidget()->minimumSize();
        for (QAction *a : w->menuBar()->actions())
            if (a->isVisible())
                titles << a->text();
        hiddenMenuShown = HiddenContextualMenu()->isVisible();
        EXPECT_EQ(App()->MenuBar(), Menu());
        EXPECT_EQ(platform::FileTypes::all().size(), 5u);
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

namespace {

// Counts the times the program's icon reaches the main window's frame as an
// X server receives it: the icon the window has as its frame is made (its
// own, else the application's), and each one given to the window after.
class IconDeliveries : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only these two events count; any other may come while the window
        // is being destroyed, when it can no longer be looked at as `doc`.
        const bool frameMade = event->type() == QEvent::PlatformSurface
                               && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                                      == QPlatformSurfaceEvent::SurfaceCreated;
        const bool iconGiven = event->type() == QEvent::WindowIconChange && m_frameMade;
        if (!frameMade && !iconGiven)
            return false;
        const doc *w = platform::SharedWindow<doc>::existing();
        if (!w || watched != w->windowHandle())
            return false;
        if (frameMade) {
            m_frameMade = true;
            if (!w->windowHandle()->icon().isNull())
                ++count;
        } else {
            ++count;
        }
        return false;
    }

private:
    bool m_frameMade = false;
};

// "16x16" and so on, for a readable failure.
std::vector<std::string> sizeNames(const QList<QSize> &sizes)
{
    std::vector<std::string> names;
    for (const QSize &size : sizes)
        names.push_back(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    return names;
}

} // namespace

// The shown window carries the program's own icon in the sizes title bars
// and task switchers draw (the larger ones are the installed theme's), handed
// to its frame once; the windows opened later take the same; and the window
// names the desktop entry it belongs to.
TEST(Startup, TheWindowShowsTheProgramsIconAndNamesItsDesktopEntry)
{
    const std::vector<std::string> small{"16x16", "22x22", "24x24", "32x32", "48x48", "64x64"};
    IconDeliveries deliveries;
    qApp->installEventFilter(&deliveries);
    std::vector<std::string> sizes, laterWindows;
    QImage shown;
    QSize between, disabled, large;
    QString desktopName;
    QTimer::singleShot(50, [&] {
        doc *w = mainWindow();
        if (QTest::qWaitForWindowExposed(w) && w->windowHandle()) {
            const QIcon icon = w->windowHandle()->icon();
            sizes = sizeNames(icon.availableSizes());
            shown = icon.pixmap(QSize(48, 48)).toImage();
            between = icon.pixmap(QSize(40, 40)).size();
            disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).size();
            large = icon.pixmap(QSize(256, 256)).size();
        }
        laterWindows = sizeNames(QApplication::windowIcon().availableSizes());
        desktopName = QGuiApplication::desktopFileName();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main(), 0);
    qApp->removeEventFilter(&deliveries);
    EXPECT_EQ(desktopName, "tessaline");
    EXPECT_EQ(sizes, small);
    EXPECT_EQ(laterWindows, small);
    EXPECT_EQ(deliveries.count, 1);
    EXPECT_EQ(between, QSize(40, 40)); // the 48-pixel picture made smaller, never larger than asked
    EXPECT_EQ(disabled, QSize(32, 32));
    EXPECT_EQ(large, QSize(64, 64)); // the largest it carries, never blown up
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
