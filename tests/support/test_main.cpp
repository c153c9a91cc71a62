// One main for every test program: a private home, a fixed locale, Qt offscreen.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include "platform/Dates.h"
#include "platform/MakerLinks.h"
#include "support/HeldClock.h"

#include <QLocale>

#ifdef TESSALINE_TEST_GUI
#include <QApplication>
#include "support/RecordingServices.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    testenv::setUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Tests never depend on today's date: the program's clock stands still.
    platform::setClockForTesting(testenv::fixedMoment());
    // Nor on the network: an update check that a test does not point at a
    // server of its own goes to a closed port of this machine.
    platform::setUpdateFeedAddressForTesting(QStringLiteral("http://127.0.0.1:9/updates/tessaline.xml"));
    TestApplication app(argc, argv);
    TestApplication::setApplicationName("tessaline-tests");
#ifdef TESSALINE_TEST_GUI
    // No test may ever block on a real message box, panel or sound.
    RecordingServices::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
