// The first start's conversion of older versions' notes: the order of the
// three stores, the notice, the body files under the lowest free numbers and
// the rows in the legacy layout.
#include "interchange/OlderNotesConversion.h"

#include "ForkBuilder.h"
#include "interchange/LegacyNotes.h"
#include "interchange/Rtf.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace interchange;
using forkbuilder::buildStrFork;
using store::NoteRow;

namespace {

const QString kToday = QStringLiteral("Saturday, March 14, 2026");

QByteArray companion(const QByteArray &fork, const QByteArray &type = "pref")
{
    QMap<quint32, QByteArray> entries;
    entries.insert(platform::kAppleDoubleFinderInfo, (type + "TSLN").leftJustified(32, '\0'));
    if (!fork.isEmpty())
        entries.insert(platform::kAppleDoubleResourceFork, fork);
    return platform::buildAppleDouble(entries);
}

// The font the editor shows a run that names none in.
const QString kEditorFont = QStringLiteral("DejaVu Serif");

class OlderNotes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(store::noteFolder()).removeRecursively();
        folder = store::noteFolder();
    }
    void put(const QString &name, const QByteArray &data, const QByteArray &companionBytes)
    {
        testenv::writeFile(folder + "/" + name, data);
        if (!companionBytes.isEmpty())
            testenv::writeFile(folder + "/._" + name, companionBytes);
    }
    std::vector<NoteRow> convert()
    {
        return convertOlderNotes(folder, kToday, [this](const QString &text) { messages << text; }, kEditorFont);
    }
    store::StyledText body(const QString &number)
    {
        return store::decodeNoteBody(testenv::readFile(folder + "/" + number)).value_or(store::StyledText());
    }

    QString folder;
    QStringList messages;
};

// A run in the editor's font.
store::StyleRun run(const QString &text, bool bold = false)
{
    store::StyleRun r;
    r.font = kEditorFont;
    r.text = text;
    r.bold = bold;
    return r;
}

} // namespace

TEST_F(OlderNotes, SavedNotesFileFirstWithItsNotice)
{
    put(kLegacySavedNotesFileName, QByteArray(),
        companion(buildStrFork({{0, "First"}, {1000, rtfFromStyledText({run(QStringLiteral("one"), true)})},
                                {3000, "Monday, May 4, 1998"}, {4000, ""}, {5000, "2"}, {6000, "3"},
                                {1, "Second"}, {1001, "{\\rtf1 two}"}, {3001, ""}, {4001, ""}, {5001, ""},
                                {6001, ""}})));
    // The notes file would give other notes: it is not read.
    put(kLegacyNotesFileName, QByteArray(), companion(buildStrFork({{0, "Other"}, {1000, "x"}, {4000, "a"}}), "TEXT"));
    // A note number already taken by some item in the folder is passed over.
    QDir(folder).mkdir(QStringLiteral("1"));

    const std::vector<NoteRow> rows = convert();
    EXPECT_EQ(messages, QStringList{kLegacyImportMessage});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyName], QStringLiteral("First"));
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyNoteNumber], QStringLiteral("2"));
    EXPECT_EQ(rows[0].cell[NoteRow::DateCreated], QStringLiteral("Monday, May 4, 1998"));
    EXPECT_EQ(rows[0].cell[NoteRow::AlarmTime], QStringLiteral("No Time"));
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyCategory], QStringLiteral("2"));
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyCaret], QStringLiteral("3"));
    EXPECT_EQ(rows[1].cell[NoteRow::LegacyName], QStringLiteral("Second"));
    EXPECT_EQ(rows[1].cell[NoteRow::LegacyNoteNumber], QStringLiteral("3"));
    EXPECT_EQ(rows[1].cell[NoteRow::DateCreated], kToday);
    EXPECT_EQ(body(QStringLiteral("2")), store::StyledText({run(QStringLiteral("one"), true)}));
    // A text without a font table is written in the editor's font, not
    // under an empty font name.
    EXPECT_EQ(body(QStringLiteral("3")), store::StyledText({run(QStringLiteral("two"))}));
}

TEST_F(OlderNotes, NotConvertedAgainOverBodyFilesOfAnEarlierConversion)
{
    put(kLegacySavedNotesFileName, QByteArray(), companion(buildStrFork({{0, "First"}, {1000, "{\\rtf1 one}"}})));
    testenv::writeFile(folder + "/7", store::encodeNoteBody({run(QStringLiteral("converted before"))}));
    EXPECT_TRUE(convert().empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("._Tessaline Saved Notes"), QStringLiteral("7"),
                                                                            QStringLiteral("Tessaline Saved Notes")}));
}

