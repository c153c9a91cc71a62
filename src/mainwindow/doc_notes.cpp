// The note life cycle of the main window: opening, saving, creating and
// deleting notes, finding a note's row, sorting and keeping sorted, and the
// category display. The rules themselves live in the store; these methods
// move notes between the list, the editor and the files.
#include "mainwindow/doc.h"

#include "mainwindow/DocFonts.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/OpenNote.h"
#include "mainwindow/WindowControls.h"
#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "store/Categories.h"
#include "store/EditorText.h"
#include "store/NoteIndexFile.h"
#include "store/NoteList.h"
#include "store/NoteSort.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextEdit>

#include <limits>

using store::NoteRow;

// ---- opening and saving ----

void doc::LoadNote(int row, bool saveFirst)
{
    // A note whose text could not be saved stays open: leaving it would
    // throw the typing away.
    if (saveFirst && ListBox1->ListCount() > 0 && !closecurrentnote()) {
        ListBox1->setListIndex(mGetListboxRow(settings.pUniqueNoteNumberForOpenNote));
        return;
    }
    loadingnote = true;
    m_openNote->stopTypingPause(); // the note left was just saved, or is not left
    if (ListBox1->ListCount() == 0) {
        // createblanknote opens the new note itself.
        createblanknote();
    } else {
        if (saveFirst)
            removestyles();
        ListBox1->clearBold();
        const int r = row > ListBox1->LastIndex() || row < 0 ? 0 : row;
        ListBox1->setCellBold(r, true);
        ListBox1->setListIndex(r);
        const QString number = ListBox1->Cell(r, NoteRow::NoteNumber);
        mOpenNoteFile(number);
        settings.pUniqueNoteNumberForOpenNote = int(store::noteNumberOf(ListBox1->row(r)));
        // A note without a body file gets one now: a number counts as taken
        // only once its file exists, so no later note can be given it too.
        m_openNote->claimFile(number);
        setthelabel();

        // The caret: at the end of the text when the row has none; a stored
        // position past the end stays inside the text.
        const QString text = Field1->toPlainText();
        const QString caretCell = ListBox1->Cell(r, NoteRow::Caret);
        const int length = store::characterPosition(text, int(text.size()));
        const double stored = platform::Val(caretCell);
        const int caret = caretCell.isEmpty() ? length : int(qBound(0.0, stored, double(length)));
        QTextCursor cursor = Field1->textCursor();
        cursor.setPosition(store::utf16Position(text, caret));
        Field1->setTextCursor(cursor);
        Field1->viewport()->update();
        Field1->setFocus();

        mClearTheUndos();
        mUndoBackup();
    }
    tStyleCheckTimer->setMode(1);
    loadingnote = false;
}

bool doc::closecurrentnote()
{
    return m_openNote->saveOnLeaving();
}

void doc::mSaveEditfieldToTextFile(const QString &noteNumber, const QTextDocument *styledText)
{
    if (styledText)
        m_openNote->saveTextAs(noteNumber, *styledText);
}

void doc::mOpenNoteFile(const QString &noteNumber)
{
    m_openNote->open(noteNumber);
}

const QString doc::kNoteNotTrashedMessage =
    QStringLiteral("The note could not be moved to the Trash. It is still in the list.");

QString doc::mAssignNewFileName()
{
    return store::assignNewFileName(ListBox1->rows());
}

int doc::mGetListboxRow(int noteNumber)
{
    return store::rowOfNoteNumber(ListBox1->rows(), noteNumber);
}

// ---- creating and deleting ----

void doc::createblanknote()
{
    const QDateTime now = platform::currentDateTime();
    if (ListBox1->ListCount() > 0 && !closecurrentnote())
        return; // the open note's text could not be saved: it stays open
    ListBox1->AddRow(store::kUntitledNote);
    m_sorting->resortByKeepSortedMode();
    const int r = store::findJustAddedRow(ListBox1->rows());
    ListBox1->setCell(r, NoteRow::NoteNumber, mAssignNewFileName());
    ListBox1->setCell(r, NoteRow::DateCreated, platform::longDate(now.date()));
    ListBox1->setCell(r, NoteRow::AlarmTime, store::kNoTime);
    LoadNote(r, false);
    removestyles();
    mClearTheUndos();
    setselectiontofavorite();
}

