// The main window's side of the Statistics window: showing and closing it
// from its menu item, and the recount on every tick of its timer, handed to
// the window through the window links.
#include "mainwindow/window/doc.h"

#include "editing/TextCounts.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using mainwindow::window::windowLinks;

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

// Shows or closes the Statistics window; the item's caption says which it
// does next, and the recount timer runs while the window is shown.
bool doc::_floatingdocumentmenu_Action()
{
    platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("floatingdocumentmenu"));
    if (!item)
        return false;
    if (platform::textEquals(item->text(), QStringLiteral("Show Word Count"))) {
        item->setText(QStringLiteral("Hide Word Count"));
        windowLinks().showStatistics(*this);
        lengthtimer->setMode(platform::Timer::Multiple);
    } else {
        item->setText(QStringLiteral("Show Word Count"));
        windowLinks().closeStatistics(*this);
        lengthtimer->setMode(platform::Timer::Off);
    }
    return false;
}
