// Older versions' data: classic style data, the saved-notes file, the notes
// file, single note files and the legacy preferences file.
#include "interchange/LegacyNotes.h"
#include "interchange/LegacySettings.h"
#include "interchange/LegacyStyle.h"
#include "interchange/Rtf.h"

#include "ForkBuilder.h"
#include "platform/MacFileInfo.h"
#include "store/NonRegularFiles.h"
#include "support/StyleRuns.h"
#include "support/StyleScrap.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

using namespace interchange;
using forkbuilder::buildFork;
using forkbuilder::buildStrFork;
using store::rgb;
using store::StyledText;
using store::StyleRun;
using testenv::styleRun;
using testenv::styleScrap;

namespace {

// Passed as today's date to every reader; the field tests show it filling in any note whose
// creation date is empty.
const QString kToday = QStringLiteral("Saturday, March 14, 2026");

StyleRun plain(const QString &text)
{
    return styleRun(text);
}

// Note k's field f gets id f * 1000 + k. Example: strings(7, 4) gives 0, 1000, 2000, 3000 for k =
// 0, then 1, 1001, 2001 for k = 1, so the last note may be short. A count of 0 gives an empty map
// at once.
QMap<int, QByteArray> strings(int count, int perNote)
{
    // Resources of `count` in total laid out as notes of `perNote` resources.
    QMap<int, QByteArray> res;
    for (int k = 0; res.size() < count; ++k)
        for (int field = 0; field < perNote && res.size() < count; ++field)
            res.insert(field * 1000 + k, QByteArray::number(field) + "/" + QByteArray::number(k));
    return res;
}

} // namespace

