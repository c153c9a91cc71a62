/*
 * Builds the main window's contextual menu out of the menu bar's own items, and supplies the
 * Insert menu's date and time texts. The constructor binds the eight Insert items to insert().
 * When the editor is a NoteEditor, the constructor also records the selection at each press.
 * Building the menu puts that selection back, so the right-click that opened it does not keep a
 * moved caret. Each popup replaces the menu shown before it, and every menu deletes itself when
 * closed.
 */
#include "mainwindow/window/EditMenus.h"
#include "platform/WindowCommands.h"

#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/NoteEditor.h"
#include "platform/Dates.h"
#include "platform/Menus.h"

#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>

#include <optional>

using mainwindow::note::EditorSelection;

namespace mainwindow::window {

EditMenus::EditMenus(QWidget &window, QTextEdit &editor, const platform::MenuItems &menu,
                     platform::WindowCommands &commands)
    : m_window(window)
    , m_editor(editor)
    , m_menu(menu)
{
    bindMenuItems(commands);
    // Only a NoteEditor emits pressed; with a plain QTextEdit, m_mouseDown is never refreshed. The
    // connection's context is m_controlEvents, a member, so the connection ends when this object
    // goes.
    if (auto *noteEditor = qobject_cast<mainwindow::note::NoteEditor *>(&editor))
        QObject::connect(noteEditor, &mainwindow::note::NoteEditor::pressed, &m_controlEvents,
                         [this] { editorPressed(); });
}

void EditMenus::editorPressed()
{
    m_mouseDown = EditorSelection::of(m_editor);
}

void EditMenus::constructContextualMenu(QMenu *base)
{
    using platform::MenuItems;
    // nullptr stands for a separator.
    static platform::MenuItem *MenuItems::*const entries[] = {
        &MenuItems::editCut,          &MenuItems::editCopy,
        &MenuItems::editPaste,        &MenuItems::editSelectAll,
        nullptr,                      &MenuItems::fileNewNote,
        &MenuItems::editClearNote,    nullptr,
        &MenuItems::fileSortNotes,    nullptr,
        &MenuItems::fileEditNoteInformation, &MenuItems::fileNoteCategory,
        nullptr,                      &MenuItems::fileExportAsRTF,
        &MenuItems::fileExportAsText, &MenuItems::fileExportAsvNote,
        nullptr,                      &MenuItems::fileSendAsEmail,
        &MenuItems::fileOpenURL,      nullptr,
        &MenuItems::filePrint,
    };
    // A null entry adds a separator. An entry whose item this window's menu lacks (a null member)
    // is skipped, and the separators around it stay.
    for (platform::MenuItem *MenuItems::*entry : entries) {
        if (!entry) {
            base->addSeparator();
        } else if (platform::MenuItem *m = m_menu.*entry) {
            // The bar's own item (a holder shows its submenu), so captions and
            // marks are the bar's and choosing it runs its command.
            base->addAction(m->viewAction());
        }
    }
    // Done after filling, so the menu opens on the selection the press found.
    m_mouseDown.applyTo(m_editor);
}

void EditMenus::popupContextualMenu(const QPoint &globalPos)
{
    // deleteLater instead of delete, as the old menu may still be handling events at this moment.
    if (m_contextMenu)
        m_contextMenu->deleteLater();
    auto *menu = new platform::ItemMenu(&m_window);
    menu->setObjectName(QStringLiteral("contextualMenu"));
    // Once closed, the menu deletes itself and the QPointer turns null, so the next popup finds
    // nothing to delete.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_contextMenu = menu;
    constructContextualMenu(menu);
    // Cut, Copy, Paste and Select All follow the field as the menu comes up.
    platform::sharedMenuBar()->enableMenuItems(&m_window);
    // popup() does not block, unlike exec(); the chosen item runs its command later, through its
    // own action.
    menu->popup(globalPos);
}

void EditMenus::bindMenuItems(platform::WindowCommands &commands)
{
    const platform::MenuItems &menu = m_menu;
    // All eight items share one handler; the item chosen is passed on and picks the text in
    // insertText().
    for (platform::MenuItem *item : {menu.insertShortTime, menu.insertLongTime, menu.insertShortDate,
                                     menu.insertLongDate, menu.insertAbbreviatedDate, menu.insertDay,
                                     menu.insertMonth, menu.insertYear})
        commands.bind(item, [this](platform::MenuItem &chosen) { insert(&chosen); });
}

QString EditMenus::insertText(const platform::MenuItem *item) const
{
    static const char *const weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                           "Saturday"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const platform::MenuItems &menu = m_menu;
    if (!item)
        return {};
    // Read once, so every branch uses the same moment.
    const QDateTime now = platform::currentDateTime();
    if (item == menu.insertShortTime)
        return platform::shortTime(now.time());
    if (item == menu.insertLongTime)
        return platform::longTime(now.time());
    if (item == menu.insertShortDate)
        return platform::shortDate(now.date());
    if (item == menu.insertLongDate)
        return platform::longDate(now.date());
    if (item == menu.insertAbbreviatedDate)
        return platform::abbreviatedDate(now.date());
    // Sunday is 7, and 7 % 7 = 0 picks weekdays[0]; Monday is 1 and picks weekdays[1].
    if (item == menu.insertDay)
        return QString::fromLatin1(weekdays[now.date().dayOfWeek() % 7]); // Qt counts Monday 1 .. Sunday 7
    // Months run 1..12, so March (3) is months[2].
    if (item == menu.insertMonth)
        return QString::fromLatin1(months[now.date().month() - 1]);
    if (item == menu.insertYear)
        return QString::number(now.date().year());
    // Any other item, for instance one bound elsewhere, gives an empty text, and insert() then
    // returns false.
    return {};
}

bool EditMenus::insert(const platform::MenuItem *item)
{
    const QString text = insertText(item);
    if (text.isEmpty())
        return false;
    // A note that cannot be typed into takes no text from the menu either,
    // as Paste gives it none: a text cursor would pass the editor's lock.
    if (m_editor.isReadOnly())
        return true;
    // A change of the text like typing: the snapshot timer takes it.
    QTextCursor cursor = m_editor.textCursor();
    // Replaces any selection; setting the cursor back leaves the caret after the inserted text.
    cursor.insertText(text);
    m_editor.setTextCursor(cursor);
    return true;
}

} // namespace mainwindow::window
