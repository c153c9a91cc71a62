// A fresh main window over an empty config folder, shown offscreen and in
// front, so that menu commands reach it; the recording services answer it.
#pragma once

#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "support/RecordingServices.h"
#include "support/WelcomeReminder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>

class FrontWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts();
        QDir(platform::preferencesFolder()).removeRecursively();
        services = &RecordingServices::install();
        w = std::make_unique<doc>();
        w->show();
        testenv::closeWelcomeReminder(*w);
        Menu()->setFrontWindowForTesting(w.get());
    }
    void TearDown() override
    {
        Menu()->setFrontWindowForTesting(nullptr);
        w.reset();
    }

    // The window active, so that clicks and keys move the focus as a user's do.
    void activate()
    {
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    RecordingServices *services = nullptr;
    std::unique_ptr<doc> w;
};