// The first number of each element is its start in the text. Element 2 starts at 9, the length of
// "Bold red\r". The element starting at 4 leaves "Bold" as a plain run before it.
TEST(LegacyStyle, ElementsBecomeRuns)
{
    const QString text = QStringLiteral("Bold red\rplain tail");
    struct Case
    {
        const char *name;
        QByteArray style;
        StyledText expected;
    };
    // Absent or one-byte style data leaves the whole text as one plain run. An element count
    // larger than the elements present reads only those present. Starts that go backwards or past
    // the text end up as one run over the whole text, and neighbours with equal styles merge.
    const Case cases[] = {
        {"two elements",
         styleScrap({{0, 21, 0x01, 18, 0xFFFF, 0, 0}, {9, 22, 0x06, 10, 0, 0, 0x8000}}),
         {styleRun(QStringLiteral("Bold red\r")).bold().size(18).color(rgb(255, 0, 0)).font(QStringLiteral("Helvetica")),
          styleRun(QStringLiteral("plain tail")).italic().underline().size(10).color(rgb(0, 0, 128)).font(QStringLiteral("Courier"))}},
        {"no style data", QByteArray(), {plain(text)}},
        {"one byte", QByteArray(1, '\x01'), {plain(text)}},
        {"first element after the start", styleScrap({{4, 0, 0, 0, 0, 0, 0}}),
         {plain(QStringLiteral("Bold")), styleRun(QStringLiteral(" red\rplain tail")).font(QStringLiteral("System"))}},
        {"count claims more than present", styleScrap({{0, 999, 0x01, 12, 0, 0, 0}}, 500),
         {styleRun(text).bold()}},
        {"starts out of order or outside the text",
         styleScrap({{0, 20, 0, 12, 0, 0, 0}, {-5, 20, 0x01, 12, 0, 0, 0}, {100000, 20, 0x02, 12, 0, 0, 0}}),
         {styleRun(text).bold().font(QStringLiteral("Times"))}},
        {"equal neighbours merge", styleScrap({{0, 3, 0, 12, 0, 0, 0}, {3, 3, 0, 12, 0, 0, 0}}),
         {styleRun(text).font(QStringLiteral("Geneva"))}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styledTextFromLegacyStyle(text, c.style), c.expected) << c.name;
    // Empty text yields no runs, whatever style data comes with it.
    EXPECT_TRUE(styledTextFromLegacyStyle(QString(), styleScrap({{0, 0, 1, 12, 0, 0, 0}})).isEmpty());
}

// 12 resources give 2 notes, 11 give 2 and 17 give 3, so a partial group of six still counts as a
// note; the count rounds up. legacyNoteCount(20, 7) is 3 by the same rule, and 0 resources give 0
// notes.
TEST(LegacyNotes, SavedNotesFileCountsSixResourcesANote)
{
    struct Case
    {
        int resources;
        int notes;
    };
    for (const Case c : {Case{12, 2}, Case{11, 2}, Case{17, 3}, Case{5, 1}, Case{0, 0}, Case{6, 1}}) {
        const auto fork = platform::ResourceFork::parse(buildStrFork(strings(c.resources, 6)));
        ASSERT_TRUE(fork);
        EXPECT_EQ(readLegacySavedNotes(*fork, kToday).size(), c.notes) << c.resources;
    }
    EXPECT_EQ(legacyNoteCount(20, 7), 3);
    EXPECT_EQ(legacyNoteCount(0, 0), 0);
}

TEST(LegacyNotes, SavedNotesFileFields)
{
    const StyleRun hi = styleRun(QStringLiteral("Hi")).bold().size(14).color(rgb(1, 2, 3)).font(QStringLiteral("Monaco"));
    const QByteArray rtf = rtfFromStyledText({hi});
    // Note 0 uses ids 0 to 6000 and note 1 uses 1 to 6001. In this file the body at 1000 is RTF
    // and must read back as the same styled run.
    const auto fork = platform::ResourceFork::parse(buildStrFork({
        {0, "Caf\xC3\xA9"}, {1000, rtf}, {3000, "Monday, May 4, 1998"}, {4000, "1998-05-05 09:00"}, {5000, "3"}, {6000, "2"},
        {1, "No date"}, {1001, ""}, {3001, ""}, {4001, ""}, {5001, ""}, {6001, ""},
    }));
    ASSERT_TRUE(fork);
    const QList<LegacyNote> notes = readLegacySavedNotes(*fork, kToday);
    ASSERT_EQ(notes.size(), 2);
    // The name resource is decoded from UTF-8, so "Caf\xC3\xA9" becomes "Café".
    EXPECT_EQ(notes[0].name, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(notes[0].runs, StyledText({hi}));
    EXPECT_EQ(notes[0].dateCreated, QStringLiteral("Monday, May 4, 1998"));
    EXPECT_EQ(notes[0].alarmTime, QStringLiteral("1998-05-05 09:00"));
    EXPECT_EQ(notes[0].category, QStringLiteral("3"));
    EXPECT_EQ(notes[0].caretPosition, QStringLiteral("2"));
    EXPECT_EQ(notes[1].name, QStringLiteral("No date"));
    EXPECT_TRUE(notes[1].runs.isEmpty());
    // An empty date falls back to kToday and an empty alarm to "No Time", while an empty category
    // and caret stay empty.
    EXPECT_EQ(notes[1].dateCreated, kToday);
    EXPECT_EQ(notes[1].alarmTime, QStringLiteral("No Time"));
    EXPECT_EQ(notes[1].category, QString());
    EXPECT_EQ(notes[1].caretPosition, QString());
}

// Only note 0 decides the layout. A note 0 reaching field 6000 gives seven resources per note, one
// reaching 5000 gives six, and one stopping at 3000 gives four.
TEST(LegacyNotes, NotesFileResourcesPerNoteDecidedByTheFirstNote)
{
    struct Case
    {
        const char *name;
        QMap<int, QByteArray> resources;
        int perNote;
        int notes;
    };
    QMap<int, QByteArray> seven = strings(14, 7);
    QMap<int, QByteArray> six = strings(12, 6);
    QMap<int, QByteArray> four = strings(8, 4);
    // Later notes holding an alarm do not change the decision.
    QMap<int, QByteArray> fourWithLaterAlarm = strings(7, 4);
    // strings(7, 4) ends note 1 at 2001; adding 4001 gives note 1 a field past four. The layout
    // still follows note 0, so the eight resources make two notes of four.
    fourWithLaterAlarm.insert(4001, "later alarm");
    const Case cases[] = {
        {"caret of note 0 given", seven, 7, 2},
        {"alarm of note 0 given", six, 6, 2},
        {"neither", four, 4, 2},
        {"later notes do not count", fourWithLaterAlarm, 4, 2},
    };
    for (const Case &c : cases) {
        const auto fork = platform::ResourceFork::parse(buildStrFork(c.resources));
        ASSERT_TRUE(fork);
        EXPECT_EQ(legacyNotesPerNote(*fork), c.perNote) << c.name;
        EXPECT_EQ(readLegacyNotesFile(*fork, kToday).size(), c.notes) << c.name;
    }
}

TEST(LegacyNotes, NotesFileTextIsMacRomanWithItsStyleData)
{
    // Here names and text are Mac Roman bytes, so \x8E reads as é and \xA5 as •. The body's style
    // comes from the scrap at 2000, not from RTF, and its element at 5 splits "Bold " from "•
    // rest". The empty date at 3000 falls back to kToday.
    const auto fork = platform::ResourceFork::parse(buildStrFork({
        {0, "R\x8E" "sum\x8E"}, {1000, "Bold \xA5 rest"}, {2000, styleScrap({{0, 21, 1, 14, 0, 0, 0}, {5, 21, 0, 12, 0, 0, 0}})},
        {3000, ""}, {4000, "tomorrow"}, {5000, "2"}, {6000, ""},
    }));
    ASSERT_TRUE(fork);
    const QList<LegacyNote> notes = readLegacyNotesFile(*fork, kToday);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].name, QStringLiteral("R\u00E9sum\u00E9"));
    EXPECT_EQ(notes[0].runs, StyledText({styleRun(QStringLiteral("Bold ")).bold().size(14).font(QStringLiteral("Helvetica")),
                                         styleRun(QStringLiteral("\u2022 rest")).font(QStringLiteral("Helvetica"))}));
    EXPECT_EQ(notes[0].dateCreated, kToday);
    EXPECT_EQ(notes[0].alarmTime, QStringLiteral("tomorrow"));
    EXPECT_EQ(notes[0].category, QStringLiteral("2"));
}

