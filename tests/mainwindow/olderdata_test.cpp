// A first start over what older versions left in the note folder: their
// notes become notes with body files and an index, their settings become the
// window's, and the next start reads the new files only.
#include "support/MainWindowFixture.h"

#include "interchange/ForkBuilder.h"
#include "interchange/LegacyNotes.h"
#include "interchange/LegacySettings.h"
#include "interchange/Rtf.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/EditorText.h"
#include "store/SettingsFile.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QDir>
#include <QTextDocument>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using store::NoteRow;

namespace {

QString olderFile(const QString &name)
{
    return platform::preferencesFolder() + "/" + store::kNoteFolderName + "/" + name;
}

// The file (empty data) with its resource fork in an AppleDouble companion.
void writeWithFork(const QString &name, const QMap<int, QByteArray> &strings)
{
    testenv::writeFile(olderFile(name), QByteArray());
    testenv::writeFile(olderFile("._" + name),
                       platform::buildAppleDouble({{platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(strings)}}));
}

// Lets the note index file not be written: when the conversion's notice
// shows, a folder takes the index file's place.
class IndexBlockingServices : public RecordingServices
{
public:
    void msgBox(const QString &text) override
    {
        RecordingServices::msgBox(text);
        if (text == interchange::kLegacyImportMessage)
            QDir().mkpath(platform::preferencesFolder() + "/" + store::kNoteIndexFileName + "/blocked");
    }
};

class OlderData : public MainWindowTest
{
protected:
    OlderData() : MainWindowTest(Start::ByTest) {}
};

} // namespace

TEST_F(OlderData, FirstStartConvertsOlderNotesAndSettingsOnce)
{
    store::StyleRun bold;
    bold.text = QStringLiteral("Groceries");
    bold.bold = true;
    bold.size = 14;
    QMap<int, QByteArray> notes;
    for (int i = 0; i < 3; ++i) {
        notes.insert(i, "Note " + QByteArray::number(i + 1));
        notes.insert(1000 + i, i == 0 ? interchange::rtfFromStyledText({bold}) : "{\\rtf1 plain " + QByteArray::number(i) + "}");
        notes.insert(3000 + i, "");
        notes.insert(4000 + i, "");
        notes.insert(5000 + i, i == 2 ? "4" : "");
        notes.insert(6000 + i, "");
    }
    writeWithFork(interchange::kLegacySavedNotesFileName, notes);
    writeWithFork(interchange::kLegacyPreferencesFileName, {{9002, "240"}, {701, "Work"}, {9003, "True"}});

    w = start();
    EXPECT_EQ(RecordingServices::get().messages, QStringList{interchange::kLegacyImportMessage});
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui(w).ListBox1->Cell(i, NoteRow::Name), QStringLiteral("Note %1").arg(i + 1));
        EXPECT_EQ(ui(w).ListBox1->Cell(i, NoteRow::NoteNumber), QString::number(i + 1));
        EXPECT_EQ(ui(w).ListBox1->Cell(i, NoteRow::AlarmTime), store::kNoTime);
    }
    EXPECT_EQ(ui(w).ListBox1->Cell(2, NoteRow::Category), QStringLiteral("4"));
    EXPECT_TRUE(QFileInfo::exists(platform::preferencesFolder() + "/" + store::kNoteIndexFileName));
    // Texts without a font table are kept in the font the editor shows
    // them in, not under an empty font name.
    const QString editorFont = ui(w).Field1->document()->defaultFont().family();
    ASSERT_FALSE(editorFont.isEmpty());
    bold.font = editorFont;
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1"))).value_or(store::StyledText()),
              store::StyledText({bold}));
    store::StyleRun plain;
    plain.font = editorFont;
    plain.text = QStringLiteral("plain 1");
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("2"))).value_or(store::StyledText()),
              store::StyledText({plain}));
    EXPECT_EQ(ui(w).ListBox1->width(), 240);
    EXPECT_EQ(ui(w).eFindField->width(), 240);
    EXPECT_EQ(w->editedSettings().LabelName1, QStringLiteral("Work"));
    EXPECT_EQ(w->editedSettings().LabelName8, QStringLiteral("Brown"));
    EXPECT_TRUE(w->editedSettings().findinallnotes);
    w->close();
    w.reset();

    // The older files stay, but the next start reads only the new ones.
    EXPECT_TRUE(QFileInfo::exists(olderFile(interchange::kLegacySavedNotesFileName)));
    RecordingServices::get().messages.clear();
    w = start();
    EXPECT_TRUE(RecordingServices::get().messages.isEmpty());
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(w->editedSettings().LabelName1, QStringLiteral("Work"));
    w.reset();
}

// An older version's note file may bear a name like a note number: it is
// converted, not taken for a note body file of an earlier conversion.
TEST_F(OlderData, AnOlderNoteFileNamedLikeANoteNumberIsConverted)
{
    testenv::writeFile(olderFile("1"), "Remember the milk");
    testenv::writeFile(olderFile("._1"),
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("TEXTttxt").leftJustified(32, '\0')},
                                                   {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork({{2000, "Milk"}})}}));

    w = start();
    EXPECT_TRUE(RecordingServices::get().messages.isEmpty());
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 1);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QStringLiteral("Milk"));
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::NoteNumber), QStringLiteral("2"));
    EXPECT_EQ(ui(w).Field1->toPlainText(), QStringLiteral("Remember the milk"));
    EXPECT_EQ(testenv::readFile(olderFile("1")), QByteArray("Remember the milk")); // only read
    w.reset();
}

TEST_F(OlderData, AnIndexThatCannotBeWrittenIsReportedOnceAndNothingIsConvertedTwice)
{
    QMap<int, QByteArray> notes;
    for (int i = 0; i < 2; ++i) {
        notes.insert(i, "Note " + QByteArray::number(i + 1));
        notes.insert(1000 + i, "{\\rtf1 text " + QByteArray::number(i + 1) + "}");
        for (int k = 3; k <= 6; ++k)
            notes.insert(k * 1000 + i, "");
    }
    writeWithFork(interchange::kLegacySavedNotesFileName, notes);
    auto owned = std::make_unique<IndexBlockingServices>();
    IndexBlockingServices *services = owned.get();
    platform::installServices(std::move(owned));

    w = start();
    // Beside the settings store's own messages about the file, one message
    // says which note went into which file.
    ASSERT_FALSE(services->messages.isEmpty());
    EXPECT_EQ(services->messages.first(), interchange::kLegacyImportMessage);
    EXPECT_EQ(services->messages.filter(QStringLiteral("will not be converted again")).size(), 1);
    EXPECT_EQ(services->messages.last().section(QLatin1Char('\n'), 1), QStringLiteral("1: Note 1\n2: Note 2"));
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::Name), QStringLiteral("Note 2"));
    w.reset();

    // The next start (the index still missing) converts nothing again: the
    // converted notes are listed again from their body files, named after
    // their text.
    QDir(platform::preferencesFolder() + "/" + store::kNoteIndexFileName).removeRecursively();
    services->messages.clear();
    w = start();
    EXPECT_EQ(services->messages, QStringList{store::notesFoundAgainMessage(2)});
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(ui(w).ListBox1->Cell(row, NoteRow::NoteNumber), QString::number(row + 1));
        EXPECT_EQ(ui(w).ListBox1->Cell(row, NoteRow::Name), QStringLiteral("text %1").arg(row + 1));
    }
    w.reset();
    RecordingServices::install();
}
