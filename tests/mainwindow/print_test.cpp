// Printing the open note in colour or in black, to a PDF file read back with
// pdftotext when it is installed.
#include "mainwindow/doc.h"
#include "platform/Folders.h"
#include "platform/PageSetupText.h"
#include "shell/SharedParts.h"
#include "store/EditorText.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Prints to a PDF file instead of showing a dialog, and keeps the styled
// runs of what it was given.
class PdfServices : public RecordingServices
{
public:
    explicit PdfServices(QString path) : m_path(std::move(path)) {}
    bool print(QWidget *, QTextDocument *document, const QString &setupText) override
    {
        printedRuns.append(store::styledTextOf(*document));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        if (const auto layout = platform::pageLayoutFromText(setupText))
            printer.setPageLayout(*layout);
        document->print(&printer);
        return true;
    }
    QList<store::StyledText> printedRuns;

private:
    QString m_path;
};

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Print : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts();
        QDir(platform::preferencesFolder()).removeRecursively();
        ASSERT_TRUE(dir.isValid());
        auto owned = std::make_unique<PdfServices>(pdf());
        services = owned.get();
        platform::installServices(std::move(owned));
        w = std::make_unique<doc>();
        red.text = QStringLiteral("Red words\rsecond line");
        red.color = store::rgb(200, 0, 0);
        store::setStyledText(*w->Field1->document(), {red});
    }
    void TearDown() override
    {
        w.reset();
        RecordingServices::install(); // the shared recording fake again
    }
    QString pdf() const { return dir.filePath(QStringLiteral("note.pdf")); }

    QTemporaryDir dir;
    PdfServices *services = nullptr;
    std::unique_ptr<doc> w;
    store::StyleRun red;
};

} // namespace

TEST_F(Print, ColourOrBlackAsThePrintModeSays)
{
    for (const QString &mode : {QStringLiteral("printincolor"), QStringLiteral("PrintInBlack"), QStringLiteral("other")}) {
        w->settings.printcolor = mode;
        EXPECT_TRUE(w->menuAction(QStringLiteral("FilePrint"), 0));
    }
    ASSERT_EQ(services->printedRuns.size(), 3);
    EXPECT_EQ(services->printedRuns[0].front().color, store::rgb(200, 0, 0));
    EXPECT_EQ(services->printedRuns[1].front().color & 0xFFFFFF, 0u);
    EXPECT_EQ(services->printedRuns[1].front().text, red.text);
    EXPECT_EQ(services->printedRuns[2].front().color, store::rgb(200, 0, 0));
    // The editor keeps its colours.
    EXPECT_EQ(store::styledTextOf(*w->Field1->document()).front().color, store::rgb(200, 0, 0));
    EXPECT_GT(QFileInfo(pdf()).size(), 0);
}

TEST_F(Print, ThePdfHoldsTheNotesText)
{
    w->print();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printed PDF's text is not read back.";
    const QString text = pdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Red words"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("second line"))) << text.toStdString();
}
