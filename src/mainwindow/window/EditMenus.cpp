#include "mainwindow/window/EditMenus.h"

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
#include "store/SettingsFile.h"

#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>

using mainwindow::note::EditorSelection;

namespace mainwindow::window {

namespace {

platform::MenuItem *item(const char *name)
{
    return platform::sharedMenuBar()->find(QString::fromLatin1(name));
}

} // namespace

void EditMenus::setParts(const Parts &parts)
{
    m_p = parts;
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
    if (m_p.search->hasSearched())
        if (platform::MenuItem *findAgain = item("EditFindAgain"))
            findAgain->setEnabled(true);

    platform::MenuItem *undo = item("EditUndo");
    platform::MenuItem *redo = item("EditRedo");
    if (undo)
        undo->setEnabled(m_p.openNote->undo().undoEnabled());
    if (redo)
        redo->setEnabled(m_p.openNote->undo().redoEnabled());

    platform::MenuItem *byCategory = item("SortNotesKeepNotesSortedByCategory");
    platform::MenuItem *byDate = item("SortNotesKeepNotesSortedByDateCreated");
    platform::MenuItem *byName = item("SortNotesKeepNotesSortedByName");
    for (platform::MenuItem *m : {byCategory, byDate, byName})
        if (m)
            m->setChecked(false);
    const QString mode = m_p.settings->pKeepNotesSorted;
    platform::MenuItem *marked = platform::textEquals(mode, QStringLiteral("Category")) ? byCategory
                                 : platform::textEquals(mode, QStringLiteral("Date"))   ? byDate
                                 : platform::textEquals(mode, QStringLiteral("Name"))   ? byName
                                                                                        : nullptr;
    if (marked)
        marked->setChecked(true);

    m_p.styleBar->showFavoriteColorNames();
    m_p.styleCheckTimer->setMode(platform::Timer::Single);
}

void EditMenus::constructContextualMenu(QMenu *base)
{
    static const char *const entries[] = {
        "EditCut", "EditCopy", "EditPaste", "EditSelectAll", "-", "FileNewNote", "EditClearNote", "-",
        "FileSortNotes", "-", "FileEditNoteInformation", "FileNoteCategory", "-", "FileExportAsRTF",
        "FileExportAsText", "FileExportAsvNote", "-", "FileSendAsEmail", "FileOpenURL", "-", "FilePrint",
    };
    for (const char *name : entries) {
        if (QLatin1String(name) == QLatin1String("-")) {
            base->addSeparator();
        } else if (platform::MenuItem *m = item(name)) {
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

QString EditMenus::insertText(const QString &itemName)
{
    static const char *const weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                           "Saturday"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const QDateTime now = platform::currentDateTime();
    auto is = [&](const char *name) { return platform::textEquals(itemName, QLatin1String(name)); };
    if (is("InsertTime"))
        return platform::shortTime(now.time());
    if (is("LongTime"))
        return platform::longTime(now.time());
    if (is("InsertDate"))
        return platform::shortDate(now.date());
    if (is("LongDate"))
        return platform::longDate(now.date());
    if (is("AbbDate"))
        return platform::abbreviatedDate(now.date());
    if (is("InsertDay"))
        return QString::fromLatin1(weekdays[now.date().dayOfWeek() % 7]); // Qt counts Monday 1 .. Sunday 7
    if (is("InsertMonth"))
        return QString::fromLatin1(months[now.date().month() - 1]);
    if (is("InsertYear"))
        return QString::number(now.date().year());
    return {};
}

bool EditMenus::insert(const QString &itemName)
{
    const QString text = insertText(itemName);
    if (text.isEmpty())
        return false;
    // A change of the text like typing: the snapshot timer takes it.
    QTextCursor cursor = m_p.editor->textCursor();
    cursor.insertText(text);
    m_p.editor->setTextCursor(cursor);
    return true;
}

} // namespace mainwindow::window
