// Files imported as new notes through the main window (text, vNote, RTF, our
// own note body files and older saved-notes files, from the File menu and
// drops on the list), and the open note exported as text, RTF and vNote.
#include "support/MainWindowFixture.h"

#include "interchange/ForkBuilder.h"
#include "interchange/Handoff.h"
#include "interchange/ImportFile.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "mainwindow/interchange/NoteInterchange.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/Dates.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "shell/SharedParts.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteSort.h"
#include "store/NonRegularFiles.h"
#include "store/StoredFile.h"
#include "support/FileRights.h"
#include "support/RecordingServices.h"
#include "support/Eventually.h"
#include "support/TestEnv.h"
#include "store/NoteIndexFile.h"
#include "store/XMLPreferences.h"
#include "support/MainWindowUi.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/stat.h>

using mainwindow::list::NoteListBox;
using mainwindow::interchange::NoteInterchange;
using mainwindow::window::doc;
using shell::Menu;

using store::NoteRow;

namespace {

class Import : public MainWindowTest
{
protected:
    explicit Import(Start start = Start::Hidden) : MainWindowTest(start) {}
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        MainWindowTest::SetUp();
        ASSERT_EQ(ui(w).ListBox1->ListCount(), 1); // the first start's blank note
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        testenv::writeFile(path, bytes);
        return path;
    }
    store::StyledText editorRuns() const { return store::styledTextOf(*ui(w).Field1->document()); }
    QString editorText() const { return store::plainTextOf(editorRuns()); }
    int openRow() const { return ui(w).ListBox1->ListIndex(); }

    QTemporaryDir files;
};

// The same over the window shown in front, for the commands a user chooses
// from its menu bar.
class ImportByMenu : public Import
{
protected:
    ImportByMenu() : Import(Start::Shown) {}
};

store::StyleRun run(const QString &text, bool bold = false, int size = 12)
{
    store::StyleRun r;
    r.text = text;
    r.bold = bold;
    r.size = size;
    return r;
}

} // namespace

TEST_F(Import, TextFileBecomesANoteNamedAfterIt)
{
    ui(w).Field1->setPlainText(QStringLiteral("typed before"));
    w->importasnewnote(file(QStringLiteral("Meeting.txt"), "Agenda\nitem caf\xC3\xA9"));
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 2);
    const int r = openRow();
    EXPECT_EQ(ui(w).ListBox1->Cell(r, NoteRow::Name), QStringLiteral("Meeting.txt"));
    EXPECT_EQ(ui(w).ListBox1->Cell(r, NoteRow::NoteNumber), QStringLiteral("2"));
    EXPECT_EQ(ui(w).ListBox1->Cell(r, NoteRow::DateCreated), platform::longDate(platform::currentDateTime().date()));
    EXPECT_EQ(ui(w).ListBox1->Cell(r, NoteRow::AlarmTime), QStringLiteral("No Time"));
    EXPECT_EQ(ui(w).ListBox1->Cell(r, NoteRow::Category), QString());
    EXPECT_EQ(editorText(), QStringLiteral("Agenda\ritem caf\u00E9"));
    // The note open before was saved first.
    EXPECT_EQ(store::plainTextOf(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1"))).value()),
              QStringLiteral("typed before"));
    EXPECT_EQ(services().beeps, 0);
}

TEST_F(Import, VNoteRtfAndNoteBodyFiles)
{
    w->importasnewnote(file(QStringLiteral("shop.VNT"), "BEGIN:VNOTE\nBODY;ENCODING=QUOTED-PRINTABLE:milk=0Ajam =A32\nEND:VNOTE\n\n"));
    EXPECT_EQ(editorText(), QStringLiteral("\rmilk\rjam \u00A32\r\r\r"));

    const store::StyledText styled = {run(QStringLiteral("Bold"), true, 18), run(QStringLiteral(" plain"))};
    w->importasnewnote(file(QStringLiteral("letter.Rtf"), interchange::rtfFromStyledText(styled)));
    store::StyledText got = editorRuns();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].text, QStringLiteral("Bold"));
    EXPECT_TRUE(got[0].bold);
    EXPECT_EQ(got[0].size, 18);
    EXPECT_FALSE(got[1].bold);

    // Our own note body file, named like RTF: read as a note body file.
    const QString body = file(QStringLiteral("12.rtf"), store::encodeNoteBody(styled));
    ASSERT_TRUE(platform::writeMacCodes(body, "TsND", "TSLN"));
    w->importasnewnote(body);
    got = editorRuns();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].text, QStringLiteral("Bold"));
    EXPECT_TRUE(got[0].bold);
    EXPECT_EQ(ui(w).ListBox1->Cell(openRow(), NoteRow::Name), QStringLiteral("12.rtf"));
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 4);
}

