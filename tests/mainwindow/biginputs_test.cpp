// Inputs far larger than a note a person writes: a long line shown in pieces
// that the keys, copying and pasting step over; notes, files, pastes and
// older saved-notes files beyond what a note may hold refused with a message
// that names the limit; many files at once imported with a progress the user
// can cancel.
#include "support/MainWindowFixture.h"

#include "interchange/ForkBuilder.h"
#include "interchange/ImportFile.h"
#include "interchange/LegacyNotes.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/NoteEditor.h"
#include "mainwindow/interchange/NoteInterchange.h"
#include "mainwindow/list/NoteListBox.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "store/EditorBlocks.h"
#include "store/EditorText.h"
#include "support/MainWindowUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

using mainwindow::note::NoteEditor;

using mainwindow::interchange::NoteInterchange;

using store::NoteRow;

namespace {

// Letters without a space, the Latin alphabet over and over.
QString wordOf(int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QChar(u'a' + i % 26);
    return text;
}

int longestBlock(const QTextDocument &document)
{
    int longest = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    return longest;
}

QString savedText(const QString &number)
{
    return store::plainTextOf(store::decodeNoteBody(testenv::readFile(store::noteBodyPath(number))).value());
}

// The first note is one line of 40,000 letters without a space.
class LongLine : public MainWindowTest
{
protected:
    LongLine() : MainWindowTest(Start::ShownOverTwoNotes) {}
    store::StyledText firstNote() const override
    {
        store::StyleRun run;
        run.text = wordOf(40000);
        return {run};
    }
    // The document position of the note's first soft break.
    int softBreak() const
    {
        const store::SoftBreaks *soft = store::SoftBreaks::of(*ui(w).Field1->document());
        return soft && !soft->positions().empty() ? soft->positions().front() : -1;
    }
    void caretAt(int position)
    {
        QTextCursor c = ui(w).Field1->textCursor();
        c.setPosition(position);
        ui(w).Field1->setTextCursor(c);
    }
    int noteCaret() const { return store::notePosition(*ui(w).Field1->document(), ui(w).Field1->textCursor().position()); }
};

} // namespace

// The line is shown in pieces; Backspace and Delete on either side of a
// piece break remove the note's neighbouring letter, the arrows cross it in
// one step, a copy across it has no line break, and the note saved is the
// one line typed.
TEST_F(LongLine, KeysCopyAndSaveStepOverThePieceBreaks)
{
    QTextDocument &document = *ui(w).Field1->document();
    EXPECT_LE(longestBlock(document), store::kLongestBlock);
    const int p = softBreak();
    ASSERT_GT(p, 0);
    const int n = store::notePosition(document, p);
    QString expected = wordOf(40000);

    caretAt(p + 1); // the start of the second piece
    QTest::keyClick(ui(w).Field1, Qt::Key_Backspace);
    expected.remove(n - 1, 1);
    EXPECT_EQ(noteCaret(), n - 1);
    caretAt(store::documentPosition(document, n - 1)); // the end of the first piece
    QTest::keyClick(ui(w).Field1, Qt::Key_Delete);
    expected.remove(n - 1, 1);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(document)), expected);

    const int q = softBreak();
    caretAt(q);
    QTest::keyClick(ui(w).Field1, Qt::Key_Right);
    EXPECT_EQ(noteCaret(), store::notePosition(document, q) + 1);
    QTest::keyClick(ui(w).Field1, Qt::Key_Left);
    QTest::keyClick(ui(w).Field1, Qt::Key_Left);
    EXPECT_EQ(noteCaret(), store::notePosition(document, q) - 1);

    select(q - 3, q + 4);
    QTest::keyClick(ui(w).Field1, Qt::Key_C, Qt::ControlModifier);
    const int m = store::notePosition(document, q);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.mid(m - 3, 6));

    ASSERT_TRUE(w->saveOpenNote());
    EXPECT_EQ(savedText("1"), expected);
    EXPECT_TRUE(services().messages.isEmpty());
}

