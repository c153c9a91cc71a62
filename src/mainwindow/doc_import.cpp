// Files handed to the main window as new notes (the File menu, drops on the
// list, files opened with the application): one new numbered, dated row per
// file, filled from the file's content; an older version's saved-notes file
// gives one new note per note it holds.
#include "mainwindow/doc.h"

#include "interchange/ImportFile.h"
#include "interchange/LegacyNotes.h"
#include "mainwindow/DocFonts.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/OpenNote.h"
#include "platform/Dates.h"
#include "platform/Services.h"
#include "store/EditorText.h"
#include "store/NoteList.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextEdit>

using store::NoteRow;

namespace {

// Runs stored under a font's reported name come back under the Font menu's.
store::StyledText withMappedFonts(store::StyledText runs, const store::FontTags &tags)
{
    for (store::StyleRun &run : runs)
        run.font = tags.map(run.font);
    return runs;
}

} // namespace

bool doc::_FileImportAsNewNote_Action()
{
    const QString path = platform::services().openPanel({QStringLiteral("Text/Any"), QStringLiteral("TSLN/NOTEDATA")});
    if (!path.isEmpty() && QFileInfo::exists(path))
        importasnewnote(path);
    return false;
}

void doc::importasnewnote(const QString &path)
{
    const QDateTime now = platform::currentDateTime();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        platform::services().beep();
        return;
    }
    const interchange::ImportKind kind = interchange::importKindOf(path);
    if (kind == interchange::ImportKind::LegacySavedNotes) {
        mImport481NotesFromUserSelectedFile(path);
        return;
    }
    if (ListBox1->ListCount() > 0 && !closecurrentnote())
        return; // the open note's text could not be saved: it stays open
    removestyles();
    const QString name = interchange::xmlSafeNoteName(QFileInfo(path).fileName());
    ListBox1->AddRow(name);
    m_sorting->resortByKeepSortedMode();
    const int r = store::findJustAddedRow(ListBox1->rows(), name);
    ListBox1->setCell(r, NoteRow::NoteNumber, mAssignNewFileName());
    ListBox1->setCell(r, NoteRow::DateCreated, platform::longDate(now.date()));
    ListBox1->setCell(r, NoteRow::AlarmTime, store::kNoTime);
    LoadNote(r, false);

    const auto content = interchange::readImportedContent(path, kind);
    if (!content)
        return; // unreadable: the new note stays, empty
    if (content->styled) {
        store::setStyledText(*Field1->document(), withMappedFonts(content->runs, fonts().tags()));
    } else {
        QTextCursor end(Field1->document());
        end.movePosition(QTextCursor::End);
        end.insertText(content->text);
        if (kind == interchange::ImportKind::VNote)
            removestyles();
    }
}

void doc::mImport481NotesFromUserSelectedFile(const QString &path)
{
    const QDateTime now = platform::currentDateTime();
    if (!QFileInfo::exists(path)) {
        platform::services().beep();
        return;
    }
    const auto fork = interchange::openResourceFork(path);
    if (!fork)
        return;
    const QList<interchange::LegacyNote> notes =
        interchange::readLegacySavedNotes(*fork, platform::longDate(now.date()));
    for (const interchange::LegacyNote &note : notes) {
        if (ListBox1->ListCount() > 0 && !closecurrentnote())
            return; // the open note's text could not be saved: stop here
        removestyles();
        ListBox1->AddRow(store::kUntitledNote);
        m_sorting->resortByKeepSortedMode();
        const int r = store::findJustAddedRow(ListBox1->rows());
        ListBox1->setCell(r, NoteRow::Name, interchange::xmlSafeNoteName(note.name));
        ListBox1->setCell(r, NoteRow::NoteNumber, mAssignNewFileName());
        LoadNote(r, false);
        ListBox1->setCell(r, NoteRow::Category, note.category);
        ListBox1->setCell(r, NoteRow::DateCreated, note.dateCreated);
        ListBox1->setCell(r, NoteRow::AlarmTime, note.alarmTime);
        store::setStyledText(*Field1->document(), withMappedFonts(note.runs, fonts().tags()));
        closecurrentnote(); // each imported note has its body file at once
    }
}