TEST_F(Import, MissingFileOnlyBeepsAndNamesAreKeptXmlSafe)
{
    w->importasnewnote(files.filePath(QStringLiteral("gone.txt")));
    w->importasnewnote(QString());
    EXPECT_EQ(services().beeps, 2);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);

    w->importasnewnote(file(QStringLiteral("bad\x01name\x1b.txt"), "x"));
    EXPECT_EQ(ui(w).ListBox1->Cell(openRow(), NoteRow::Name), QStringLiteral("badname.txt"));
}

TEST_F(ImportByMenu, WhatIsNoReadableFileAddsNoNoteAndSaysWhy)
{
    const auto sparse = [&](const char *name, qint64 size) {
        const QString path = file(QString::fromLatin1(name), "x");
        EXPECT_TRUE(QFile::resize(path, size)); // takes no disk space
    };
    ASSERT_TRUE(storetest::makeFifo(files.filePath(QStringLiteral("pipe"))));
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("folder"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), files.filePath(QStringLiteral("zeros.txt"))));
    sparse("just too big.txt", interchange::kMaxImportSize + 1);
    sparse("huge.txt", qint64(3) << 30);
    struct Case
    {
        const char *name;
        platform::ReadStatus why;
    } cases[] = {
        {"pipe", platform::ReadStatus::NotRegular},
        {"folder", platform::ReadStatus::NotRegular},
        {"zeros.txt", platform::ReadStatus::NotRegular},
        {"just too big.txt", platform::ReadStatus::TooLarge},
        {"huge.txt", platform::ReadStatus::TooLarge},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        services().messages.clear();
        storetest::FifoWatchdog watchdog(files.filePath(QStringLiteral("pipe")));
        w->importasnewnote(files.filePath(name));
        EXPECT_FALSE(watchdog.hadToUnblock()) << c.name;
        EXPECT_EQ(ui(w).ListBox1->ListCount(), 1) << c.name;
        ASSERT_EQ(services().messages.size(), 1) << c.name;
        EXPECT_EQ(services().messages.first(), NoteInterchange::importRefusedMessage(name, c.why)) << c.name;
        EXPECT_TRUE(services().messages.first().contains(QLatin1Char('\'') + name + QLatin1Char('\''))) << c.name;
    }
    EXPECT_TRUE(NoteInterchange::importRefusedMessage(QStringLiteral("huge.txt"), platform::ReadStatus::TooLarge)
                    .contains(QStringLiteral("16 MB")));

    // The same from the File menu.
    services().messages.clear();
    services().openPanelAnswers.push_back(files.filePath(QStringLiteral("folder")));
    chooseFromMenuBar("FileMenu", "FileImportAsNewNote");
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);
    const QString refused =
        NoteInterchange::importRefusedMessage(QStringLiteral("folder"), platform::ReadStatus::NotRegular);
    EXPECT_EQ(services().messages, QStringList{refused});
    EXPECT_EQ(services().beeps, 0);
}

// What a Mac leaves beside a file is looked at for its codes: a FIFO there
// must not hold the import (from the command line, a hand-over or a drop).
TEST_F(Import, AFifoInPlaceOfTheCompanionDoesNotHoldTheImport)
{
    const QString path = file(QStringLiteral("Letter.txt"), "Dear all");
    const QString companion = platform::appleDoubleCompanion(path);
    ASSERT_TRUE(storetest::makeFifo(companion));
    storetest::FifoWatchdog watchdog(companion);
    w->importasnewnote(path);
    EXPECT_FALSE(watchdog.hadToUnblock());
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    EXPECT_EQ(editorText(), QStringLiteral("Dear all"));
}

TEST_F(Import, KeptSortedByNameTheNewNoteLandsInItsPlace)
{
    w->editedSettings().pKeepNotesSorted = QStringLiteral("Name");
    w->importasnewnote(file(QStringLiteral("b.txt"), "b"));
    w->importasnewnote(file(QStringLiteral("a.txt"), "a"));
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QStringLiteral("a.txt"));
    EXPECT_EQ(openRow(), 0);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::NoteNumber), QStringLiteral("3"));
    EXPECT_EQ(editorText(), QStringLiteral("a"));
}

