// Printing the open note in colour or in black through the program's own
// printing module, its dialogs answered by the test, into a PDF file read
// back with pdftotext: where the text lies on each page, that nothing else is
// printed, and which page setup each dialog starts from.
#include "support/MainWindowFixture.h"

#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/doc.h"
#include "platform/DeviceServices.h"
#include "platform/Folders.h"
#include "platform/PageSetupText.h"
#include "shell/SharedParts.h"
#include "store/EditorText.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using shell::Menu;

namespace {

// The recording services, but printing and page setup go to the real
// printing module, whose dialogs the test answers: each dialog's starting
// page is kept, the user's choice (if any) applied, and the pages go to a
// PDF file.
class PdfServices : public RecordingServices
{
public:
    explicit PdfServices(QString path)
        : m_path(std::move(path))
        , m_devices(platform::loadDeviceServices())
    {
        if (!m_devices)
            return;
        m_devices->setDialogForTesting([this](QPrinter &printer) {
            offered.append(printer.pageLayout());
            if (choose)
                printer.setPageLayout(*choose);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_path);
            return true;
        });
    }
    bool loaded() const { return m_devices != nullptr; }

    bool print(QWidget *parent, QTextDocument *document, const QString &setupText) override
    {
        printedRuns.append(store::styledTextOf(*document));
        return m_devices->print(parent, document, platform::pageLayoutFromText(setupText));
    }
    bool pageSetup(QWidget *parent, QString &setupText) override
    {
        QPageLayout chosen;
        if (!m_devices->pageSetup(parent, platform::pageLayoutFromText(setupText), chosen))
            return false;
        setupText = platform::pageSetupText(chosen);
        return true;
    }

    QList<store::StyledText> printedRuns;
    QList<QPageLayout> offered;            // the layout each dialog started from
    std::optional<QPageLayout> choose;     // what the user picks in the dialog

private:
    QString m_path;
    std::unique_ptr<platform::DeviceServices> m_devices;
};

// A word pdftotext found, in points from the page's top left.
struct Word
{
    QString text;
    QRectF box;
};
struct Page
{
    QSizeF size;
    QList<Word> words;
};

// The PDF's pages and words (pdftotext -bbox); empty when it cannot be read.
QList<Page> pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QList<Page> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto number = [&](const char *name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            pages.append({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.last().words.append({xml.readElementText(), box});
        }
    }
    return pages;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QPageLayout a5(QPageLayout::Orientation orientation, const QMarginsF &millimetres)
{
    return QPageLayout(QPageSize(QPageSize::A5), orientation, millimetres, QPageLayout::Millimeter);
}

class Print : public MainWindowTest
{
protected:
    Print() : MainWindowTest(Start::ByTest) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        auto owned = std::make_unique<PdfServices>(pdf());
        services = owned.get();
        ASSERT_TRUE(services->loaded());
        platform::installServices(std::move(owned));
        platform::setApplicationMenuBar(Menu());
        w = start();
        ASSERT_NO_FATAL_FAILURE(showInFront());
        red.text = QStringLiteral("Red words\rsecond line");
        red.color = store::rgb(200, 0, 0);
        store::setStyledText(*ui(w).Field1->document(), {red});
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        RecordingServices::install(); // the shared recording fake again
    }
    QString pdf() const { return dir.filePath(QStringLiteral("note.pdf")); }

    QTemporaryDir dir;
    PdfServices *services = nullptr;
    store::StyleRun red;
};

} // namespace

TEST_F(Print, ColourOrBlackAsThePrintModeSays)
{
    for (const QString &mode : {QStringLiteral("printincolor"), QStringLiteral("PrintInBlack"), QStringLiteral("other")}) {
        w->editedSettings().printcolor = mode;
        chooseFromMenuBar("FileMenu", "FilePrint");
    }
    ASSERT_EQ(services->printedRuns.size(), 3);
    EXPECT_EQ(services->printedRuns[0].front().color, store::rgb(200, 0, 0));
    EXPECT_EQ(services->printedRuns[1].front().color & 0xFFFFFF, 0u);
    EXPECT_EQ(services->printedRuns[1].front().text, red.text);
    EXPECT_EQ(services->printedRuns[2].front().color, store::rgb(200, 0, 0));
    // The editor keeps its colours.
    EXPECT_EQ(store::styledTextOf(*ui(w).Field1->document()).front().color, store::rgb(200, 0, 0));
    EXPECT_GT(QFileInfo(pdf()).size(), 0);
}

