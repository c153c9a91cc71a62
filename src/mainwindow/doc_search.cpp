// The main window's search: the search box with its grey placeholder and
// scope arrow, Find, Search Again and the two scope items. The searching
// itself is NoteSearch's.
#include "mainwindow/doc.h"

#include "mainwindow/NoteSearch.h"
#include "mainwindow/WindowControls.h"
#include "platform/Menus.h"
#include "platform/Text.h"

#include <QCursor>
#include <QLineEdit>
#include <QPalette>

namespace {
// Shown in grey while the box is empty and unfocused; typed text equal to it is cleared on focus.
const QString kPlaceholder = QStringLiteral("Search...");

void setTextColor(QLineEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, color);
    box->setPalette(p);
}
} // namespace

// A real query is selected, so typing replaces it; the scope arrow works only while the box has
// focus.
void doc::eFindField_GotFocus()
{
    if (platform::textEquals(eFindField->text(), kPlaceholder))
        eFindField->clear();
    else
        eFindField->selectAll();
    setTextColor(eFindField, Qt::black);
    searchpopup->setEnabled(true);
}

void doc::eFindField_LostFocus()
{
    // An empty box gets the placeholder back, in grey, and the scope arrow is turned off.
    if (eFindField->text().isEmpty())
        eFindField->setText(kPlaceholder);
    setTextColor(eFindField, QColor(100, 100, 100));
    searchpopup->setEnabled(false);
}

bool doc::eFindField_KeyDown(const QString &key)
{
    // Only a key whose first character is a carriage return or code 3 starts a search; any other
    // key does nothing here.
    if (key.isEmpty() || (key.at(0) != QChar(13) && key.at(0) != QChar(3)))
        return false;
    m_search->searchFromBox();
    return false;
}

bool doc::searchpopup_MouseDown(int, int)
{
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    if (!bar)
        return false;
    // Both scope items are checked from the one setting, so exactly one of them shows as chosen.
    if (platform::MenuItem *all = bar->find(QStringLiteral("SearchInAllNotes")))
        all->setChecked(settings.findinallnotes);
    if (platform::MenuItem *one = bar->find(QStringLiteral("SearchInThisNote")))
        one->setChecked(!settings.findinallnotes);
    bar->popup(QStringLiteral("HiddenContextualMenu"), QCursor::pos());
    return false;
}

bool doc::findtheitem()
{
    return m_search->findtheitem();
}

bool doc::_EditFind_Action()
{
    eFindField->setFocus(Qt::ShortcutFocusReason);
    return false;
}

bool doc::_EditFindAgain_Action()
{
    m_search->findAgain();
    return false;
}

bool doc::_SearchInThisNote_Action()
{
    // The scope is only stored here; the popup's check marks read it when it next opens.
    settings.findinallnotes = false;
    return false;
}

bool doc::_SearchInAllNotes_Action()
{
    settings.findinallnotes = true;
    return false;
}