TEST_F(Import, DroppedFilesEachBecomeANoteAndTheEarlierOnesAreSaved)
{
    // Dropped on the list as a file manager drops them: file URLs.
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(file(QStringLiteral("one.txt"), "1")),
                   QUrl::fromLocalFile(file(QStringLiteral("two.txt"), "2")),
                   QUrl::fromLocalFile(file(QStringLiteral("three"), QByteArray("\x00\x01 bytes", 8)))});
    QWidget *viewport = ui(w).ListBox1->viewport();
    const QPointF at = viewport->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 4);
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("2")));
    EXPECT_EQ(store::plainTextOf(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("3"))).value()),
              QStringLiteral("2"));
    EXPECT_EQ(ui(w).ListBox1->Cell(openRow(), NoteRow::Name), QStringLiteral("three"));
    EXPECT_EQ(editorText(), QStringLiteral("\x01 bytes")); // a file of no text kind: its bytes as text
}

TEST_F(Import, OlderSavedNotesFileAddsEachOfItsNotes)
{
    QMap<int, QByteArray> notes;
    for (int i = 0; i < 2; ++i) {
        notes.insert(i, "Old " + QByteArray::number(i));
        notes.insert(1000 + i, "{\\rtf1 {\\b text " + QByteArray::number(i) + "}}");
        notes.insert(3000 + i, i == 0 ? "Monday, May 4, 1998" : "");
        notes.insert(4000 + i, "");
        notes.insert(5000 + i, "5");
        notes.insert(6000 + i, "");
    }
    const QString path = file(QStringLiteral("Tessaline Saved Notes"), QByteArray());
    testenv::writeFile(files.filePath(QStringLiteral("._Tessaline Saved Notes")),
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                                   {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(notes)}}));
    w->importasnewnote(path);
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::Name), QStringLiteral("Old 0"));
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::DateCreated), QStringLiteral("Monday, May 4, 1998"));
    EXPECT_EQ(ui(w).ListBox1->Cell(2, NoteRow::Name), QStringLiteral("Old 1"));
    EXPECT_EQ(ui(w).ListBox1->Cell(2, NoteRow::Category), QStringLiteral("5"));
    EXPECT_EQ(ui(w).ListBox1->Cell(2, NoteRow::AlarmTime), QStringLiteral("No Time"));
    EXPECT_EQ(ui(w).ListBox1->Cell(2, NoteRow::DateCreated), platform::longDate(platform::currentDateTime().date()));
    EXPECT_EQ(openRow(), 2);
    const auto saved = store::decodeNoteBody(testenv::readFile(store::noteBodyPath(ui(w).ListBox1->Cell(1, NoteRow::NoteNumber))));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1);
    EXPECT_EQ(saved->front().text, QStringLiteral("text 0"));
    EXPECT_TRUE(saved->front().bold);
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath(ui(w).ListBox1->Cell(2, NoteRow::NoteNumber))));
}

namespace {

// An older saved-notes file of `count` notes, "Old <i>" holding "text <i>".
QString olderSavedNotesFile(const QString &path, int count)
{
    QMap<int, QByteArray> notes;
    for (int i = 0; i < count; ++i) {
        notes.insert(i, "Old " + QByteArray::number(i));
        notes.insert(1000 + i, "{\\rtf1 text " + QByteArray::number(i) + "}");
        for (int k = 3; k <= 6; ++k)
            notes.insert(k * 1000 + i, "");
    }
    testenv::writeFile(path, QByteArray());
    testenv::writeFile(QFileInfo(path).dir().filePath(QStringLiteral("._") + QFileInfo(path).fileName()),
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                                   {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(notes)}}));
    return path;
}

QString noteIndexPath()
{
    return QDir(platform::preferencesFolder()).filePath(store::kNoteIndexFileName);
}

int rowsInNoteIndexFile()
{
    store::XMLPreferences prefs;
    return int(store::readNoteIndexFile(prefs).size());
}

void copyFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

} // namespace