TEST_F(Print, EachPageCarriesTheTextAloneFivePointsIntoThePrintableArea)
{
    // A5 with margins of 20, 15, 10 and 25 mm (left, top, right, bottom),
    // stored by an earlier Page Setup...
    const QMarginsF margins(20, 15, 10, 25);
    w->editedSettings().PageS = platform::pageSetupText(a5(QPageLayout::Portrait, margins));
    // Paragraphs of words without digits, one long enough to wrap, enough of
    // them for several pages.
    const QStringList words = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs << words[i % words.size()] + QStringLiteral(" line");
    paragraphs.insert(1, words.join(QLatin1Char(' ')).repeated(4));
    store::StyleRun run;
    run.text = paragraphs.join(QLatin1Char('\r'));
    run.font = QStringLiteral("DejaVu Sans");
    run.size = 12;
    store::setStyledText(*ui(w).Field1->document(), {run});

    // The user clicks Print on the toolbar.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QWidget *printButton = ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->PrintNote);
    ASSERT_NE(printButton, nullptr);
    QTest::mouseClick(printButton, Qt::LeftButton, {}, printButton->rect().center());
    ASSERT_EQ(services->offered.size(), 1);
    ASSERT_GT(QFileInfo(pdf()).size(), 0);

    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printed PDF's pages are not read back.";
    const QList<Page> pages = pdfPages(pdf());
    ASSERT_GE(pages.size(), 2);
    const qreal mm = 72.0 / 25.4;
    QStringList printed;
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const Page &page = pages[n];
        EXPECT_NEAR(page.size.width(), 148 * mm, 1);
        const QRectF printable(margins.left() * mm, margins.top() * mm,
                               page.size.width() - (margins.left() + margins.right()) * mm,
                               page.size.height() - (margins.top() + margins.bottom()) * mm);
        ASSERT_FALSE(page.words.isEmpty());
        qreal left = page.size.width(), top = page.size.height(), right = 0;
        for (const Word &word : page.words) {
            // No page number, header or footer: only the note's words.
            EXPECT_FALSE(word.text.contains(QRegularExpression(QStringLiteral("\\d")))) << word.text.toStdString();
            EXPECT_TRUE(printable.contains(word.box)) << word.text.toStdString();
            left = qMin(left, word.box.left());
            top = qMin(top, word.box.top());
            right = qMax(right, word.box.right());
            printed << word.text;
        }
        // 5 points in from the top left of the printable area.
        EXPECT_NEAR(left, printable.left() + 5, 1.5);
        EXPECT_NEAR(top, printable.top() + 5, 2);
        if (n == 0) { // the long paragraph fills the printable width before it wraps
            EXPECT_GT(right, printable.right() - 60);
        }
    }
    EXPECT_EQ(printed.join(QLatin1Char(' ')).toStdString(),
              run.text.split(QRegularExpression(QStringLiteral("[ \r]"))).join(QLatin1Char(' ')).toStdString());
}

TEST_F(Print, AnEmptyNotePrintsOneBlankPage)
{
    store::setStyledText(*ui(w).Field1->document(), {});
    chooseFromMenuBar("FileMenu", "FilePrint");
    ASSERT_GT(QFileInfo(pdf()).size(), 0);
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printed PDF's pages are not read back.";
    const QList<Page> pages = pdfPages(pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].words.isEmpty());
}

TEST_F(Print, EachPrintStartsFromTheStoredPageSetupNotTheLastDialogsChoice)
{
    const QPageLayout fallback = QPrinter(QPrinter::HighResolution).pageLayout();
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(30, 30, 30, 30),
                             QPageLayout::Millimeter);
    services->choose = letter; // every print dialog: the user picks Letter, landscape

    // Nothing stored: the printing system's default page, each time.
    chooseFromMenuBar("FileMenu", "FilePrint");
    chooseFromMenuBar("FileMenu", "FilePrint");
    ASSERT_EQ(services->offered.size(), 2);
    for (const QPageLayout &offered : services->offered) {
        EXPECT_TRUE(offered.pageSize().isEquivalentTo(fallback.pageSize()));
        EXPECT_EQ(offered.orientation(), fallback.orientation());
        EXPECT_EQ(offered.margins(QPageLayout::Millimeter), fallback.margins(QPageLayout::Millimeter));
    }
    EXPECT_EQ(w->editedSettings().PageS, ""); // what the print dialog chose is not stored

    // Page Setup... stores A5 landscape; prints start from it after that.
    const QPageLayout stored = a5(QPageLayout::Landscape, QMarginsF(12, 14, 16, 18));
    services->choose = stored;
    chooseFromMenuBar("FileMenu", "mPSetup");
    EXPECT_EQ(w->editedSettings().PageS, platform::pageSetupText(stored));
    services->choose = letter;
    chooseFromMenuBar("FileMenu", "FilePrint");
    chooseFromMenuBar("FileMenu", "FilePrint");
    ASSERT_EQ(services->offered.size(), 5);
    for (qsizetype i = 3; i < 5; ++i) {
        EXPECT_EQ(platform::pageSetupText(services->offered[i]), platform::pageSetupText(stored)) << i;
    }
    EXPECT_EQ(w->editedSettings().PageS, platform::pageSetupText(stored));
}
