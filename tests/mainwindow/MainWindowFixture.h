// A real main window, shown offscreen, for the main window's tests: its
// content area can be sized exactly, and rows put into its note list.
#pragma once

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "shell/SharedParts.h"
#include "store/NoteRow.h"
#include "support/NoteRows.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>
#include "support/Eventually.h"

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileTypes::_Initialize();
        shell::installSharedParts();
        platform::setResourcesFolderForTesting(QStringLiteral(TESSALINE_SOURCE_DIR "/resources"));
        RecordingServices::install();
        w = std::make_unique<doc>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        testenv::closeWelcomeReminder(*w);
    }

    void TearDown() override
    {
        w.reset(); // no Close: nothing is saved and nothing quits
        platform::setResourcesFolderForTesting(QString());
    }

    // Sizes the window so that its content area is W x H.
    void setContentSize(int W, int H)
    {
        QCoreApplication::processEvents();
        const QSize extra = w->size() - w->content()->size();
        w->resize(W + extra.width(), H + extra.height());
        EXPECT_EVENTUALLY_EQ_WITHIN(w->content()->size(), QSize(W, H), 2000);
    }

    // Drags the splitter grip so that the pointer stands at content x.
    void dragGripTo(int x)
    {
        QWidget *grip = w->sliderectangle;
        const QPoint start(1, 5);
        QTest::mousePress(grip, Qt::LeftButton, {}, start);
        const QPoint local(x - grip->x(), 5);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(grip->mapToGlobal(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, local);
    }

    std::unique_ptr<doc> w;
};