// The note index is written once for the whole import, not after every
// note (which made imports of thousands of notes take minutes); a run
// killed half-way loses no note whose body file was written, for the next
// start lists those again.
TEST_F(Import, OlderSavedNotesWriteTheNoteIndexOnceAndARunCutShortLosesNoNote)
{
    const QString path = olderSavedNotesFile(files.filePath(QStringLiteral("Saved")), 5);
    EXPECT_EVENTUALLY(QFileInfo::exists(noteIndexPath()));
    ASSERT_EQ(rowsInNoteIndexFile(), 1);
    QTemporaryDir killedAt3;
    QList<int> indexRowsDuring;
    services().progressSteps.clear();
    services().whileProgressSteps = [&](qint64 step) {
        QCoreApplication::processEvents(); // the progress panel's turn of the event loop
        indexRowsDuring << rowsInNoteIndexFile();
        if (step == 3) { // as the disk holds it when the program is killed here
            copyFiles(store::noteFolder(), killedAt3.filePath(QStringLiteral("notes")));
            QFile::copy(noteIndexPath(), killedAt3.filePath(QStringLiteral("index")));
        }
    };
    w->importasnewnote(path);
    services().whileProgressSteps = nullptr;
    EXPECT_EQ(services().progressSteps, QList<qint64>({1, 2, 3, 4, 5}));
    EXPECT_EQ(indexRowsDuring, QList<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(rowsInNoteIndexFile(), 6); // at once, without waiting for the event loop

    // The next start after the kill lists the three notes written by then.
    w.reset();
    QDir(store::noteFolder()).removeRecursively();
    copyFiles(killedAt3.filePath(QStringLiteral("notes")), store::noteFolder());
    QFile::remove(noteIndexPath());
    ASSERT_TRUE(QFile::copy(killedAt3.filePath(QStringLiteral("index")), noteIndexPath()));
    services().messages.clear();
    w = start();
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 4);
    EXPECT_EQ(services().messages, QStringList{store::notesFoundAgainMessage(3)});
    QStringList texts;
    for (int r = 0; r < ui(w).ListBox1->ListCount(); ++r) {
        const auto runs = store::decodeNoteBody(testenv::readFile(store::noteBodyPath(ui(w).ListBox1->Cell(r, NoteRow::NoteNumber))));
        texts << store::plainTextOf(runs.value_or(store::StyledText()));
    }
    texts.sort();
    EXPECT_EQ(texts, QStringList({QString(), QStringLiteral("text 0"), QStringLiteral("text 1"), QStringLiteral("text 2")}));
}

// Cancelling keeps the notes made so far, in the note index at once.
TEST_F(Import, CancellingAnOlderSavedNotesImportWritesTheNoteIndexOfTheNotesMade)
{
    const QString path = olderSavedNotesFile(files.filePath(QStringLiteral("Saved")), 5);
    services().cancelProgressAtStep = 2;
    w->importasnewnote(path);
    services().cancelProgressAtStep = -1;
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(rowsInNoteIndexFile(), 3);
}

// Files handed over together write the note index once, when the last one
// is in or the import is cancelled, not after every file (which made
// imports of thousands of files slow down as the list grew); the notes made
// until a cancel are in it, in the order of their files.
TEST_F(Import, FilesHandedOverTogetherWriteTheNoteIndexOnceAtTheEndOrCancel)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << file(QStringLiteral("file %1.txt").arg(i), "text " + QByteArray::number(i));
    EXPECT_EVENTUALLY(QFileInfo::exists(noteIndexPath()));
    struct Case
    {
        int cancelAt; // -1: not cancelled
        QList<qint64> steps;
        QStringList names; // of the note index's rows after the first start's note
    };
    const QList<Case> cases = {
        {-1, {1, 2, 3, 4, 5}, {"file 0.txt", "file 1.txt", "file 2.txt", "file 3.txt", "file 4.txt"}},
        {2, {1, 2}, {"file 0.txt", "file 1.txt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cancelAt);
        QCoreApplication::processEvents(); // what the last case left for the event loop
        const int before = rowsInNoteIndexFile();
        ASSERT_EQ(before, ui(w).ListBox1->ListCount());
        QList<int> indexRowsDuring;
        services().progressSteps.clear();
        services().cancelProgressAtStep = c.cancelAt;
        services().whileProgressSteps = [&](qint64) {
            QCoreApplication::processEvents(); // the progress panel's turn of the event loop
            indexRowsDuring << rowsInNoteIndexFile();
        };
        w->importFiles(paths);
        services().whileProgressSteps = nullptr;
        services().cancelProgressAtStep = -1;
        EXPECT_EQ(services().progressSteps, c.steps);
        EXPECT_EQ(indexRowsDuring, QList<int>(c.steps.size(), before));
        // At once, without waiting for the event loop.
        store::XMLPreferences prefs;
        const std::vector<NoteRow> index = store::readNoteIndexFile(prefs);
        ASSERT_EQ(int(index.size()), before + int(c.names.size()));
        QStringList names;
        for (size_t r = size_t(before); r < index.size(); ++r)
            names << index[r].name();
        EXPECT_EQ(names, c.names);
    }
    EXPECT_TRUE(services().messages.isEmpty());
}

// Notes that come without a text (an empty one, or the surplus notes a
// fork's extra resources make) have their body files as soon as the import
// ends, as every imported note does: each number is taken by its own file.
TEST_F(Import, OlderNotesWithoutTextEachHaveTheirBodyFile)
{
    QMap<int, QByteArray> notes;
    for (int i = 0; i < 2; ++i) {
        notes.insert(i, "Empty " + QByteArray::number(i));
        notes.insert(1000 + i, i == 0 ? "" : "{\\rtf1 }");
    }
    for (int id = 7000; notes.size() < 3 * 6 - 1; ++id)
        notes.insert(id, QByteArray()); // a third note, of nothing
    const QString path = file(QStringLiteral("Saved"), QByteArray());
    testenv::writeFile(files.filePath(QStringLiteral("._Saved")),
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                                   {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(notes)}}));
    w->importasnewnote(path);
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 4);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const QString number = ui(w).ListBox1->Cell(row, NoteRow::NoteNumber);
        ASSERT_FALSE(number.isEmpty());
        const QString body = store::noteBodyPath(number);
        ASSERT_TRUE(QFileInfo(body).isFile());
        const auto runs = store::decodeNoteBody(testenv::readFile(body));
        ASSERT_TRUE(runs);
        EXPECT_EQ(store::plainTextOf(*runs), QString());
    }
    EXPECT_EQ(ui(w).ListBox1->Cell(3, NoteRow::Name), QString());
}

