// Alarms: the alarm time text read as a moment (made of all its parts at
// once), and the check that announces each due alarm once and clears it.
#include "support/MainWindowFixture.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Sounds.h"
#include "shell/SharedParts.h"
#include "store/NoteRow.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/HeldClock.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using store::NoteRow;

namespace {

struct ParseCase
{
    const char *text;
    QDateTime now;
    QDateTime expected;
};

QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(AlarmParse, AllPartsAtOnceOnlyOutOfRangeValuesCarry)
{
    const ParseCase cases[] = {
        {"09:05;07/03/2027", at(2026, 3, 14, 10, 30, 15), at(2027, 3, 7, 9, 5, 15)},
        // Read in February, the 30th of April is the 30th of April.
        {"12:00;30/04/2026", at(2026, 2, 10, 8, 0, 42), at(2026, 4, 30, 12, 0, 42)},
        // The 29th of February of a leap year, read in a year without one.
        {"12:00;29/02/2028", at(2027, 1, 20, 8, 0, 0), at(2028, 2, 29, 12, 0, 0)},
        // Out of range values carry into the next unit.
        {"12:00;31/04/2026", at(2026, 3, 14, 10, 30, 15), at(2026, 5, 1, 12, 0, 15)},
        {"25:70;31/12/2026", at(2026, 3, 14, 10, 30, 15), at(2027, 1, 1, 2, 10, 15)},
        {"00:00;01/13/2026", at(2026, 3, 14, 10, 30, 15), at(2027, 1, 1, 0, 0, 15)},
        {"10:00;00/03/2026", at(2026, 3, 14, 10, 30, 15), at(2026, 2, 28, 10, 0, 15)},
        // Digits of any number; a missing separator leaves the rest to the later parts.
        {"8:5;4/7/2030", at(2026, 3, 14, 10, 30, 15), at(2030, 7, 4, 8, 5, 15)},
        {"12:30", at(2026, 3, 14, 10, 30, 15), at(29, 11, 30, 12, 0, 15)},
    };
    for (const ParseCase &c : cases) {
        testenv::HeldClock clock(c.now);
        EXPECT_EQ(mainwindow::list::AlarmCheck::getdatefromstring(c.text), c.expected) << c.text;
    }
    // The empty text lies before any real moment.
    EXPECT_LT(mainwindow::list::AlarmCheck::getdatefromstring(""), at(1, 1, 1, 0, 0, 0));
    // Numbers out of any range (a damaged index) leave the day as today's.
    for (const char *text : {"12:00;99999999999999999999/01/2026", "1e400:1e400;1e400/1e400/1e400"})
        EXPECT_EQ(mainwindow::list::AlarmCheck::getdatefromstring(text).date(), platform::currentDateTime().date()) << text;
}

// The alarm check as the user meets it: a start runs it over the notes read in.
class Alarms : public MainWindowTest
{
protected:
    Alarms() : MainWindowTest(Start::ByTest) {}

    // A window started over notes "note 0", "note 1", ... with these alarm
    // texts, the alarm sound allowed or not.
    void startOver(const QStringList &alarms, bool sound)
    {
        w.reset();
        store::XMLPreferences settings;
        settings.InitPrefFile(store::kSettingsFileName);
        settings.SetPrefBoolean("PlayAlarmSound", sound);
        ASSERT_TRUE(settings.WritePrefFile());
        store::XMLPreferences index;
        index.InitPrefFile(store::kNoteIndexFileName);
        index.SetPrefInteger("NumberOfNotes", int(alarms.size()));
        for (int r = 0; r < alarms.size(); ++r) {
            const QString n = QString::number(r + 1);
            index.SetPrefString("NoteFileName" + n, n);
            index.SetPrefString("NoteName" + n, "note " + QString::number(r));
            index.SetPrefString("NoteTimer" + n, alarms[r]);
            ASSERT_TRUE(store::writeNoteBodyFile(n, {}));
        }
        ASSERT_TRUE(index.WritePrefFile());
        w = start();
    }
    QStringList alarmCells() const
    {
        QStringList out;
        for (int r = 0; r < ui(w).ListBox1->ListCount(); ++r)
            out << ui(w).ListBox1->Cell(r, NoteRow::AlarmTime);
        return out;
    }
};

TEST_F(Alarms, DueAlarmsAreAnnouncedOnceInListOrder)
{
    testenv::HeldClock clock(at(2026, 3, 14, 10, 30, 15));
    ASSERT_NO_FATAL_FAILURE(startOver(
        {"10:29;14/03/2026", "no time", "10:31;14/03/2026", "", "10:30;14/03/2026", "NO TIME", "12:30"}, false));
    EXPECT_EQ(services().messages,
              (QStringList{"Alarm Reminder\n\nnote 0", "Alarm Reminder\n\nnote 3", "Alarm Reminder\n\nnote 4",
                           "Alarm Reminder\n\nnote 6"}));
    EXPECT_TRUE(services().sounds.isEmpty());
    EXPECT_EQ(alarmCells(), (QStringList{"No Time", "no time", "10:31;14/03/2026", "No Time", "No Time", "NO TIME",
                                         "No Time"}));
    // The next start's check finds nothing more.
    finish(w);
    services().messages.clear();
    w = start();
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
}

TEST_F(Alarms, TheSoundPlaysWhenAllowedAndThere)
{
    ASSERT_NO_FATAL_FAILURE(startOver({"00:00;01/01/2020"}, true));
    ASSERT_EQ(services().sounds.size(), 1);
    EXPECT_TRUE(services().sounds.first().endsWith("alarmclock.mp3"));
    EXPECT_EQ(services().messages.size(), 1);

    // Without the sound file, the message alone.
    platform::installSoundSource([](const QString &) { return QString(); });
    services().sounds.clear();
    services().messages.clear();
    ASSERT_NO_FATAL_FAILURE(startOver({"00:00;01/01/2020"}, true));
    EXPECT_TRUE(services().sounds.isEmpty());
    EXPECT_EQ(services().messages, QStringList{"Alarm Reminder\n\nnote 0"});
    shell::installSharedParts();
}

} // namespace
