// Pastes and exports reached by keys on the shown window: what the editor
// shows after a paste from another program is what the note keeps when
// saved and opened again; the export and import panels propose usable names
// and filter RTF files.
#include "support/MainWindowFixture.h"

#include "mainwindow/list/NoteListBox.h"
#include "platform/FileTypes.h"
#include "store/EditorText.h"
#include "support/MainWindowUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Each character of the document as it is shown: its text, the properties
// a note keeps, and those it cannot keep (strike-through, highlight, a
// picture, a place in a table or list).
QStringList shown(const QTextDocument &document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool inList = block.textList() != nullptr;
        const bool inTable = QTextCursor(block).currentTable() != nullptr;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            for (const QChar c : fragment.text())
                out << QStringLiteral("%1 %2 b%3 i%4 u%5 %6 %7 | s%8 h%9 p%10 t%11 l%12")
                           .arg(c)
                           .arg(f.font().family())
                           .arg(f.font().bold())
                           .arg(f.font().italic())
                           .arg(f.font().underline())
                           .arg(f.font().pointSizeF())
                           .arg(f.foreground().color().name())
                           .arg(f.fontStrikeOut())
                           .arg(f.hasProperty(QTextFormat::BackgroundBrush))
                           .arg(f.isImageFormat())
                           .arg(inTable)
                           .arg(inList);
        }
        out << QStringLiteral("\u00b6");
    }
    return out;
}

void putOnClipboard(const QString &html, const QString &text)
{
    auto *mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

class EditingTest : public MainWindowTest
{
protected:
    EditingTest() : MainWindowTest(Start::ShownOverTwoNotes) {}
};

} // namespace

TEST_F(EditingTest, ARichPasteShowsOnlyWhatTheNoteKeeps)
{
    const QString html = QStringLiteral(
        "<p><b>B</b><i>I</i><u>U</u><span style=\"color:#ff0000\">R</span>"
        "<span style=\"font-family:'DejaVu Serif'; font-size:20pt\">F</span>"
        "<span style=\"background-color:#ffff00\">H</span><s>S</s>"
        "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAcCBlCwAAAABJRU5ErkJggg==\"/></p>"
        "<table><tr><td>c1</td><td>c2</td></tr></table>"
        "<ul><li>one</li><li>two</li></ul>");
    putOnClipboard(html, QStringLiteral("BIURFHS c1 c2 one two"));
    select(6, 6); // between "plain " and "bold"
    QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);

    const QStringList afterPaste = shown(*ui(w).Field1->document());
    for (const QString &c : afterPaste)
        EXPECT_TRUE(c == QStringLiteral("\u00b6") || c.endsWith(QLatin1String("| s0 h0 p0 t0 l0"))) << c.toStdString();
    // What the paste brought in: every style a note keeps, the cells' and
    // items' texts as paragraphs (the table's own closing paragraph too), no
    // picture.
    EXPECT_EQ(text(), QStringLiteral("plain BIURFHS\nc1\nc2\n\none\ntwobold"));
    const store::StyledText runs = store::styledTextOf(*ui(w).Field1->document());
    const auto runOf = [&](const QString &t) {
        for (const store::StyleRun &r : runs)
            if (r.text.contains(t))
                return r;
        return store::StyleRun{};
    };
    EXPECT_TRUE(runOf("B").bold);
    EXPECT_TRUE(runOf("I").italic);
    EXPECT_TRUE(runOf("U").underline);
    EXPECT_EQ(QColor::fromRgb(runOf("R").color).name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(runOf("F").font, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(runOf("F").size, 20);

    // Saved and opened again, the note shows just what it showed.
    ASSERT_TRUE(w->saveOpenNote());
    clickRow(*w, 1);
    clickRow(*w, 0);
    EXPECT_EQ(shown(*ui(w).Field1->document()), afterPaste);
    EXPECT_TRUE(services().messages.isEmpty());
}

// Plain text takes the style at the caret, as typing does; a copy and paste
// inside the note keeps its styles.
TEST_F(EditingTest, PlainAndOwnPastesKeepTheirStyle)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    select(10, 10); // after "bold"
    QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);
    store::StyledText expected(2);
    expected[0].text = QStringLiteral("plain ");
    expected[1].text = QStringLiteral("boldzz");
    expected[1].bold = true;
    expected[1].size = 14;
    store::StyledText runs = store::styledTextOf(*ui(w).Field1->document());
    for (store::StyleRun &r : runs)
        r.font.clear();
    EXPECT_EQ(runs, expected);

    select(4, 8); // "n bo"
    QTest::keyClick(ui(w).Field1, Qt::Key_C, Qt::ControlModifier);
    select(0, 0);
    QTest::keyClick(ui(w).Field1, Qt::Key_V, Qt::ControlModifier);
    runs = store::styledTextOf(*ui(w).Field1->document());
    for (store::StyleRun &r : runs)
        r.font.clear();
    store::StyleRun plain = expected[0];
    plain.text = QStringLiteral("n ");
    store::StyleRun bold = expected[1];
    bold.text = QStringLiteral("bo");
    expected = {plain, bold, expected[0], expected[1]};
    EXPECT_EQ(runs, expected);
}

