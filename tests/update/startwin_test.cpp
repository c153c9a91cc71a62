// The welcome and donation reminder: when start-up shows it, and how each
// way of closing it keeps the do-not-show choice in the main window.
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/MakerLinks.h"
#include "platform/SharedWindow.h"
#include "shell/SharedParts.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingServices.h"

#include "update/startwin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using mainwindow::window::doc;
using update::startwin;

namespace {

class Reminder : public MainWindowTest
{
protected:
    Reminder()
        : MainWindowTest(Start::ByTest) // each test writes its settings, then starts the window
    {
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Each test begins with no reminder open, so a reminder left behind cannot satisfy a later
        // reminder() check.
        closeReminder();
    }
    void TearDown() override
    {
        closeReminder();
        MainWindowTest::TearDown();
    }

    // Gives the reminder only if one exists; this never makes one, so a null result means nothing
    // brought it.
    static startwin *reminder() { return platform::SharedWindow<startwin>::existing(); }
    static void closeReminder()
    {
        if (startwin *s = reminder())
            s->close();
        // Closing may only schedule the window's deletion. Flushing the deferred deletes now lets
        // that deletion run, so the next reminder() returns null rather than a closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A settings file holding only the reminder's two keys (each when given).
    static void writeSettings(std::optional<int> versionLastUsed, std::optional<bool> doNotShow)
    {
        // A key whose optional is empty is left out of the file, so the "version key missing" case
        // sees start-up's own default for it.
        store::XMLPreferences p;
        p.InitPrefFile(store::kSettingsFileName);
        if (versionLastUsed)
            p.SetPrefInteger(QStringLiteral("versionnumberlastused"), *versionLastUsed);
        if (doNotShow)
            p.SetPrefBoolean(QStringLiteral("DoNotShowReminder"), *doNotShow);
        // ASSERT_TRUE in a void helper ends only this helper, not the calling test, when the file
        // cannot be written.
        ASSERT_TRUE(p.WritePrefFile());
    }
    // Shows the main window, as start-up does once it is made, and waits
    // for the reminder it brings.
    static startwin *showMain(doc &w)
    {
        w.show();
        // QTest::qWaitFor gives up after its default five seconds. The reminder is returned even
        // when the wait failed, so it may be null and callers assert on it.
        EXPECT_TRUE(QTest::qWaitFor([] { return reminder() && reminder()->isVisible(); }));
        return reminder();
    }
    static bool savedDoNotShow()
    {
        // Reads the file afresh, so it sees only what was written to disk, not the settings held
        // in memory. A missing key reads as false.
        store::XMLPreferences p;
        p.InitPrefFile(store::kSettingsFileName);
        return p.GetPrefBoolean(QStringLiteral("DoNotShowReminder"), false);
    }
};

} // namespace

TEST_F(Reminder, StartUpShowsItWhenDue)
{
    // The table's rule: a set flag hides the reminder only when the last used version is 494 or
    // later. For example, "493 with the flag set" is shown, and the flag is cleared, so an older
    // version's choice does not carry over. A missing version key or a clear flag also brings it.
    const struct
    {
        const char *name;
        bool settingsFile;
        std::optional<int> versionLastUsed;
        std::optional<bool> doNotShow;
        bool shown;
        bool flagAfter;
    } cases[] = {
        {"no settings file", false, {}, {}, true, false},
        {"version key missing, flag set", true, {}, true, true, false},
        {"493 with the flag set", true, 493, true, true, false},
        {"494 with the flag set", true, 494, true, false, true},
        {"495 with the flag set", true, 495, true, false, true},
        {"494 with the flag clear", true, 494, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a settings folder, which the "no settings file" case needs and
        // which keeps one case's file from reaching the next.
        QDir(platform::preferencesFolder()).removeRecursively();
        if (c.settingsFile)
            writeSettings(c.versionLastUsed, c.doNotShow);
        RecordingServices::install();
        w = start();
        EXPECT_EQ(reminder() != nullptr, c.shown);
        EXPECT_EQ(w->editedSettings().pDoNotShowReminder, c.flagAfter);
        if (c.shown) {
            // It comes up only after the main window, in front of it and
            // with the focus, a window of its own that nothing keeps above.
            EXPECT_FALSE(reminder()->isVisible());
            startwin *s = showMain(*w);
            ASSERT_TRUE(s);
            EXPECT_TRUE(w->isVisible());
            // Activation passes through the window system, so it is waited for rather than checked
            // at once.
            EXPECT_TRUE(QTest::qWaitFor([s] { return QApplication::activeWindow() == s; }));
            EXPECT_EQ(s->parentWidget(), nullptr);
            EXPECT_EQ(s->windowType(), Qt::Window);
            // With no parent widget and no transient parent, the window system keeps nothing tying
            // the reminder above the main window.
            EXPECT_EQ(s->windowHandle()->transientParent(), nullptr);
        }
        w.reset();
        // Destroy the main window, then close the reminder, so the next case starts from nothing.
        closeReminder();
    }
}

TEST_F(Reminder, TheWelcomeNamesThisPlatform)
{
    w = start();
    startwin *s = showMain(*w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->s->text(), "Tessaline is a donationware application for Linux. Please consider donating to help "
                            "towards development costs and ensure future support.\n\n"
                            "Thank you to those who have donated in the past.");
    w.reset();
    closeReminder();
}

TEST_F(Reminder, EveryWayOfClosingKeepsATickedBox)
{
    enum How { CloseButton, Donate, CloseBox, Escape, Return };
    const struct
    {
        const char *name;
        How how;
        bool ticked;
    } cases[] = {
        {"Close, ticked", CloseButton, true},   {"Close, unticked", CloseButton, false},
        {"Donate, ticked", Donate, true},       {"Donate, unticked", Donate, false},
        {"close box, ticked", CloseBox, true},  {"close box, unticked", CloseBox, false},
        {"Escape, ticked", Escape, true},       {"Escape, unticked", Escape, false},
        {"Return, ticked", Return, true},       {"Return, unticked", Return, false},
    };
    w = start(); // a first start shows the reminder
    showMain(*w);
    // The first start's own reminder is closed, so each case works on one that showReminder makes.
    closeReminder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServices &rec = RecordingServices::install();
        w->editedSettings().pDoNotShowReminder = false;
        mainwindow::window::windowLinks().showReminder(*w);
        startwin *s = reminder();
        ASSERT_TRUE(s && s->isVisible());
        EXPECT_EQ(s->windowTitle(), "Welcome to Tessaline");
        EXPECT_EQ(s->cDoNotShowReminder->text(), "Do not show reminder again for this version");
        EXPECT_FALSE(s->cDoNotShowReminder->isChecked());
        s->cDoNotShowReminder->setChecked(c.ticked);
        switch (c.how) {
        case CloseButton: s->b3->click(); break;
        case Donate: s->b->click(); break;
        case CloseBox: s->close(); break;
        case Escape: QTest::keyClick(s, Qt::Key_Escape); break;
        case Return: QTest::keyClick(s, Qt::Key_Return); break;
        }
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(w->editedSettings().pDoNotShowReminder, c.ticked);
        // Of all the ways of closing, only the Donate case opens a page: the donation page, once.
        EXPECT_EQ(rec.urls, c.how == Donate ? QStringList{platform::kMakerDonationPage} : QStringList{});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The closed reminder is deleted, so the next case's showReminder makes a new one with the
        // box unticked again.
        EXPECT_EQ(reminder(), nullptr);
    }
    // It never clears a flag that is already set.
    w->editedSettings().pDoNotShowReminder = true;
    mainwindow::window::windowLinks().showReminder(*w);
    // The box is left unticked here. The already-set flag must survive a close that would
    // otherwise write false.
    reminder()->b3->click();
    EXPECT_TRUE(w->editedSettings().pDoNotShowReminder);
}

TEST_F(Reminder, ATickAfterTheMainWindowClosedIsNotSaved)
{
    // Per the start-up table, 493 with the flag set shows the reminder and clears the flag in
    // memory.
    writeSettings(493, true);
    w = start();
    startwin *s = showMain(*w);
    ASSERT_TRUE(s && s->isVisible());
    s->cDoNotShowReminder->setChecked(true);
    // The main window's close writes the settings with the flag as it stands
    // (cleared).
    ASSERT_TRUE(w->close());
    EXPECT_FALSE(savedDoNotShow());
    ASSERT_EQ(reminder(), s);
    s->close();
    EXPECT_FALSE(savedDoNotShow());
    w.reset();
    closeReminder();

    // Closing after the main window is gone changes nothing and makes no window.
    w = start(); // 494, flag clear: shown
    s = showMain(*w);
    ASSERT_TRUE(s && s->isVisible());
    s->cDoNotShowReminder->setChecked(true);
    w.reset();
    s->close();
    EXPECT_EQ(platform::SharedWindow<doc>::existing(), nullptr);
}