TEST(LegacyNotes, SingleNoteFilesNeedTypeTextAndAFork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // The Finder info is the type followed by "ttxt", padded with NULs to 32 bytes. A resource
    // fork entry is added only when a fork is given.
    const auto companion = [](const QByteArray &type, const QByteArray &fork) {
        QMap<quint32, QByteArray> entries;
        entries.insert(platform::kAppleDoubleFinderInfo, (type + "ttxt").leftJustified(32, '\0'));
        if (!fork.isEmpty())
            entries.insert(platform::kAppleDoubleResourceFork, fork);
        return platform::buildAppleDouble(entries);
    };
    // a: named, styled; b: no name resource; c: no fork; d: not of type text; e: no codes at all.
    testenv::writeFile(folder + "/a", "Named \xA5");
    // The note's name comes from STR 2000 and its style from styl 128, in the same fork.
    testenv::writeFile(folder + "/._a", companion("TEXT", buildFork({{"STR ", {{2000, "My note"}}},
                                                                     {"styl", {{128, styleScrap({{0, 4, 1, 9, 0, 0, 0}})}}}})));
    testenv::writeFile(folder + "/b", "Unnamed");
    testenv::writeFile(folder + "/._b", companion("text", buildStrFork({{1, "x"}})));
    testenv::writeFile(folder + "/c", "no fork");
    testenv::writeFile(folder + "/._c", companion("TEXT", QByteArray()));
    testenv::writeFile(folder + "/d", "no text");
    testenv::writeFile(folder + "/._d", companion("TsND", buildStrFork({{2000, "not me"}})));
    testenv::writeFile(folder + "/e.txt", "plain");

    // Of files a to e only a and b come back, in that order, and no "._" companion is read as a
    // note. b's type "text" passes, so the type check ignores case, and its missing 2000 resource
    // gives "Untitled Note". c lacks a fork, d has another type and e has no companion.
    const QList<LegacyNote> notes = readLegacyNoteFiles(folder, kToday);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].name, QStringLiteral("My note"));
    EXPECT_EQ(notes[0].runs, StyledText({styleRun(QStringLiteral("Named \u2022")).bold().size(9).font(QStringLiteral("Monaco"))}));
    EXPECT_EQ(notes[0].dateCreated, kToday);
    EXPECT_EQ(notes[0].alarmTime, QStringLiteral("No Time"));
    EXPECT_EQ(notes[1].name, QStringLiteral("Untitled Note"));
    EXPECT_EQ(notes[1].runs, StyledText({plain(QStringLiteral("Unnamed"))}));
    // A folder that does not exist gives an empty list rather than failing.
    EXPECT_TRUE(readLegacyNoteFiles(folder + "/missing", kToday).isEmpty());
}