namespace {

// Imports through a window on screen, whose list view lays its rows out.
class ImportOnScreen : public MainWindowTest
{
protected:
    QTemporaryDir files;
};

} // namespace

// An import of hundreds of notes, from an older saved-notes file or from as
// many files handed over together, with the event loop turning at each note
// as under the progress panel: every note is in the list, its view and the
// note index, each with its text; the last imported note is open, its row
// selected and in view, the only bold one. Kept sorted, the list ends in its
// sorted order, sorted once rather than at every note.
TEST_F(ImportOnScreen, ManyImportedNotesEndInTheListWithTheLastOneOpenAndInView)
{
    constexpr int kNotes = 300;
    const QString older = olderSavedNotesFile(files.filePath(QStringLiteral("Saved")), kNotes);
    QStringList texts;
    QDir().mkpath(files.filePath(QStringLiteral("texts")));
    for (int i = 0; i < kNotes; ++i) {
        texts << files.filePath(QStringLiteral("texts/Old %1").arg(i));
        testenv::writeFile(texts.back(), "text " + QByteArray::number(i));
    }
    const std::function<void(doc &)> imports[] = {[&](doc &window) { window.importasnewnote(older); },
                                                  [&](doc &window) { window.importFiles(texts); }};
    services().whileProgressSteps = [](qint64) { QCoreApplication::processEvents(); };
    for (const std::function<void(doc &)> &import : imports) {
        for (const char *mode : {"", "Name"}) {
            SCOPED_TRACE(&import == imports ? "older saved notes" : "files handed over together");
            SCOPED_TRACE(*mode ? mode : "not kept sorted");
            w.reset();
            QDir(store::noteFolder()).removeRecursively();
            QFile::remove(noteIndexPath());
            w = start();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            testenv::closeWelcomeReminder(*w);
            w->editedSettings().pKeepNotesSorted = QString::fromLatin1(mode);
            NoteListBox *list = ui(w).ListBox1;

            int reorders = 0;
            const QMetaObject::Connection counting = QObject::connect(
                list->noteModel(), &QAbstractItemModel::layoutChanged, [&] { ++reorders; });
            import(*w);
            QCoreApplication::processEvents();
            QObject::disconnect(counting);
            EXPECT_LE(reorders, 1);

            ASSERT_EQ(list->ListCount(), kNotes + 1);
            EXPECT_EQ(list->noteModel()->rowCount(), kNotes + 1);
            EXPECT_EQ(rowsInNoteIndexFile(), kNotes + 1);
            const int open = list->ListIndex();
            ASSERT_GE(open, 0);
            QStringList names;
            for (int r = 0; r < list->ListCount(); ++r) {
                const QString name = list->Cell(r, NoteRow::Name);
                if (!name.startsWith(QStringLiteral("Old ")))
                    continue;
                // The open note's text may still be the editor's alone.
                const auto runs = r == open ? store::styledTextOf(*ui(w).Field1->document())
                                            : store::decodeNoteBody(testenv::readFile(store::noteBodyPath(
                                                                        list->Cell(r, NoteRow::NoteNumber))))
                                                  .value_or(store::StyledText());
                EXPECT_EQ(store::plainTextOf(runs), QStringLiteral("text ") + name.mid(4)) << name.toStdString();
                names << name;
            }
            EXPECT_EQ(names.size(), kNotes);
            EXPECT_EQ(list->Cell(open, NoteRow::Name), QStringLiteral("Old %1").arg(kNotes - 1));
            EXPECT_EQ(w->openNote().number(), list->Cell(open, NoteRow::NoteNumber).toLongLong());
            const QModelIndex shown = list->noteModel()->index(open, 0);
            EXPECT_TRUE(list->selectionModel()->isSelected(shown));
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(shown)));
            for (int r = 0; r < list->ListCount(); ++r)
                EXPECT_EQ(list->CellBold(r), r == open) << "row " << r;
            if (*mode) {
                std::vector<NoteRow> rows = list->rows();
                const std::vector<int> order = store::sortOrder(rows, store::SortKey::Name, platform::currentDateTime()).order;
                EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
            }
        }
    }
    services().whileProgressSteps = nullptr;
}

