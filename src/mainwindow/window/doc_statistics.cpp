// The main window's side of the Statistics window: the recount on every tick
// of its timer, handed to the window through the window links.
#include "mainwindow/window/doc.h"

#include "editing/TextCounts.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/Text.h"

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
    // Counted again only when the text or the selection changed since the
    // last tick.
    const QTextCursor cursor = Field1->textCursor();
    const editing::NoteCounts counts =
        editing::recountNote(*Field1->document(), cursor.selectionStart(), cursor.selectionEnd());
    windowLinks().showStatisticsCounts(*this, counts.note, counts.selection);
}
