// The main window's side of the Statistics window: the recount on every tick
// of its timer, handed to the window through the window links.
#include "mainwindow/doc.h"

#include "editing/TextCounts.h"
#include "mainwindow/WindowLinks.h"
#include "platform/Text.h"
#include "store/EditorBlocks.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void doc::lengthtimer_Action()
{
    checkthelength();
}

void doc::checkthelength()
{
    if (!windowLinks().statisticsShown(*this))
        return;
    // The note's text as the editor holds it ends paragraphs with U+2029.
    const QChar paragraphEnd(QChar::ParagraphSeparator);
    const QTextDocument &document = *Field1->document();
    const QString text = store::noteTextOf(document);
    const editing::TextCounts all = editing::countText(text, paragraphEnd);
    // The selection is a stretch of the same text.
    const QTextCursor cursor = Field1->textCursor();
    const qsizetype from =
        qBound(qsizetype(0), qsizetype(store::notePosition(document, cursor.selectionStart())), text.size());
    const qsizetype to = qBound(from, qsizetype(store::notePosition(document, cursor.selectionEnd())), text.size());
    const editing::TextCounts sel = editing::countText(QStringView(text).sliced(from, to - from), paragraphEnd);
    windowLinks().showStatisticsCounts(*this, all, sel);
}
