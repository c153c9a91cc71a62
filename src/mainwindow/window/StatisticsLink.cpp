#include "mainwindow/window/StatisticsLink.h"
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
                               platform::WindowCommands &commands, Window window)
    : m_editor(editor)
    , m_timer(recountTimer)
    , m_item(item)
    , m_window(std::move(window))
{
    m_timer.action = [this] { recount(); };
    commands.bind(item, [this] { toggle(); });
}

void StatisticsLink::toggle()
{
    platform::MenuItem *item = m_item;
    if (!item)
        return;
    if (platform::textEquals(item->text(), QStringLiteral("Show Word Count"))) {
        item->setText(QStringLiteral("Hide Word Count"));
        m_window.show();
        m_timer.setMode(platform::Timer::Multiple);
    } else {
        item->setText(QStringLiteral("Show Word Count"));
        m_window.close();
        m_timer.setMode(platform::Timer::Off);
    }
}

void StatisticsLink::recount()
{
    if (!m_window.shown())
        return;
    // Counted again only when the text or the selection changed since the
    // last tick.
    const QTextCursor cursor = m_editor.textCursor();
    const editing::NoteCounts counts =
        editing::recountNote(*m_editor.document(), cursor.selectionStart(), cursor.selectionEnd());
    m_window.showCounts(counts.note, counts.selection);
}

} // namespace mainwindow::window