// The first start's conversion looks beside every file for its companion:
// a FIFO or a device there must not hold the start (each reading runs in a
// child process, so one that never ends fails the test instead of hanging it).
TEST(LegacyNotes, CompanionsThatAreNoRegularFilesHoldNoConversion)
{
    // Only a qualifies as a note. f's companion is a FIFO and z's resolves to a device, and a read
    // of either would stall or never end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    QMap<quint32, QByteArray> entries;
    entries.insert(platform::kAppleDoubleFinderInfo, QByteArray("TEXTttxt").leftJustified(32, '\0'));
    entries.insert(platform::kAppleDoubleResourceFork, buildStrFork({{2000, "kept"}}));
    testenv::writeFile(folder + "/a", "converted");
    testenv::writeFile(folder + "/._a", platform::buildAppleDouble(entries));
    testenv::writeFile(folder + "/f", "a FIFO beside");
    ASSERT_TRUE(storetest::makeFifo(folder + "/._f"));
    testenv::writeFile(folder + "/z", "zeros beside");
    // QFile::link makes a symbolic link, so the "._z" path opens /dev/zero.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/._z"));
    const std::optional<int> converted =
        storetest::runInChildAtMost(10, [&] { return int(readLegacyNoteFiles(folder, kToday).size()); });
    EXPECT_EQ(converted, std::optional<int>(1));
}

