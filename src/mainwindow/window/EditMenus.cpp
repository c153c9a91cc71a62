#include "mainwindow/window/EditMenus.h"
#include "platform/WindowCommands.h"

#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/note/NoteEditor.h"
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/style/StyleBar.h"
#include "platform/Dates.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "store/NoteSort.h"
#include "store/SettingsFile.h"

#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>

#include <optional>

using mainwindow::note::EditorSelection;

namespace mainwindow::window {

void EditMenus::setParts(const Parts &parts)
{
    m_p = parts;
    if (m_p.commands)
        bindMenuItems(*m_p.commands);
    if (auto *editor = qobject_cast<mainwindow::note::NoteEditor *>(m_p.editor))
        QObject::connect(editor, &mainwindow::note::NoteEditor::pressed, &m_controlEvents,
                         [this] { editorPressed(); });
}

void EditMenus::editorPressed()
{
    m_mouseDown = EditorSelection::of(*m_p.editor);
}

void EditMenus::enableMenuItems()
{
    const platform::MenuItems &menu = *m_p.menu;
    if (m_p.search->hasSearched())
        if (menu.editFindAgain)
            menu.editFindAgain->setEnabled(true);

    if (menu.editUndo)
        menu.editUndo->setEnabled(m_p.openNote->undo().undoEnabled(m_p.openNote->snapshotPending()));
    if (menu.editRedo)
        menu.editRedo->setEnabled(m_p.openNote->undo().redoEnabled(m_p.openNote->snapshotPending()));

    platform::MenuItem *byCategory = menu.keepNotesSortedByCategory;
    platform::MenuItem *byDate = menu.keepNotesSortedByDateCreated;
    platform::MenuItem *byName = menu.keepNotesSortedByName;
    for (platform::MenuItem *m : {byCategory, byDate, byName})
        if (m)
            m->setChecked(false);
    if (const std::optional<store::SortKey> key = store::keepSortedKey(m_p.settings->pKeepNotesSorted)) {
        platform::MenuItem *marked = *key == store::SortKey::Category ? byCategory
                                     : *key == store::SortKey::Date   ? byDate
                                                                      : byName;
        if (marked)
            marked->setChecked(true);
    }

    m_p.styleBar->showFavoriteColorNames();
    m_p.styleCheckTimer->setMode(platform::Timer::Single);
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
    for (platform::MenuItem *MenuItems::*entry : entries) {
        if (!entry) {
            base->addSeparator();
        } else if (platform::MenuItem *m = (*m_p.menu).*entry) {
            // The bar's own item (a holder shows its submenu), so captions and
            // marks are the bar's and choosing it runs its command.
            base->addAction(m->viewAction());
        }
    }
    m_mouseDown.applyTo(*m_p.editor);
}

void EditMenus::popupContextualMenu(const QPoint &globalPos)
{
    if (m_contextMenu)
        m_contextMenu->deleteLater();
    auto *menu = new platform::ItemMenu(m_p.window);
    menu->setObjectName(QStringLiteral("contextualMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_contextMenu = menu;
    constructContextualMenu(menu);
    // Cut, Copy, Paste and Select All follow the field as the menu comes up.
    platform::sharedMenuBar()->enableMenuItems(m_p.window);
    menu->popup(globalPos);
}

void EditMenus::bindMenuItems(platform::WindowCommands &commands)
{
    const platform::MenuItems &menu = *m_p.menu;
    commands.bind(menu.editUndo, [this] { m_p.openNote->undoEdit(); });
    commands.bind(menu.editRedo, [this] { m_p.openNote->redoEdit(); });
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
    const platform::MenuItems &menu = *m_p.menu;
    if (!item)
        return {};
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
    if (item == menu.insertDay)
        return QString::fromLatin1(weekdays[now.date().dayOfWeek() % 7]); // Qt counts Monday 1 .. Sunday 7
    if (item == menu.insertMonth)
        return QString::fromLatin1(months[now.date().month() - 1]);
    if (item == menu.insertYear)
        return QString::number(now.date().year());
    return {};
}

bool EditMenus::insert(const platform::MenuItem *item)
{
    const QString text = insertText(item);
    if (text.isEmpty())
        return false;
    // A change of the text like typing: the snapshot timer takes it.
    QTextCursor cursor = m_p.editor->textCursor();
    cursor.insertText(text);
    m_p.editor->setTextCursor(cursor);
    return true;
}

} // namespace mainwindow::window
