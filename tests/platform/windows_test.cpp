/*
 * Checks three kinds of window helper. One is a per-type shared window, made on first use, reused
 * while it lives and made afresh once it has closed and deleted itself. Another is the sheet,
 * movable-modal and floating presentations, which return at once with the modality or window flags
 * they set. The last is work deferred until a window's first paint, with a timeout that runs it
 * when no paint comes and no run once its owner is gone. Panel counts its constructions, so a
 * reused instance can be told from a new one.
 */
#include "platform/SharedWindow.h"
#include "platform/Windows.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>
#include "support/Eventually.h"

namespace {
// A dialog with one named line edit, so a test can tell a fully built window from an empty one.
class Panel : public QDialog
{
public:
    Panel()
    {
        auto *field = new QLineEdit(this);
        field->setObjectName("eNameField");
        ++created;
    }
    // Shared by every test in the program, so a test that counts with it resets it first.
    static inline int created = 0;
};
} // namespace

TEST(Windows, SharedInstanceIsCreatedOnFirstUseAndAgainAfterClosing)
{
    // Resets the count, so the counts below do not depend on earlier tests.
    Panel::created = 0;
    EXPECT_EQ(platform::SharedWindow<Panel>::existing(), nullptr);
    Panel *first = platform::SharedWindow<Panel>::instance();
    EXPECT_EQ(platform::SharedWindow<Panel>::instance(), first);
    EXPECT_EQ(Panel::created, 1);

    first->show();
    first->close(); // deletes itself
    // The deletion that close() starts does not happen at once, so the test waits for existing()
    // to turn null instead of checking straight away.
    EXPECT_EVENTUALLY_EQ(platform::SharedWindow<Panel>::existing(), nullptr);
    Panel *second = platform::SharedWindow<Panel>::instance();
    EXPECT_EQ(Panel::created, 2);
    EXPECT_NE(second->findChild<QLineEdit *>("eNameField"), nullptr); // a fresh window, with its controls
    second->close();
}

TEST(Windows, SheetsAndModalWindowsReturnAtOnce)
{
    QMainWindow main;
    main.show();
    auto *sheet = new Panel;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    platform::showSheet(sheet, &main); // returns without a nested loop
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &main);
    // A QPointer turns null when the dialog is destroyed, so it can watch a WA_DeleteOnClose
    // dialog without being left dangling.
    QPointer<Panel> watch(sheet);
    sheet->accept();
    EXPECT_EVENTUALLY(watch.isNull());

    Panel modal;
    platform::showMovableModal(&modal);
    EXPECT_TRUE(modal.isVisible());
    EXPECT_EQ(modal.windowModality(), Qt::ApplicationModal);
    modal.reject();

    QWidget floating;
    // A floating window shown with no owner is still shown, as a tool window.
    platform::showFloating(&floating, nullptr);
    EXPECT_TRUE(floating.isVisible());
    EXPECT_TRUE(floating.windowFlags().testFlag(Qt::Tool));
}

// Work that waits for a window's first frame: after the paint (one frame of
// several controls runs it once), at the latest when the window is never
// painted, and never once its owner has gone.
TEST(Windows, WorkAfterTheFirstPaintRunsOnceAtTheLatestAndNotWithoutItsOwner)
{
    using namespace std::chrono_literals;
    {
        QMainWindow window;
        window.setCentralWidget(new QLineEdit);
        int runs = 0;
        // The one-hour timeout keeps the fallback out of the way, so only a paint can run the
        // work; the window is both the one watched and the owner.
        platform::afterFirstPaint(window, window, [&] { ++runs; }, 1h);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0); // not shown, not painted
        window.show();
        EXPECT_EVENTUALLY_EQ_WITHIN(runs, 1, 3000);
        // A later update and a forced repaint of a child must not run the work a second time; the
        // 50 ms wait lets any queued paint arrive first.
        window.update();
        window.centralWidget()->repaint();
        QTest::qWait(50);
        EXPECT_EQ(runs, 1);
    }
    {
        QMainWindow hidden; // never shown
        int runs = 0;
        // The window is never shown, so only the 20 ms timeout can run the work.
        platform::afterFirstPaint(hidden, hidden, [&] { ++runs; }, 20ms);
        EXPECT_EVENTUALLY_EQ_WITHIN(runs, 1, 3000);
        // Waiting past the timeout again shows that it fires only once.
        QTest::qWait(50);
        EXPECT_EQ(runs, 1);
    }
    {
        QMainWindow window;
        int runs = 0;
        auto *owner = new QObject;
        // The owner is a separate object, deleted before the window is shown. The 100 ms wait
        // covers both the 20 ms timeout and the first paint, so neither path may run the work.
        platform::afterFirstPaint(window, *owner, [&] { ++runs; }, 20ms);
        delete owner;
        window.show();
        QTest::qWait(100);
        EXPECT_EQ(runs, 0);
    }
}