// "Unchanged" means the SavedSettings default stays: width 590, height 368, list width 165. A
// width of 459 replaces the default but 458 does not, and a height needs 201. A list width below
// 165 stays 165. "TRUE" and "tRUE" count as true without regard to case, "yes" does not, and only
// "false" turns the confirm dialog off.
TEST(LegacySettings, ThresholdsAndConditions)
{
    struct Case
    {
        const char *name;
        QMap<int, QByteArray> resources;
        std::function<void(const store::SavedSettings &)> check;
    };
    // Builds a fork holding only the list width, at id 9002.
    const auto list = [](const char *width) { return QMap<int, QByteArray>{{9002, width}}; };
    const Case cases[] = {
        {"width 458 unchanged", {{230, "458"}}, [](auto &s) { EXPECT_EQ(s.windowWidth, 590); }},
        {"width 459 set", {{230, "459"}}, [](auto &s) { EXPECT_EQ(s.windowWidth, 459); }},
        {"height 200 unchanged", {{231, "200"}}, [](auto &s) { EXPECT_EQ(s.windowHeight, 368); }},
        {"height 201 set", {{231, "201"}}, [](auto &s) { EXPECT_EQ(s.windowHeight, 201); }},
        {"left and top only when given", {{228, ""}, {229, "40"}}, [](auto &s) {
             // The empty 228 keeps the preset left of 7; only the top, at 229, takes its value.
             EXPECT_EQ(s.windowLeft, 7);
             EXPECT_EQ(s.windowTop, 40);
         }},
        {"list width missing", {}, [](auto &s) { EXPECT_EQ(s.listBoxWidth, 165); }},
        {"list width 100", list("100"), [](auto &s) { EXPECT_EQ(s.listBoxWidth, 165); }},
        {"list width 164", list("164"), [](auto &s) { EXPECT_EQ(s.listBoxWidth, 165); }},
        {"list width 165", list("165"), [](auto &s) { EXPECT_EQ(s.listBoxWidth, 165); }},
        {"list width 240", list("240"), [](auto &s) { EXPECT_EQ(s.listBoxWidth, 240); }},
        {"update check TRUE", {{709, "TRUE"}}, [](auto &s) { EXPECT_TRUE(s.autoversioncheck); }},
        {"update check yes", {{709, "yes"}}, [](auto &s) { EXPECT_FALSE(s.autoversioncheck); }},
        {"confirm false", {{9001, "false"}}, [](auto &s) { EXPECT_FALSE(s.showconfirmdialog); }},
        {"confirm other", {{9001, "no"}}, [](auto &s) { EXPECT_TRUE(s.showconfirmdialog); }},
        {"search all True", {{9003, "tRUE"}}, [](auto &s) { EXPECT_TRUE(s.findinallnotes); }},
        {"search all missing", {}, [](auto &s) { EXPECT_FALSE(s.findinallnotes); }},
        {"font empty", {{610, ""}}, [](auto &s) { EXPECT_EQ(s.defaultfont, QStringLiteral("SmallSystem")); }},
        {"font given", {{610, "Monaco"}}, [](auto &s) { EXPECT_EQ(s.defaultfont, QStringLiteral("Monaco")); }},
        {"numbers by Val", {{606, "14.9pt"}, {9000, "abc"}, {230, "600.5"}}, [](auto &s) {
             // Numbers are read from their leading digits: "14.9pt" gives 14, "abc" has none and
             // gives 0, and "600.5" gives 600, which passes the width threshold.
             EXPECT_EQ(s.defaultsize, 14);
             EXPECT_EQ(s.listBoxTextSize, 0);
             EXPECT_EQ(s.windowWidth, 600);
         }},
        {"colours", {{928, "255"}, {929, "128"}, {930, "1"}, {7013, "10"}, {7023, "20"}, {7033, "300"}, {7003, "Sky"}},
         [](auto &s) {
             EXPECT_EQ(s.thelasttextcolor, rgb(255, 128, 1));
             // The component given as 300 is held at 255.
             EXPECT_EQ(s.customcolor[2], rgb(10, 20, 255));
             EXPECT_EQ(s.customcolorname[2], QStringLiteral("Sky"));
         }},
        {"texts", {{318, "printinblack"}, {600, "True"}, {9004, "Name"}, {710, "setup"}}, [](auto &s) {
             // Text settings are copied as given, without checking their values.
             EXPECT_EQ(s.printcolor, QStringLiteral("printinblack"));
             EXPECT_EQ(s.defaultunderline, QStringLiteral("True"));
             EXPECT_EQ(s.pKeepNotesSorted, QStringLiteral("Name"));
             EXPECT_EQ(s.PageS, QStringLiteral("setup"));
         }},
    };
    for (const Case &c : cases) {
        const auto fork = platform::ResourceFork::parse(buildStrFork(c.resources));
        ASSERT_TRUE(fork);
        store::SavedSettings s;
        // The preset left and top let the "given" case tell a kept value from a replaced one.
        s.windowLeft = 7;
        s.windowTop = 8;
        applyLegacySettings(*fork, s);
        SCOPED_TRACE(c.name);
        c.check(s);
    }
}

// Only category names 1 to 7, at ids 701 to 707, are given. Label 8 keeps its preset. Yet fields
// with no resource still change: colours become black and the default size 0, while the list
// width, confirm dialog and print colour show their fallbacks.
TEST(LegacySettings, OnlyCategoryNamesGiven)
{
    QMap<int, QByteArray> names;
    for (int c = 0; c < 7; ++c)
        names.insert(701 + c, "Cat " + QByteArray::number(c + 1));
    const auto fork = platform::ResourceFork::parse(buildStrFork(names));
    ASSERT_TRUE(fork);
    store::SavedSettings s;
    s.LabelName8 = QStringLiteral("Brown");
    s.autoversioncheck = false;
    applyLegacySettings(*fork, s);
    EXPECT_EQ(s.LabelName1, QStringLiteral("Cat 1"));
    EXPECT_EQ(s.LabelName7, QStringLiteral("Cat 7"));
    EXPECT_EQ(s.LabelName8, QStringLiteral("Brown"));
    EXPECT_EQ(s.thelasttextfieldcolor, rgb(0, 0, 0)); // a missing colour is black
    EXPECT_EQ(s.thelastdefaultcolor, rgb(0, 0, 0));
    EXPECT_EQ(s.defaultsize, 0);
    EXPECT_EQ(s.listBoxWidth, 165);
    EXPECT_TRUE(s.showconfirmdialog);
    EXPECT_FALSE(s.autoversioncheck);
    EXPECT_EQ(s.printcolor, QString());
}