void doc::deletethecurrentfile()
{
    if (!closecurrentnote())
        return;
    const qint64 number = settings.pUniqueNoteNumberForOpenNote;
    const QString path = store::noteBodyPath(platform::Str(number));
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // A note whose file stays where it was keeps its row: it is not deleted.
        if (!platform::moveToTrash(path)) {
            platform::services().msgBox(kNoteNotTrashedMessage);
            return;
        }
        // The file's Mac codes, where the volume kept them beside it, go with it.
        const QString companion = platform::appleDoubleCompanion(path);
        if (QFileInfo::exists(companion))
            platform::moveToTrash(companion);
    }
    // Only the open note's own row goes; when no row holds its number no
    // other note's row is taken instead.
    if (const std::optional<size_t> found = store::findNoteRow(ListBox1->rows(), number))
        ListBox1->RemoveRow(int(*found));
    setselectiontofavorite();
    m_openNote->clearEditor();
    m_openNote->forgetFile(); // the file is in the Trash: nothing below may save over it
    LoadNote(0, false);
}

// ---- sorting ----

void doc::mSortByName()
{
    m_sorting->sortBy(store::SortKey::Name);
}

void doc::mSortByDate()
{
    m_sorting->sortBy(store::SortKey::Date);
}

void doc::mSortByCategory()
{
    m_sorting->sortBy(store::SortKey::Category);
}

// ---- categories ----

platform::MenuItem *doc::categoryItem(int index)
{
    // Looked up once: the label refresh runs for every painted list row.
    QPointer<platform::MenuItem> &item = m_categoryItems[size_t(index)];
    if (!item)
        item = platform::sharedMenuBar()->find(QStringLiteral("NoteCategoryMenu"), index);
    return item;
}

void doc::setthelabel()
{
    for (int k = 0; k < store::kCategoryCount; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setChecked(false);
    }
    if (ListBox1->ListCount() == 0)
        return;
    const int r = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const std::optional<int> category = store::categoryOf(ListBox1->Cell(r, NoteRow::Category));
    if (!category)
        return; // no category: nothing ticked, the swatch keeps its colour
    Rectangle1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
    if (platform::MenuItem *item = categoryItem(*category))
        item->setChecked(true);
}

void doc::updatenotecategories()
{
    const std::array<QString, 10> names = settings.labelNameTexts();
    for (int k = 1; k <= 10; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setText(names[size_t(k - 1)]);
    }
}

// ---- menu handlers ----

bool doc::_filenewNote_Action()
{
    createblanknote();
    return false;
}

bool doc::_FileClose_Action()
{
    // Quitting closes the main window, whose Close handler saves and quits.
    close();
    return false;
}

bool doc::_FileSortNotesByName_Action()
{
    mSortByName();
    return false;
}

bool doc::_FileSortNotesByCategory_Action()
{
    mSortByCategory();
    return false;
}

bool doc::_FileSortNotesByDate_Action()
{
    mSortByDate();
    return false;
}

