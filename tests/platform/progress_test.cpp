// The progress panel of long work: hidden at first, it shows over the window
// as the work goes on, and its Cancel button, clicked as a user clicks it,
// stops the work.
#include "platform/QtServices.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Progress, ThePanelShowsAndItsCancelButtonStopsTheWork)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::QtServices services;
    const std::unique_ptr<platform::Progress> progress = services.progress(&window, QStringLiteral("Working..."), 1000);
    QProgressDialog *panel = window.findChild<QProgressDialog *>(QStringLiteral("progressPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible()); // not for work of a moment
    int done = 0;
    bool clicked = false;
    while (done < 1000 && progress->step(++done)) {
        QThread::msleep(5);
        if (!clicked && panel->isVisible()) {
            EXPECT_EQ(panel->labelText(), QStringLiteral("Working..."));
            EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
            QPushButton *cancel = panel->findChild<QPushButton *>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            clicked = true;
        }
    }
    EXPECT_TRUE(clicked);
    EXPECT_LT(done, 1000); // the step after the click stopped the work
}