// A long line pasted goes in in pieces; a paste that would take the note
// past what a note may hold is refused and says so.
TEST_F(LongLine, PastesAreLaidInPiecesAndRefusedPastTheLimit)
{
    caretAt(0);
    QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('z')));
    QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_LE(longestBlock(*ui(w).Field1->document()), store::kLongestBlock);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(*ui(w).Field1->document())),
              QString(100000, QLatin1Char('z')) + wordOf(40000));

    QGuiApplication::clipboard()->setText(QString(store::kMaxParagraphs, QLatin1Char('\n')));
    QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(services().messages,
              QStringList{NoteEditor::pasteRefusedMessage(QStringLiteral("more than 200,000 paragraphs"))});
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(*ui(w).Field1->document())),
              QString(100000, QLatin1Char('z')) + wordOf(40000));
}

namespace {

// The first note is beyond what a note may hold in the way the test says.
class NoteBeyondALimit : public MainWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    NoteBeyondALimit() : MainWindowTest(Start::ShownOverTwoNotes) {}
    store::StyledText firstNote() const override
    {
        store::StyleRun run;
        if (GetParam() == 0)
            return store::StyledText(store::kMaxStyleRuns + 1, run);
        run.text = QString(store::kMaxParagraphs, QLatin1Char('\r'));
        return {run};
    }
};

} // namespace

// Opening it says which limit, shows nothing, and leaving it keeps its file.
TEST_P(NoteBeyondALimit, IsRefusedWithItsLimitAndItsFileKept)
{
    const store::NoteLimit limit = GetParam() == 0 ? store::NoteLimit::StyleRuns : store::NoteLimit::Paragraphs;
    // The window opened on the note.
    EXPECT_EQ(services().messages,
              QStringList{mainwindow::note::OpenNote::tooLargeMessage(store::kUntitledNote, limit)});
    EXPECT_TRUE(ui(w).Field1->document()->isEmpty());
    const QByteArray before = testenv::readFile(store::noteBodyPath("1"));
    clickRow(*w, 1);
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("1")), before);
}

INSTANTIATE_TEST_SUITE_P(StyleRunsAndParagraphs, NoteBeyondALimit, ::testing::Values(0, 1));

namespace {

// One paragraph of `count` spans in two colours by turns: a style run each.
QString colouredSpans(int count)
{
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<span style=\"color:%1\">s%2 </span>").arg(i % 2 ? "#0000ff" : "#ff0000").arg(i);
    return html + QStringLiteral("</p>");
}

// The first note holds all but kFree of the style runs a note may hold.
class NearTheRunsLimit : public MainWindowTest
{
protected:
    static constexpr int kFree = 1000;
    NearTheRunsLimit() : MainWindowTest(Start::ShownOverTwoNotes) {}
    store::StyledText firstNote() const override
    {
        store::StyledText runs(store::kMaxStyleRuns - kFree);
        for (qsizetype i = 0; i < runs.size(); ++i) {
            runs[i].text = QStringLiteral("ww");
            runs[i].bold = i % 2 == 1;
        }
        return runs;
    }
    // Pastes the page at the note's end with the keys.
    void pasteAtTheEnd(const QString &html)
    {
        auto *mime = new QMimeData;
        mime->setHtml(html);
        mime->setText(QStringLiteral("the page's text"));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(ui(w).Field1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);
    }
    store::StyledText runs() const { return store::styledTextOf(*ui(w).Field1->document()); }
};

} // namespace

