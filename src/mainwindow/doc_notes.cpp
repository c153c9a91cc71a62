// The note life cycle of the main window: opening, saving, creating and
// deleting notes, finding a note's row, sorting and keeping sorted, and the
// category display. The rules themselves live in the store; these methods
// move notes between the list, the editor and the files.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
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

store::XMLPreferences &doc::prefs()
{
    if (!m_prefs)
        m_prefs = std::make_unique<store::XMLPreferences>([this](const QString &text) {
            if (!m_muteStoreMessages)
                platform::services().msgBox(text);
        });
    return *m_prefs;
}

// ---- opening and saving ----

void doc::LoadNote(int row, bool saveFirst)
{
    // A note whose text could not be saved stays open: leaving it would
    // throw the typing away.
    if (saveFirst && ListBox1->ListCount() > 0 && !closecurrentnote()) {
        ListBox1->setListIndex(mGetListboxRow(pUniqueNoteNumberForOpenNote));
        return;
    }
    loadingnote = true;
    m_typingPause->setMode(platform::Timer::Off); // the note left was just saved, or is not left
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
        pUniqueNoteNumberForOpenNote = int(store::noteNumberOf(ListBox1->row(r)));
        // A note without a body file gets one now: a number counts as taken
        // only once its file exists, so no later note can be given it too.
        // (Only under the name its saves use.)
        const bool ownName = pUniqueNoteNumberForOpenNote > 0 && platform::Str(pUniqueNoteNumberForOpenNote) == number;
        if (!m_openNoteHasFile && ownName)
            saveOpenNoteBody(number, {});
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
    return saveOpenNote(SaveMoment::Leaving);
}

bool doc::saveOpenNote(SaveMoment moment)
{
    if (moment == SaveMoment::Leaving)
        m_quitRefused = false; // a Quit after this is a first one again
    const qint64 number = pUniqueNoteNumberForOpenNote;
    const std::optional<size_t> found = store::findNoteRow(ListBox1->rows(), number);
    const store::StyledText runs = store::styledTextOf(*Field1->document());
    // A note whose number is in no row has no row to write to: its caret and
    // name are not put into some other note's row.
    if (found && moment != SaveMoment::Pause) {
        const int r = int(*found);
        const QString text = Field1->toPlainText();
        const int caret = store::characterPosition(text, Field1->textCursor().selectionStart());
        ListBox1->setCell(r, NoteRow::Caret, platform::Str(caret));
        if (pUseAbbreviatedNoteAsName)
            ListBox1->setCell(r, NoteRow::Name, store::abbreviatedNoteName(store::plainTextOf(runs)));
    }
    if (number <= 0 && !found)
        return true;
    if (saveOpenNoteBody(platform::Str(number), runs) != store::NoteBodySave::Failed) {
        m_pauseSaveFailing = false;
        m_quitRefused = false;
        return true;
    }
    // The text is still in the editor; the user hears so once per attempt
    // to leave, and once for a run of failing pauses.
    const bool tell = moment == SaveMoment::Pause ? !m_pauseSaveFailing : moment != SaveMoment::Ending;
    if (moment == SaveMoment::Pause)
        m_pauseSaveFailing = true;
    if (tell)
        platform::services().msgBox(noteNotSavedMessage(m_openNoteHasFile, moment == SaveMoment::Quitting));
    return false;
}

QString doc::noteNotSavedMessage(bool hasSavedText, bool quitting)
{
    QString text = QStringLiteral("An error occurred when saving the current note (the disk may be full, or the "
                                  "notes folder may not accept changes). Its text is still in the window");
    text += hasSavedText ? QStringLiteral("; the note's file keeps the text saved last.")
                         : QStringLiteral(", and nowhere else: the note has never been saved.");
    if (quitting)
        text += QStringLiteral(" Choose Quit again to quit without saving it.");
    return text;
}

const QString doc::kNoteNotTrashedMessage =
    QStringLiteral("The note could not be moved to the Trash. It is still in the list.");

store::NoteBodySave doc::saveOpenNoteBody(const QString &noteNumber, const store::StyledText &runs)
{
    // A file that already holds exactly this text needs no write (a folder
    // that accepts no changes then still lets the user move between notes).
    const QString path = store::noteBodyPath(noteNumber);
    if (!path.isEmpty() && !m_bodyGuard.openNoteFailedToLoad() && QFileInfo(path).isFile()) {
        const std::optional<QByteArray> held = platform::readWholeFile(path);
        if (held && *held == store::encodeNoteBody(runs))
            return store::NoteBodySave::Written;
    }
    // A note whose file failed to load is not saved over with the emptied
    // editor unless the user typed into it. A write that fails leaves the
    // file's last saved text.
    const store::NoteBodySave result = m_bodyGuard.save(noteNumber, runs);
    if (result == store::NoteBodySave::Written && noteNumber == platform::Str(pUniqueNoteNumberForOpenNote))
        m_openNoteHasFile = true;
    return result;
}

void doc::saveAfterTypingPause()
{
    if (loadingnote || m_closed || ListBox1->ListCount() == 0)
        return;
    saveOpenNote(SaveMoment::Pause);
}