// A note name's line breaks and tabs become spaces in the proposed file
// name, as "/" becomes "-"; the RTF panels offer an RTF filter.
TEST_F(EditingTest, ExportAndImportPanelsProposeUsableNamesAndAnRtfFilter)
{
    platform::FileTypes::_Initialize();
    ui(w).ListBox1->setCell(0, store::NoteRow::Name, QStringLiteral("Meeting notes\r13 Dec\t2026\nA/B"));
    services().savePanelDefaults.clear();
    services().savePanelTypes.clear();
    QTest::keyClick(ui(w).Field1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // Export As RTF...
    EXPECT_EQ(services().savePanelDefaults, QStringList{QStringLiteral("Meeting notes 13 Dec 2026 A-B.rtf")});
    ASSERT_EQ(services().savePanelTypes.size(), 1);
    EXPECT_EQ(platform::FileTypes::panelFilter(services().savePanelTypes.front()), QStringLiteral("text/rtf (*.rtf)"));

    services().openPanelRequests.clear();
    QTest::keyClick(ui(w).Field1, Qt::Key_O, Qt::ControlModifier); // Import As New Note...
    ASSERT_EQ(services().openPanelRequests.size(), 1);
    QStringList filters;
    for (const QString &type : services().openPanelRequests.front())
        filters << platform::FileTypes::panelFilter(type);
    EXPECT_EQ(filters.front(), QStringLiteral("All files (*)")); // every file can still be chosen
    EXPECT_TRUE(filters.contains(QStringLiteral("text/rtf (*.rtf)"))) << filters.join(";;").toStdString();
}

// File > Open Selection As URL hands the selection over whole, a space at its
// end and spaces inside included, escaped only where an address cannot carry
// them; the selection is made with keys and the item chosen from the menu bar.
TEST_F(EditingTest, OpenSelectionAsUrlHandsOverTheWholeSelection)
{
    const struct
    {
        const char *typed;
        int selected; // characters from the start, Shift+Right; -1: Select All
        const char *url;
    } cases[] = {
        {"delta text apple", -1, "http://delta%20text%20apple"},
        {"delta apple", 6, "http://delta%20"},
        {"www.example.org/a b", -1, "http://www.example.org/a%20b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QTextEdit *editor = ui(w).Field1;
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        if (c.selected < 0) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < c.selected; ++i)
                QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
        }
        services().urls.clear();
        chooseFromMenuBar("FileMenu", "FileOpenURL");
        EXPECT_EQ(services().urls.join(u'|').toStdString(), c.url);
        EXPECT_EQ(services().beeps, 0);
    }
}
