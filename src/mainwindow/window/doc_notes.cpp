// The note life cycle of the main window: opening, saving, creating and
// deleting notes and finding a note's row. The open note and the store do
// the work; these methods move notes between the list, the editor and the files.
#include "mainwindow/window/doc.h"

#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "store/NoteIndexFile.h"
#include "store/NoteList.h"

#include <QFileInfo>
#include <QTextEdit>

using mainwindow::note::OpenNote;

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
    const OpenNote::ProgramEdit load = m_openNote->programEdit(OpenNote::EditKind::Load);
    m_openNote->stopTypingPause(); // the note left was just saved, or is not left
    if (ListBox1->ListCount() == 0) {
        // createblanknote opens the new note itself.
        createblanknote();
    } else {
        if (saveFirst)
            removestyles();
        const int r = row > ListBox1->LastIndex() || row < 0 ? 0 : row;
        ListBox1->clearBold(); // the open note's row shows bold and selected
        ListBox1->setCellBold(r, true);
        ListBox1->setListIndex(r);
        const QString number = ListBox1->Cell(r, NoteRow::NoteNumber);
        mOpenNoteFile(number);
        settings.pUniqueNoteNumberForOpenNote = int(store::noteNumberOf(ListBox1->row(r)));
        // A note without a body file gets one now: a number counts as taken
        // only once its file exists, so no later note can be given it too.
        m_openNote->claimFile(number);
        setthelabel();
        m_openNote->placeCaret(ListBox1->Cell(r, NoteRow::Caret));
        mClearTheUndos();
        // The first level is the text just loaded: written from its runs
        // rather than read back out of the editor.
        editorUndo().backupLoaded(m_openNote->takeLoadedRuns());
    }
    tStyleCheckTimer->setMode(platform::Timer::Single);
}

bool doc::loadingnote() const
{
    return m_openNote->loading();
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
    if (m_noteNumbers)
        return m_noteNumbers->take();
    return store::assignNewFileName(ListBox1->rows());
}

doc::NoteNumberBatch::NoteNumberBatch(doc &w)
    : m_w(w)
    , m_own(!w.m_noteNumbers)
{
    if (m_own)
        w.m_noteNumbers = std::make_unique<store::NoteNumbers>(w.ListBox1->rows());
}

doc::NoteNumberBatch::~NoteNumberBatch()
{
    if (m_own)
        m_w.m_noteNumbers.reset();
}

int doc::mGetListboxRow(int noteNumber)
{
    return ListBox1->rowOfNoteNumber(noteNumber);
}

// ---- creating and deleting ----

void doc::createblanknote()
{
    const QDateTime now = platform::currentDateTime();
    if (ListBox1->ListCount() > 0 && !closecurrentnote())
        return; // the open note's text could not be saved: it stays open
    ListBox1->AddRow(store::kUntitledNote);
    m_notes->sorting().resortByKeepSortedMode();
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
    if (const std::optional<size_t> found = ListBox1->findNoteRow(number))
        ListBox1->RemoveRow(int(*found));
    setselectiontofavorite();
    m_openNote->clearEditor();
    m_openNote->forgetFile(); // the file is in the Trash: nothing below may save over it
    LoadNote(0, false);
}