TEST_F(ImportByMenu, FileMenuImportsThePanelsChoice)
{
    services().openPanelAnswers.push_back(file(QStringLiteral("chosen.txt"), "chosen"));
    chooseFromMenuBar("FileMenu", "FileImportAsNewNote");
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    EXPECT_EQ(editorText(), QStringLiteral("chosen"));
}

TEST_F(ImportByMenu, ExportsWriteWhatTheEditorHoldsUnderTheProposedNames)
{
    ui(w).ListBox1->setCell(0, NoteRow::Name, QStringLiteral("Plans/2026"));
    ui(w).Field1->setPlainText(QStringLiteral("first\n\tsecond = \u00A35"));
    const QString text = files.filePath(QStringLiteral("out.txt"));
    const QString rtf = files.filePath(QStringLiteral("out.rtf"));
    const QString vnt = files.filePath(QStringLiteral("out.vnt"));
    for (const QString &answer : {text, rtf, vnt})
        services().savePanelAnswers.push_back(answer);
    services().savePanelDefaults.clear();
    chooseFromMenuBar("FileMenu", "FileExportAsText");
    chooseFromMenuBar("FileMenu", "FileExportAsRTF");
    chooseFromMenuBar("FileMenu", "FileExportAsvNote");
    // A "/" in the name never points the panel into another folder.
    EXPECT_EQ(services().savePanelDefaults,
              QStringList({QStringLiteral("Plans-2026.txt"), QStringLiteral("Plans-2026.rtf"), QStringLiteral("Plans-2026.vnt")}));
    EXPECT_EQ(testenv::readFile(text), QByteArray("first\n\tsecond = \xC2\xA3" "5"));
    EXPECT_EQ(store::plainTextOf(interchange::styledTextFromRtf(testenv::readFile(rtf))),
              QStringLiteral("first\r\tsecond = \u00A35"));
    EXPECT_EQ(testenv::readFile(vnt),
              QByteArray("BEGIN:VNOTE\nBODY;ENCODING=QUOTED-PRINTABLE:first=0A second = =A35\nEND:VNOTE\n\n"));
    // Exporting saves nothing: the note's body file is as it was.
    EXPECT_NE(store::plainTextOf(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1"))).value_or(store::StyledText())),
              QStringLiteral("first\r\tsecond = \u00A35"));

    // Cancelling writes nothing.
    chooseFromMenuBar("FileMenu", "FileExportAsRTF");
    EXPECT_EQ(services().savePanelDefaults.size(), 4);
}

TEST_F(ImportByMenu, AnExportThatCannotWriteItsFileSaysSo)
{
    ui(w).Field1->setPlainText(QStringLiteral("kept in the window"));
    QDir(files.path()).mkdir(QStringLiteral("a folder.rtf"));
    for (const char *target : {"no such folder/out.txt", "a folder.rtf"}) {
        services().messages.clear();
        services().savePanelAnswers.push_back(files.filePath(QString::fromUtf8(target)));
        chooseFromMenuBar("FileMenu", "FileExportAsText");
        EXPECT_EQ(services().messages,
                  QStringList{NoteInterchange::exportFailedMessage(QFileInfo(QString::fromUtf8(target)).fileName())})
            << target;
    }
    EXPECT_TRUE(QFileInfo(files.filePath(QStringLiteral("a folder.rtf"))).isDir());
    // A write that succeeds says nothing.
    services().messages.clear();
    services().savePanelAnswers.push_back(files.filePath(QStringLiteral("fine.txt")));
    chooseFromMenuBar("FileMenu", "FileExportAsText");
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(testenv::readFile(files.filePath(QStringLiteral("fine.txt"))), QByteArray("kept in the window"));
}

TEST_F(ImportByMenu, MailAndSelectionHandOffs)
{
    ui(w).ListBox1->setCell(0, NoteRow::Name, QStringLiteral("Caf\u00E9 & more"));
    ui(w).Field1->setPlainText(QStringLiteral("line one\n\tcc=x&y"));
    services().urls.clear();
    chooseFromMenuBar("FileMenu", "FileSendAsEmail");
    ASSERT_EQ(services().urls.size(), 1);
    EXPECT_EQ(services().urls[0], QStringLiteral("mailto:?subject=Caf%C3%A9%20%26%20more&body=line%20one%0d%20cc%3Dx%26y"));

    // No selection: a beep and the message, nothing opened.
    chooseFromMenuBar("FileMenu", "FileOpenURL");
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(services().messages, QStringList{QStringLiteral("Please select the text to be used as the URL.")});
    EXPECT_EQ(services().urls.size(), 1);

    ui(w).Field1->setPlainText(QStringLiteral("see www.example.org now"));
    QTextCursor c = ui(w).Field1->textCursor();
    c.setPosition(4);
    c.setPosition(19, QTextCursor::KeepAnchor);
    ui(w).Field1->setTextCursor(c);
    chooseFromMenuBar("FileMenu", "FileOpenURL");
    EXPECT_EQ(services().urls.last(), QStringLiteral("http://www.example.org"));
}

TEST_F(Import, AbbreviatedAndRenamedNamesKeepOnlyWhatXmlCanHold)
{
    w->editedSettings().pUseAbbreviatedNoteAsName = true;
    ui(w).Field1->setPlainText(QStringLiteral("\x01\x1b" "Plan\tA"));
    ASSERT_TRUE(w->saveOpenNote());
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QStringLiteral("Plan\tA"));
    ui(w).Field1->setPlainText(QStringLiteral("\x02"));
    ASSERT_TRUE(w->saveOpenNote());
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QStringLiteral("Untitled Note"));

    // Renamed in place.
    QAbstractItemModel *model = ui(w).ListBox1->model();
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("New\x0b name\uFFFF"), Qt::EditRole));
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QStringLiteral("New name"));
}