// A rich paste is counted as the note keeps it, with the note's own runs:
// one that would take the note beyond 100,000 style runs is refused with the
// limit's message before anything of it goes in, and nothing is saved; one
// that reaches the limit goes in, and the note opens again and takes typing.
TEST_F(NearTheRunsLimit, ARichPasteIsRefusedBeyondTheLimitAndGoesInAtIt)
{
    const QByteArray file = testenv::readFile(store::noteBodyPath("1"));
    const store::StyledText before = runs();
    pasteAtTheEnd(colouredSpans(kFree + 1));
    EXPECT_EQ(services().messages,
              QStringList{NoteEditor::pasteRefusedMessage(QStringLiteral("more than 100,000 style runs"))});
    EXPECT_EQ(services().beeps, 1);
    EXPECT_TRUE(runs() == before);
    clickRow(*w, 1);
    EXPECT_TRUE(testenv::readFile(store::noteBodyPath("1")) == file);
    clickRow(*w, 0);

    // Highlight is not kept: spans that differ in it alone are one run.
    services().messages.clear();
    QString highlighted;
    for (int i = 0; i < 5000; ++i)
        highlighted += i % 2 ? QStringLiteral("<span>h </span>") : QStringLiteral("<span style=\"background-color:#ffff00\">h </span>");
    pasteAtTheEnd(QStringLiteral("<p>") + highlighted + QStringLiteral("</p>"));
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(runs().size(), before.size() + 1);

    pasteAtTheEnd(colouredSpans(kFree - 1));
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(runs().size(), store::kMaxStyleRuns);
    clickRow(*w, 1);
    EXPECT_EQ(store::noteBodyLimitExceeded(testenv::readFile(store::noteBodyPath("1"))), store::NoteLimit::None);
    clickRow(*w, 0);
    EXPECT_TRUE(services().messages.isEmpty());
    ASSERT_FALSE(ui(w).Field1->isReadOnly());
    EXPECT_EQ(runs().size(), store::kMaxStyleRuns);
    QTest::keyClick(ui(w).Field1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(ui(w).Field1, Qt::Key_Z);
    clickRow(*w, 1);
    EXPECT_TRUE(savedText("1").endsWith(QLatin1Char('z')));
    EXPECT_TRUE(services().messages.isEmpty());
}

namespace {

class ManyInputs : public MainWindowTest
{
protected:
    ManyInputs() : MainWindowTest(Start::ShownOverTwoNotes) {}
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        testenv::writeFile(path, bytes);
        return path;
    }
    // An older saved-notes file of `notes` notes, note i named "Old i".
    QString olderFile(int notes)
    {
        QMap<int, QByteArray> strings;
        for (int i = 0; i < notes; ++i) {
            strings.insert(i, "Old " + QByteArray::number(i));
            strings.insert(1000 + i, "{\\rtf1 text " + QByteArray::number(i) + "}");
        }
        // A file beyond the limit needs only its count of resources.
        for (int id = 7000; strings.size() < notes * 6 - 1; ++id)
            strings.insert(id, QByteArray());
        const QString path = file(QStringLiteral("Saved %1").arg(notes), QByteArray());
        testenv::writeFile(files.filePath(QStringLiteral("._Saved %1").arg(notes)),
                           platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                                       {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(strings)}}));
        return path;
    }
    // Drops the files on the note list as the user does.
    void drop(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = ui(w).ListBox1->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui(w).ListBox1->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui(w).ListBox1->viewport(), &event);
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < ui(w).ListBox1->ListCount(); ++r)
            out << ui(w).ListBox1->Cell(r, NoteRow::Name);
        return out;
    }

    QTemporaryDir files;
};

} // namespace

// A file whose content goes beyond a limit adds no note and says which
// limit; one just within the limits opens.
TEST_F(ManyInputs, ImportedContentBeyondALimitAddsNoNote)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i <= store::kMaxStyleRuns; ++i)
        rtf += i % 2 ? "{\\b x}" : "y";
    const struct
    {
        QString path;
        store::NoteLimit limit;
    } cases[] = {
        {file("lines.txt", QByteArray(store::kMaxParagraphs, '\n')), store::NoteLimit::Paragraphs},
        {file("runs.rtf", rtf + "}"), store::NoteLimit::StyleRuns},
    };
    for (const auto &c : cases) {
        services().messages.clear();
        drop({c.path});
        EXPECT_EQ(services().messages,
                  QStringList{interchange::importTooLargeMessage(QFileInfo(c.path).fileName(), c.limit)});
        EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    }
    services().messages.clear();
    drop({file("within.txt", QByteArray(store::kMaxParagraphs - 1, '\n'))});
    EXPECT_TRUE(services().messages.isEmpty());
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(*ui(w).Field1->document())),
              QString(store::kMaxParagraphs - 1, QLatin1Char('\r')));
}

