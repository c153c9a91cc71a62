// The editor's styled text as note body runs, and caret positions counted in
// characters against Qt's UTF-16 units.
#include "store/EditorText.h"

#include "support/StyleRuns.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using testenv::styleRun;

TEST(EditorText, RunsSurviveTheEditorAndCaretsCountCharacters)
{
    const store::StyledText runs{
        styleRun("Hello ").bold().font("Serif Test"),
        styleRun("world\r\r").size(14).color(store::rgb(255, 0, 0)).font("Serif Test"),
        styleRun(QString::fromUtf8("second \xF0\x9F\x98\x80 line")).italic().underline().size(9).color(store::rgb(0, 0, 255)).font("Mono Test"),
    };
    QTextDocument document;
    store::setStyledText(document, runs);
    // The two carriage returns in the second run each end a paragraph, so the text splits into
    // "Hello world", an empty paragraph and the third run's line, which makes three blocks.
    EXPECT_EQ(document.blockCount(), 3);
    EXPECT_EQ(store::styledTextOf(document), runs);
    EXPECT_EQ(store::plainTextOf(runs), QString::fromUtf8("Hello world\r\rsecond \xF0\x9F\x98\x80 line"));

    QTextDocument empty;
    EXPECT_TRUE(store::styledTextOf(empty).isEmpty());

    const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80" "b");
    // The emoji takes two UTF-16 units, so "b" sits at unit 3 but at character 2; the conversion
    // works both ways, and position 99 clamps to the string's length of 4 units.
    EXPECT_EQ(store::characterPosition(text, 3), 2);
    EXPECT_EQ(store::utf16Position(text, 2), 3);
    EXPECT_EQ(store::utf16Position(text, 99), 4);
}