namespace {

// A shown window over two listed notes, "First" and "Second", the second
// one's file made by the test before the start; the menus are chosen by
// clicks on the window's menu bar.
class UnopenedNote : public MainWindowTest
{
protected:
    UnopenedNote() : MainWindowTest(Start::ByTest) {}
    void TearDown() override
    {
        store::setStoredFileSizeLimitForTesting(0);
        ::chmod(QFile::encodeName(secondPath()).constData(), 0700);
        MainWindowTest::TearDown();
    }
    static QString secondPath() { return store::noteBodyPath(QStringLiteral("2")); }
    // Lists the two notes, lets `make` put the second one's file in place,
    // starts the window and opens the second note by a click on its row.
    void startOnSecond(const std::function<void()> &make)
    {
        store::XMLPreferences p;
        p.InitPrefFile(store::kNoteIndexFileName);
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteName1", "First");
        p.SetPrefString("NoteFileName2", "2");
        p.SetPrefString("NoteName2", "Second");
        ASSERT_TRUE(p.WritePrefFile());
        ASSERT_TRUE(store::writeNoteBodyFile("1", {run(QStringLiteral("first"))}));
        make();
        platform::setApplicationMenuBar(Menu());
        w = start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        testenv::closeWelcomeReminder(*w);
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        Menu()->setFrontWindowForTesting(w.get());
        const QRect cell = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(1));
        QTest::mouseClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(w->openNote().number(), 2);
        ASSERT_EQ(services().messages.size(), 1) << "the note could not be opened, and said so";
        ASSERT_TRUE(ui(w).Field1->isReadOnly());
        ASSERT_TRUE(ui(w).Field1->toPlainText().isEmpty());
        services().messages.clear();
    }
    // Each command that takes the open note out of the program, from the
    // File menu, the save panel answered with a file in `out` for each export.
    void sendEverywhere(const QString &out)
    {
        for (const char *name : {"note.txt", "note.rtf", "note.vnt"})
            services().savePanelAnswers.push_back(QDir(out).filePath(QString::fromLatin1(name)));
        for (const char *item :
             {"FileExportAsText", "FileExportAsRTF", "FileExportAsvNote", "FileSendAsEmail", "FilePrint"})
            chooseFromMenuBar("FileMenu", item);
    }
};

} // namespace

