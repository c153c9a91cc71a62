/*
 * Links the Show/Hide Word Count item and the recount timer to the Statistics window reached
 * through windowLinks(). toggle() switches the window, the caption and the timer together, and
 * every tick calls recount(). The destructor stops the timer, clears its action and unbinds the
 * item, so neither calls into a link that is gone.
 */
#include "mainwindow/window/StatisticsLink.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/WindowCommands.h"

#include "editing/TextCounts.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace mainwindow::window {

StatisticsLink::StatisticsLink(QTextEdit &editor, platform::Timer &recountTimer, platform::MenuItem *item,
                               platform::WindowCommands &commands, StatisticsView &view)
    : m_editor(editor)
    , m_timer(recountTimer)
    , m_item(item)
    , m_commands(commands)
    , m_view(view)
{
    // Overwrites any action the timer had; the destructor sets it back to null.
    m_timer.action = [this] { recount(); };
    commands.bind(item, [this] { toggle(); });
}

StatisticsLink::~StatisticsLink()
{
    m_timer.setMode(platform::Timer::Off);
    m_timer.action = nullptr;
    m_commands.unbind(m_item);
}

void StatisticsLink::toggle()
{
    platform::MenuItem *item = m_item;
    if (!item)
        return;
    // The caption is the state: any caption other than Show Word Count counts as shown, and the
    // window is closed.
    if (platform::textEquals(item->text(), QStringLiteral("Show Word Count"))) {
        item->setText(QStringLiteral("Hide Word Count"));
        windowLinks().showStatistics(m_view);
        m_timer.setMode(platform::Timer::Multiple);
    } else {
        item->setText(QStringLiteral("Show Word Count"));
        windowLinks().closeStatistics(m_view);
        m_timer.setMode(platform::Timer::Off);
    }
}

void StatisticsLink::recount()
{
    // A tick that comes while the window is not shown counts nothing.
    if (!windowLinks().statisticsShown(m_view))
        return;
    // Counted again only when the text or the selection changed since the
    // last tick.
    const QTextCursor cursor = m_editor.textCursor();
    // With nothing selected, start and end are the same caret offset.
    const editing::NoteCounts counts =
        editing::recountNote(*m_editor.document(), cursor.selectionStart(), cursor.selectionEnd());
    windowLinks().showStatisticsCounts(m_view, counts.note, counts.selection);
}

} // namespace mainwindow::window