// Dropped files: more than may come at once are refused before any is
// imported; several are imported with a progress the user can cancel, the
// notes made before the cancel staying.
TEST_F(ManyInputs, ManyDroppedFilesShowProgressAndCanBeCancelled)
{
    drop(QStringList(NoteInterchange::kMaxFilesAtOnce + 1, file("same.txt", "x")));
    EXPECT_EQ(services().messages, QStringList{NoteInterchange::tooManyFilesMessage(NoteInterchange::kMaxFilesAtOnce + 1)});
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);

    services().messages.clear();
    services().cancelProgressAtStep = 2;
    drop({file("a.txt", "a"), file("b.txt", "b"), file("c.txt", "c")});
    EXPECT_EQ(services().progressPanels, QStringList{"Importing 3 files... / 3"});
    EXPECT_EQ(services().progressSteps, (QList<qint64>{1, 2}));
    EXPECT_EQ(names().mid(2), (QStringList{"a.txt", "b.txt"}));
    EXPECT_TRUE(services().messages.isEmpty());
}

// Files dropped together that cannot be imported are told of in one
// message at the end, not one message box each; the others are imported.
TEST_F(ManyInputs, FilesOfABatchThatAreRefusedAreToldOfOnce)
{
    QDir(files.path()).mkdir("folder");
    const QString folder = files.filePath("folder");
    const QString lines = file("lines.txt", QByteArray(store::kMaxParagraphs, '\n'));
    const QString good = file("good.txt", "kept");
    drop({folder, good, lines});
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_EQ(services().messages.front(),
              NoteInterchange::batchRefusedMessage(
                  {NoteInterchange::importRefusedMessage("folder", platform::ReadStatus::NotRegular),
                   interchange::importTooLargeMessage("lines.txt", store::NoteLimit::Paragraphs)}));
    EXPECT_TRUE(services().messages.front().startsWith("2 of the files were not imported"));
    EXPECT_EQ(names().mid(2), QStringList{"good.txt"});

    // Alone, a refused file is told of as it is.
    services().messages.clear();
    drop({folder});
    EXPECT_EQ(services().messages,
              QStringList{NoteInterchange::importRefusedMessage("folder", platform::ReadStatus::NotRegular)});
}

// An older saved-notes file of more notes than one may hold adds none and
// says so; the notes of one within the limit are imported with a progress
// the user can cancel, each note imported so far kept with its file.
TEST_F(ManyInputs, OlderSavedNotesFilesShowProgressAndHaveALimit)
{
    const QString tooMany = olderFile(interchange::kMaxNotesPerOlderFile + 1);
    drop({tooMany});
    EXPECT_EQ(services().messages,
              QStringList{interchange::tooManyOlderNotesMessage(QFileInfo(tooMany).fileName(),
                                                                interchange::kMaxNotesPerOlderFile + 1)});
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);

    services().messages.clear();
    services().cancelProgressAtStep = 2;
    drop({olderFile(3)});
    EXPECT_EQ(services().progressPanels, QStringList{"Importing the notes of 'Saved 3'... / 3"});
    EXPECT_EQ(names().mid(2), (QStringList{"Old 0", "Old 1"}));
    for (int r = 2; r < 4; ++r)
        EXPECT_EQ(savedText(ui(w).ListBox1->Cell(r, NoteRow::NoteNumber)), QStringLiteral("text %1").arg(r - 2));
    EXPECT_TRUE(services().messages.isEmpty());
}