// The empty, read-only editor of a note that could not be opened is never
// taken for its text: an export, a mail and a print carry what its file
// holds (read again), or write, hand over and print nothing and say why.
// A file beyond the limits is exported and mailed whole, but not printed,
// which would lay it out as the editor does.
TEST_F(UnopenedNote, ExportsMailAndPrintCarryItsFileOrNothing)
{
    const testenv::WithoutRootFileRights asUser;
    const QString path = secondPath();
    store::StyledText beyond;
    for (int i = 0; i <= store::kMaxStyleRuns; ++i)
        beyond.append(run(i % 2 ? QStringLiteral("b") : QStringLiteral("a"), i % 2 == 1));
    const QString beyondText = store::plainTextOf(beyond);
    using Out = NoteInterchange::Outgoing;
    struct Case
    {
        const char *name;
        std::function<void()> make;
        std::function<void()> afterOpening;
        QString reason;  // why nothing goes out; empty: the file's text goes out
    };
    const Case cases[] = {
        {"mode 000",
         [&] {
             ASSERT_TRUE(store::writeNoteBodyFile("2", {run(QStringLiteral("held"))}));
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
         },
         {}, mainwindow::note::OpenNote::notReadReason(path, false)},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }, {},
         mainwindow::note::OpenNote::notReadReason(path, true)},
        {"beyond the limits", [&] { ASSERT_TRUE(store::writeNoteBodyFile("2", beyond)); }, {}, {}},
        // Even beyond the limits, a file no note comes near is not read.
        {"beyond what is read", [&] { ASSERT_TRUE(store::writeNoteBodyFile("2", beyond)); },
         [] { store::setStoredFileSizeLimitForTesting(1024 * 1024); },
         NoteInterchange::tooLargeToReadReason(path, 1024 * 1024)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        ASSERT_NO_FATAL_FAILURE(startOnSecond(c.make));
        if (c.afterOpening)
            c.afterOpening();
        services().savePanelDefaults.clear();
        ASSERT_NO_FATAL_FAILURE(sendEverywhere(out.path()));

        const QStringList written = QDir(out.path()).entryList(QDir::Files);
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(services().messages,
                      QStringList({NoteInterchange::notOutgoingMessage(Out::Export, "Second", c.reason),
                                   NoteInterchange::notOutgoingMessage(Out::Export, "Second", c.reason),
                                   NoteInterchange::notOutgoingMessage(Out::Export, "Second", c.reason),
                                   NoteInterchange::notOutgoingMessage(Out::Mail, "Second", c.reason),
                                   NoteInterchange::notOutgoingMessage(Out::Print, "Second", c.reason)}));
            EXPECT_TRUE(services().savePanelDefaults.isEmpty()) << "no panel asks where nothing goes";
            EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
            EXPECT_TRUE(services().urls.isEmpty());
        } else {
            const QString beyondLimit = store::limitReason(store::NoteLimit::StyleRuns);
            EXPECT_EQ(services().messages,
                      QStringList{NoteInterchange::notOutgoingMessage(Out::Print, "Second", beyondLimit)});
            EXPECT_EQ(QString::fromUtf8(testenv::readFile(out.filePath("note.txt"))), beyondText);
            const store::StyledText rtf = interchange::styledTextFromRtf(testenv::readFile(out.filePath("note.rtf")));
            EXPECT_EQ(store::plainTextOf(rtf), beyondText);
            ASSERT_GE(rtf.size(), 2);
            EXPECT_FALSE(rtf[0].bold);
            EXPECT_TRUE(rtf[1].bold);
            EXPECT_EQ(testenv::readFile(out.filePath("note.vnt")), interchange::vnoteFileBytes(beyondText));
            EXPECT_EQ(services().urls, QStringList{interchange::mailtoUrl("Second", beyondText)});
        }
        EXPECT_TRUE(services().printSetups.isEmpty()) << "no print dialog was shown";
        EXPECT_TRUE(services().printedTexts.isEmpty());
        TearDown();
    }
}

// A note's file that can be read again while the note stays open goes out
// as it is now, printed too.
TEST_F(UnopenedNote, AFileReadableAgainGoesOutAsItIsNow)
{
    const testenv::WithoutRootFileRights asUser;
    const QString path = secondPath();
    ASSERT_NO_FATAL_FAILURE(startOnSecond([&] {
        ASSERT_TRUE(store::writeNoteBodyFile("2", {run(QStringLiteral("held"), true)}));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    }));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_NO_FATAL_FAILURE(sendEverywhere(out.path()));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
    EXPECT_EQ(testenv::readFile(out.filePath("note.txt")), QByteArray("held"));
    const store::StyledText rtf = interchange::styledTextFromRtf(testenv::readFile(out.filePath("note.rtf")));
    ASSERT_EQ(rtf.size(), 1);
    EXPECT_EQ(rtf[0].text, QStringLiteral("held"));
    EXPECT_TRUE(rtf[0].bold);
    EXPECT_EQ(services().urls, QStringList{interchange::mailtoUrl("Second", "held")});
    EXPECT_EQ(services().printedTexts, QStringList{QStringLiteral("held")});
    EXPECT_TRUE(ui(w).Field1->toPlainText().isEmpty()) << "the editor itself is as it was";
}