// Only a note body file of our own in the folder means an earlier
// conversion ran; an older version's file named like a note number is
// converted, not taken for one.
TEST_F(OlderNotes, OnlyOurOwnNoteBodyFilesStopTheConversion)
{
    const QByteArray ours = store::encodeNoteBody({run(QStringLiteral("converted before"))});
    const QByteArray olderFork = buildStrFork({{2000, "Older note"}});
    const struct
    {
        const char *what;
        QByteArray data;
        QByteArray companionBytes; // beside the file "1"
        bool converts;
    } cases[] = {
        {"an older version's note file", "Hello", companion(olderFork, "TEXT"), true},
        {"an older version's empty note file", QByteArray(), companion(olderFork, "text"), true},
        {"a plain text file", "Hello", QByteArray(), true},
        {"our records under another type", ours, companion(QByteArray(), "TEXT"), true},
        {"a note body file with our type", ours, companion(QByteArray(), "TsND"), false},
        {"a note body file without a type", ours, QByteArray(), false},
        {"an empty note body file", QByteArray(), QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(QStringLiteral("1"), c.data, c.companionBytes);
        put(kLegacyNotesFileName, QByteArray(),
            companion(buildStrFork({{0, "From notes file"}, {1000, "text"}, {2000, ""}, {3000, ""}}), "TEXT"));
        const std::vector<NoteRow> rows = convert();
        ASSERT_EQ(rows.size(), c.converts ? 1u : 0u);
        if (c.converts) {
            EXPECT_EQ(rows[0].cell[NoteRow::LegacyName], QStringLiteral("From notes file"));
            EXPECT_EQ(rows[0].cell[NoteRow::LegacyNoteNumber], QStringLiteral("2")); // "1" is taken
        }
        EXPECT_EQ(testenv::readFile(folder + "/1"), c.data);
    }
}

TEST_F(OlderNotes, MessageListsWhatWentWhere)
{
    std::vector<NoteRow> rows(2);
    rows[0].name() = QStringLiteral("Shopping");
    rows[0].noteNumber() = QStringLiteral("1");
    rows[1].name() = QStringLiteral("Work");
    rows[1].noteNumber() = QStringLiteral("2");
    const QString text = convertedWithoutIndexMessage(rows);
    EXPECT_TRUE(text.endsWith(QStringLiteral("note folder:\n1: Shopping\n2: Work"))) << text.toStdString();
}

TEST_F(OlderNotes, EmptySavedNotesFileFallsBackToTheNotesFileThenNoteFiles)
{
    // The saved-notes file without a fork still shows the notice.
    put(kLegacySavedNotesFileName, "no fork", QByteArray());
    put(kLegacyNotesFileName, QByteArray(), companion(buildStrFork({{0, "From notes file"}, {1000, "text"}, {2000, ""}, {3000, ""}})));
    put(QStringLiteral("loose note"), "loose", companion(buildStrFork({{2000, "Loose"}}), "TEXT"));
    std::vector<NoteRow> rows = convert();
    EXPECT_EQ(messages, QStringList{kLegacyImportMessage});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyName], QStringLiteral("From notes file"));
    EXPECT_EQ(body(QStringLiteral("1")), store::StyledText({run(QStringLiteral("text"))}));

    // Without the notes file the single note files are read, without notice.
    QDir(folder).remove(kLegacyNotesFileName);
    QDir(folder).remove(QStringLiteral("._") + kLegacyNotesFileName);
    QDir(folder).remove(kLegacySavedNotesFileName);
    QDir(folder).remove(QStringLiteral("1"));
    messages.clear();
    rows = convert();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cell[NoteRow::LegacyName], QStringLiteral("Loose"));
    EXPECT_EQ(body(QStringLiteral("1")), store::StyledText({run(QStringLiteral("loose"))}));
}

TEST_F(OlderNotes, NothingToConvert)
{
    EXPECT_TRUE(convert().empty());
    EXPECT_TRUE(convertOlderNotes(folder + "/missing", kToday, {}, kEditorFont).empty());
    EXPECT_TRUE(messages.isEmpty());
}
