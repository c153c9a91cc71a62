// A quit signal while the user holds a drag: the drag runs an event loop of
// its own until the mouse button is let go. Qt's minimal platform runs that
// loop as a desktop does (the offscreen one has none), so these tests run on
// it, through the real start-up routine and event loop.
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/SharedWindow.h"
#include "shell/App.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "support/MainWindowUi.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using mainwindow::window::doc;
using mainwindow::window::mainWindow;

namespace {

// The drag the editor started, while it runs.
bool dragRuns(const QWidget &window)
{
    return window.findChild<QDrag *>() != nullptr;
}

} // namespace

// Typed text, selected and dragged with the mouse button held: the signal
// ends the drag as Escape would and the run as Quit does, at once, the
// text saved where it was typed.
TEST(QuitRequests, ASignalDuringAHeldDragEndsTheRunAtOnce)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QDir(platform::preferencesFolder()).removeRecursively();
        std::signal(sig, SIG_DFL); // as the program starts from a desktop
        const QString typed = QStringLiteral("dragged but kept %1").arg(sig);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            ADD_FAILURE() << "the signal did not end the run";
            QCoreApplication::exit(2);
        });
        giveUp.start(15000);

        QElapsedTimer sinceSignal;
        bool dragged = false;
        QTimer signalInDrag;
        signalInDrag.setInterval(20);
        QObject::connect(&signalInDrag, &QTimer::timeout, [&] {
            doc *w = platform::SharedWindow<doc>::existing();
            if (!w || !dragRuns(*w))
                return;
            dragged = true;
            signalInDrag.stop();
            sinceSignal.start();
            ::raise(sig);
        });
        QTimer::singleShot(0, [&] {
            doc *w = mainWindow();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            testenv::closeWelcomeReminder(*w);
            QTextEdit *editor = ui(w).Field1;
            editor->setFocus();
            QTest::keyClicks(editor, typed);
            QTest::keySequence(editor, QKeySequence::SelectAll);
            // Pressed on the selected text and moved past the drag distance:
            // the drag's own loop turns inside the move until it ends.
            const QPoint on = editor->cursorRect(QTextCursor(editor->document())).center() + QPoint(4, 0);
            signalInDrag.start();
            QTest::mousePress(editor->viewport(), Qt::LeftButton, {}, on);
            QTest::mouseMove(editor->viewport(), on + QPoint(QApplication::startDragDistance() * 4, 10));
            QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, on);
        });
        EXPECT_EQ(shell::_Main({}), 0);
        EXPECT_TRUE(dragged) << "no drag was started";
        EXPECT_LT(sinceSignal.elapsed(), 2000);
        const auto saved = store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(store::plainTextOf(*saved), typed);
        EXPECT_TRUE(QFileInfo::exists(testenv::prefsPath(store::kNoteIndexFileName)));
    }
}
