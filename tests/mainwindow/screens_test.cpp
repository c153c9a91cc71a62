// The main window's stored bounds at start-up, on two screens side by side
// (this program runs offscreen with the screens of two-screens.json): a size
// beyond both is held to them, a window spread over both keeps its size, one
// off every screen comes onto the primary screen, one partly on a screen
// stays where it was.
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Each case writes the bounds, then starts a window over them.
class WindowBoundsOnTwoScreens : public MainWindowTest
{
protected:
    WindowBoundsOnTwoScreens()
        : MainWindowTest(Start::ByTest)
    {
    }
};

TEST_F(WindowBoundsOnTwoScreens, StoredBoundsFitTheScreensAtStartUp)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the test's screen set-up was not applied";
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
    ASSERT_EQ(screens.at(1)->availableGeometry(), QRect(1280, 0, 1920, 1080));
    const struct
    {
        const char *name;
        int left, top, width, height;
        QRect bounds; // expected
    } cases[] = {
        {"spread over both screens", 200, 50, 2600, 900, QRect(200, 50, 2600, 900)},
        {"20,000 by 20,000", 0, 0, 20000, 20000, QRect(0, 0, 3200, 1080)},
        {"partly beyond the right screen", 3000, 100, 700, 500, QRect(3000, 100, 700, 500)},
        {"partly above the top", 100, -300, 700, 500, QRect(100, -300, 700, 500)},
        {"Left 3000, Top 2500: off every screen", 3000, 2500, 700, 500, QRect(290, 262, 700, 500)},
        {"below the smaller screen, beside the larger", 100, 1040, 700, 500, QRect(290, 262, 700, 500)},
        {"32,767 everywhere", 32767, 32767, 32767, 32767, QRect(0, 0, 3200, 1080)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(platform::preferencesFolder()).removeRecursively();
        RecordingServices::install();
        {
            store::XMLPreferences p;
            p.InitPrefFile(store::kSettingsFileName);
            p.SetPrefInteger("Window-Left", c.left);
            p.SetPrefInteger("Window-Top", c.top);
            p.SetPrefInteger("Window-Width", c.width);
            p.SetPrefInteger("Window-Height", c.height);
            ASSERT_TRUE(p.WritePrefFile());
        }
        w = start();
        EXPECT_EQ(w->geometry(), c.bounds);
        // Shown, it keeps its size, and some of it is on a screen (the
        // window system may nudge it to keep its frame in view).
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_EQ(w->size(), c.bounds.size());
        EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [&](const QScreen *s) {
            return s->availableGeometry().intersects(w->frameGeometry());
        }));
        EXPECT_TRUE(RecordingServices::get().messages.isEmpty());
    }
}

} // namespace
