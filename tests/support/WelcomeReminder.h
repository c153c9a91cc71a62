// The welcome reminder that a first start (and every start until the user
// turns it off) brings in front of the main window once that window has drawn
// its first frame. Tests that drive the main window with clicks and keys
// close it first, as the user would; for tests that link the windows above
// the main window (the shell).
#pragma once

#include "mainwindow/window/doc.h"
#include "platform/SharedWindow.h"
#include "update/startwin.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace testenv {

// Waits for the reminder that `main` brings, if its start brings one, and
// closes it. `main` is shown already.
inline void closeWelcomeReminder(const mainwindow::window::doc &main)
{
    if (main.viewedSettings().pDoNotShowReminder)
        return; // not shown at this start
    EXPECT_TRUE(QTest::qWaitFor([] {
        const update::startwin *s = platform::SharedWindow<update::startwin>::existing();
        return s && s->isVisible();
    })) << "the welcome reminder did not come up";
    if (update::startwin *s = platform::SharedWindow<update::startwin>::existing())
        s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testenv