void doc::mSaveEditfieldToTextFile(const QString &noteNumber, const QTextDocument *styledText)
{
    if (styledText && saveOpenNoteBody(noteNumber, store::styledTextOf(*styledText)) == store::NoteBodySave::Failed)
        platform::services().msgBox(noteNotSavedMessage(m_openNoteHasFile, false));
}

void doc::mOpenNoteFile(const QString &noteNumber)
{
    const store::NoteBodyLoad load = m_bodyGuard.open(noteNumber, m_fontTags);
    m_openNoteHasFile = load.status != store::NoteBodyStatus::Missing;
    const QScopedValueRollback quiet(m_writingEditor, true);
    if (load.status == store::NoteBodyStatus::Damaged)
        platform::services().msgBox(store::kNoteTextLostMessage);
    // A missing, damaged or unreadable file leaves an empty editor, never the
    // previous note's text under this note's number.
    store::setStyledText(*Field1->document(), load.status == store::NoteBodyStatus::Loaded ? load.runs
                                                                                           : store::StyledText());
}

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
    resortByKeepSortedMode();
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
    const qint64 number = pUniqueNoteNumberForOpenNote;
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
    {
        const QScopedValueRollback quiet(m_writingEditor, true);
        Field1->clear();
    }
    m_openNoteHasFile = false; // the file is in the Trash: nothing below may save over it
    LoadNote(0, false);
}

// ---- sorting ----

void doc::mSortByName()
{
    pKeepNotesSorted = store::modeAfterSort(pKeepNotesSorted, store::SortKey::Name);
    sortListBoxByColumn(NoteRow::Name);
}

void doc::mSortByDate()
{
    pKeepNotesSorted = store::modeAfterSort(pKeepNotesSorted, store::SortKey::Date);
    sortListBoxByColumn(NoteRow::DateCreated);
}

void doc::mSortByCategory()
{
    pKeepNotesSorted = store::modeAfterSort(pKeepNotesSorted, store::SortKey::Category);
    sortListBoxByColumn(NoteRow::Category);
}

void doc::resortByKeepSortedMode()
{
    const std::optional<store::SortKey> key = store::keepSortedKey(pKeepNotesSorted);
    if (!key)
        return;
    switch (*key) {
    case store::SortKey::Category:
        mSortByCategory();
        break;
    case store::SortKey::Date:
        mSortByDate();
        break;
    case store::SortKey::Name:
        mSortByName();
        break;
    }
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
    const int r = mGetListboxRow(pUniqueNoteNumberForOpenNote);
    const std::optional<int> category = store::categoryOf(ListBox1->Cell(r, NoteRow::Category));
    if (!category)
        return; // no category: nothing ticked, the swatch keeps its colour
    Rectangle1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
    if (platform::MenuItem *item = categoryItem(*category))
        item->setChecked(true);
}

void doc::updatenotecategories()
{
    const QString names[] = {LabelName1, LabelName2, LabelName3, LabelName4, LabelName5,
                             LabelName6, LabelName7, LabelName8, LabelName9, LabelName10};
    for (int k = 1; k <= 10; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setText(names[k - 1]);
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

namespace {

// Keep Notes Sorted By: the current mode's item switches keeping sorted off;
// another sets its mode first (the sort keeps only its own mode) and sorts.
void keepSortedBy(doc &w, store::SortKey key, void (doc::*sort)())
{
    const store::KeepSortedChoice choice = store::chooseKeepSorted(w.pKeepNotesSorted, key);
    w.pKeepNotesSorted = choice.mode;
    if (choice.sortNow)
        (w.*sort)();
}

} // namespace

bool doc::_SortNotesKeepNotesSortedByName_Action()
{
    keepSortedBy(*this, store::SortKey::Name, &doc::mSortByName);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByCategory_Action()
{
    keepSortedBy(*this, store::SortKey::Category, &doc::mSortByCategory);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByDateCreated_Action()
{
    keepSortedBy(*this, store::SortKey::Date, &doc::mSortByDate);
    return false;
}

bool doc::_NoteCategoryMenu_Action(int index)
{
    if (ListBox1->ListCount() > 0 && index >= 0 && index <= 10) {
        // "None" stores "0"; the row is the open note's, row 0 when none holds it.
        ListBox1->setCell(mGetListboxRow(pUniqueNoteNumberForOpenNote), NoteRow::Category, platform::Str(index));
    }
    setthelabel();
    resortByKeepSortedMode();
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
    format.setForeground(QColor::fromRgb(thelastdefaultcolor));
    if (defaultsize > 0)
        format.setFontPointSize(defaultsize);
    format.setFontUnderline(platform::textEquals(defaultunderline, QStringLiteral("true")));
    format.setFontWeight(platform::textEquals(defaultbold, QStringLiteral("true")) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(platform::textEquals(defaultitalic, QStringLiteral("true")));
    if (!defaultfont.isEmpty())
        format.setFontFamilies(QStringList{defaultFontFamily()});
    Field1->mergeCurrentCharFormat(format);
    mUndoBackup();
}

void doc::mClearTheUndos() {}
void doc::mUndoBackup() {}

void doc::checkfavoritecolors()
{
    for (int i = 0; i < 6; ++i) {
        if (platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("MyColor"), i))
            item->setText(customcolorname[size_t(i)]);
    }
}