bool doc::_SortNotesKeepNotesSortedByName_Action()
{
    m_sorting->keepSortedBy(store::SortKey::Name);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByCategory_Action()
{
    m_sorting->keepSortedBy(store::SortKey::Category);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByDateCreated_Action()
{
    m_sorting->keepSortedBy(store::SortKey::Date);
    return false;
}

bool doc::_NoteCategoryMenu_Action(int index)
{
    if (ListBox1->ListCount() > 0 && index >= 0 && index <= 10) {
        // "None" stores "0"; the row is the open note's, row 0 when none holds it.
        ListBox1->setCell(mGetListboxRow(settings.pUniqueNoteNumberForOpenNote), NoteRow::Category, platform::Str(index));
    }
    setthelabel();
    m_sorting->resortByKeepSortedMode();
    return false;
}

bool doc::noteStoreMenuAction(const QString &name, int index)
{
    struct Plain
    {
        const char *name;
        bool (doc::*handler)();
    };
    static const Plain plain[] = {
        {"filenewNote", &doc::_filenewNote_Action},
        {"FileClose", &doc::_FileClose_Action},
        {"FileSortNotesByName", &doc::_FileSortNotesByName_Action},
        {"FileSortNotesByCategory", &doc::_FileSortNotesByCategory_Action},
        {"FileSortNotesByDate", &doc::_FileSortNotesByDate_Action},
        {"SortNotesKeepNotesSortedByName", &doc::_SortNotesKeepNotesSortedByName_Action},
        {"SortNotesKeepNotesSortedByCategory", &doc::_SortNotesKeepNotesSortedByCategory_Action},
        {"SortNotesKeepNotesSortedByDateCreated", &doc::_SortNotesKeepNotesSortedByDateCreated_Action},
    };
    for (const Plain &p : plain) {
        if (platform::textEquals(name, QLatin1String(p.name))) {
            (this->*p.handler)();
            return true;
        }
    }
    if (platform::textEquals(name, QStringLiteral("NoteCategoryMenu"))) {
        _NoteCategoryMenu_Action(index);
        return true;
    }
    return false;
}

// ---- alarms' date form (the alarm check itself comes with the alarms) ----

void doc::checkforalarms() {}

QDateTime doc::getdatefromstring(const QString &alarmTime)
{
    // hour ":" minute ";" day "/" month "/" year, set on the current moment.
    QDateTime d = platform::currentDateTime();
    const int colon = alarmTime.indexOf(':');
    const int semi = alarmTime.indexOf(';');
    const int slash1 = alarmTime.indexOf('/');
    const int slash2 = alarmTime.indexOf('/', slash1 + 1);
    // The text comes from the note index file: numbers of any size are held
    // to the int range before the date is made of them.
    auto num = [&](int from, int to) {
        const qint64 v = platform::ValInteger(alarmTime.mid(from, to < 0 ? -1 : to - from));
        return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
    };
    const int hour = num(0, colon);
    const int minute = num(colon + 1, semi);
    const int day = num(semi + 1, slash1);
    const int month = num(slash1 + 1, slash2);
    const int year = num(slash2 + 1, -1);
    const QDate date(year, month, day);
    if (date.isValid())
        d.setDate(date);
    d.setTime(QTime(hour, minute, d.time().second()));
    return d;
}

// ---- call points of the editing services ----

void doc::removestyles()
{
    // Bold, italic and underline off for the editor's selection.
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    Field1->mergeCurrentCharFormat(format);
}

void doc::setselectiontofavorite()
{
    // The default style on the editor's selection, then an undo snapshot.
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(settings.thelastdefaultcolor));
    if (settings.defaultsize > 0)
        format.setFontPointSize(settings.defaultsize);
    format.setFontUnderline(platform::textEquals(settings.defaultunderline, QStringLiteral("true")));
    format.setFontWeight(platform::textEquals(settings.defaultbold, QStringLiteral("true")) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(platform::textEquals(settings.defaultitalic, QStringLiteral("true")));
    if (!settings.defaultfont.isEmpty())
        format.setFontFamilies(QStringList{DocFonts::installedFamilyFor(settings.defaultfont)});
    Field1->mergeCurrentCharFormat(format);
    mUndoBackup();
}

void doc::mClearTheUndos() {}
void doc::mUndoBackup() {}

void doc::checkfavoritecolors()
{
    for (int i = 0; i < 6; ++i) {
        if (platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("MyColor"), i))
            item->setText(settings.customcolorname[size_t(i)]);
    }
}
