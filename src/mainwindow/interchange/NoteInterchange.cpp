#include "mainwindow/interchange/NoteInterchange.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"

#include "interchange/Handoff.h"
#include "interchange/ImportFile.h"
#include "interchange/LegacyNotes.h"
#include "interchange/PlainText.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/OpenNoteAccess.h"
#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/FileTypes.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/EditorBlocks.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"
#include "store/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

#include <memory>

namespace mainwindow::interchange {

NoteInterchange::NoteInterchange(Parts parts)
    : m_parts(std::move(parts))
{
    platform::WindowCommands &commands = m_parts.commands;
    const platform::MenuItems &menu = m_parts.menu;
    commands.bind(menu.fileImportAsNewNote, [this] { importFromPanel(); });
    commands.bind(menu.fileExportAsText, [this] { exportAsText(); });
    commands.bind(menu.fileExportAsRTF, [this] { exportAsRtf(); });
    commands.bind(menu.fileExportAsvNote, [this] { exportAsVNote(); });
    commands.bind(menu.fileSendAsEmail, [this] { emailTheNote(); });
    commands.bind(menu.fileOpenURL, [this] { showSelectionAsUrl(); });
    commands.bind(menu.filePrint, [this] { print(); });
    commands.bind(menu.pageSetup, [this] { pageSetup(); });
    // Files dropped on the list come in as new notes.
    QObject::connect(&m_parts.list, &mainwindow::list::NoteListBox::dropObject, &m_listEvents,
                     [this](const QStringList &files, int) { importFiles(files); });
}

using store::NoteRow;

namespace {

// Runs stored under a font's reported name come back under the Font menu's.
store::StyledText withMappedFonts(store::StyledText runs, const store::FontTags &tags)
{
    for (store::StyleRun &run : runs)
        run.font = tags.map(run.font);
    return runs;
}

// A file that cannot be written is reported, as the note's own file is: the
// user would otherwise take the export for done.
void writeExport(const QString &path, const QByteArray &bytes)
{
    if (!platform::writeFileAtomically(path, bytes))
        platform::services().msgBox(NoteInterchange::exportFailedMessage(QFileInfo(path).fileName()));
}

} // namespace

// ---- importing ----

void NoteInterchange::importFromPanel()
{
    // Every file may be imported; RTF files may be shown alone.
    const QString path = platform::services().openPanel(
        {QStringLiteral("Text/Any"), QStringLiteral("TSLN/NOTEDATA"), platform::FileTypes::rtfExportType().name});
    if (!path.isEmpty() && QFileInfo::exists(path))
        importAsNewNote(path);
}

void NoteInterchange::importAsNewNote(const QString &path)
{
    const QDateTime now = platform::currentDateTime();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        platform::services().beep();
        return;
    }
    const ::interchange::ImportKind kind = ::interchange::importKindOf(path);
    if (kind == ::interchange::ImportKind::LegacySavedNotes) {
        importLegacySavedNotes(path);
        return;
    }
    // The content is read before any note is added: a file that cannot be
    // read, or one beyond what a note may hold, adds none.
    platform::ReadStatus why = platform::ReadStatus::Read;
    const auto content = ::interchange::readImportedContent(path, kind, &why);
    const QString fileName = QFileInfo(QDir::cleanPath(path)).fileName();
    if (!content) {
        refuse(importRefusedMessage(fileName, why));
        return;
    }
    if (content->exceeded != store::NoteLimit::None) {
        refuse(::interchange::importTooLargeMessage(fileName, content->exceeded));
        return;
    }
    if (m_parts.list.ListCount() > 0 && !m_parts.openNote.saveOpenNote())
        return; // the open note's text could not be saved: it stays open
    m_parts.openNote.removeStyles();
    const QString name = ::interchange::xmlSafeNoteName(QFileInfo(path).fileName());
    m_parts.list.AddRow(name);
    // Dated before the list is sorted, as a new note is.
    m_parts.list.setCell(m_parts.list.ListCount() - 1, NoteRow::DateCreated, platform::longDate(now.date()));
    m_parts.notes.sorting().resortByKeepSortedMode();
    const int r = m_parts.list.findJustAddedRow(name);
    m_parts.list.setCell(r, NoteRow::NoteNumber, m_parts.notes.assignNewFileName());
    m_parts.list.setCell(r, NoteRow::AlarmTime, store::kNoTime);
    m_parts.opener.LoadNote(r, false);

    if (content->styled) {
        store::setStyledText(*m_parts.editor.document(), withMappedFonts(content->runs, m_parts.fonts.tags()));
    } else {
        // The text goes in in the editor's typing style, laid into blocks as
        // a note's text is (a long line in pieces, many lines together).
        QTextDocument &document = *m_parts.editor.document();
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        store::StyledText runs;
        if (document.isEmpty()) {
            runs.append(store::styleRunOf(end.charFormat(), document.defaultFont()));
            runs.back().text = content->text;
        } else {
            runs = store::styledTextOf(document);
            store::StyleRun tail = store::styleRunOf(end.charFormat(), document.defaultFont());
            tail.text = content->text;
            runs.append(tail);
        }
        store::setStyledText(document, runs);
        if (kind == ::interchange::ImportKind::VNote)
            m_parts.openNote.removeStyles();
    }
}

QString NoteInterchange::importRefusedMessage(const QString &fileName, platform::ReadStatus why)
{
    QString reason;
    switch (why) {
    case platform::ReadStatus::TooLarge:
        reason = QStringLiteral("it is larger than %1 MB, the largest file a note can be imported from")
                     .arg(::interchange::kMaxImportSize / (1024 * 1024));
        break;
    case platform::ReadStatus::NotRegular:
    case platform::ReadStatus::Link:
        reason = QStringLiteral("it is not an ordinary file (it may be a folder, a device or a pipe)");
        break;
    case platform::ReadStatus::Read:
    case platform::ReadStatus::Missing:
    case platform::ReadStatus::Failed:
        reason = QStringLiteral("it could not be read");
        break;
    }
    return QStringLiteral("The file '") + fileName + QStringLiteral("' could not be imported: ") + reason
           + QStringLiteral(". No note was added.");
}

void NoteInterchange::importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne)
{
    const auto import = [&](const QString &path) {
        if (importOne)
            importOne(path);
        else
            importAsNewNote(path);
    };
    if (paths.size() > kMaxFilesAtOnce) {
        platform::services().msgBox(tooManyFilesMessage(paths.size()));
        return;
    }
    if (paths.size() == 1) {
        import(paths.front());
        return;
    }
    const mainwindow::list::NoteListPane::NoteNumberBatch numbers(m_parts.notes);
    const QScopedValueRollback<std::optional<QStringList>> collecting(m_batchRefusals, QStringList());
    {
        // As for the notes of an older saved-notes file: the note index is
        // written once, when the files are all in or the import is
        // cancelled, the list's view takes the new rows in batches, and a
        // list kept sorted is sorted once, before both. At every file, a
        // whole index written, a view laid out again and a whole list sorted
        // made an import of thousands of files slow down as the list grew.
        const std::shared_ptr<void> indexHeld = m_parts.notes.indexWriter().holdWrites();
        const std::shared_ptr<void> rowsHeld = m_parts.list.holdNewRows();
        const std::shared_ptr<void> resortsHeld = m_parts.notes.sorting().holdResorts();
        const std::unique_ptr<platform::Progress> progress = platform::services().progress(
            &m_parts.window, QStringLiteral("Importing ") + QString::number(paths.size()) + QStringLiteral(" files..."),
            paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            import(paths[i]);
            if (!progress->step(i + 1))
                break;
        }
    }
    if (!m_batchRefusals->isEmpty())
        platform::services().msgBox(batchRefusedMessage(*m_batchRefusals));
}

void NoteInterchange::refuse(const QString &message)
{
    if (m_batchRefusals)
        m_batchRefusals->append(message);
    else
        platform::services().msgBox(message);
}

QString NoteInterchange::batchRefusedMessage(const QStringList &refusals)
{
    if (refusals.size() == 1)
        return refusals.front();
    // A message box shows a screenful; the first ones tell what kind of
    // files these were.
    constexpr qsizetype kShown = 10;
    QString message = QString::number(refusals.size())
                      + QStringLiteral(" of the files were not imported, and no note was added for them:\n");
    for (qsizetype i = 0; i < std::min(refusals.size(), kShown); ++i)
        message += QStringLiteral("\n") + refusals[i];
    if (refusals.size() > kShown)
        message += QStringLiteral("\n... and ") + QString::number(refusals.size() - kShown) + QStringLiteral(" more.");
    return message;
}

QString NoteInterchange::tooManyFilesMessage(qsizetype files)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("No file was imported: ") + english.toString(files)
           + QStringLiteral(" files came at once, and at most ") + english.toString(kMaxFilesAtOnce)
           + QStringLiteral(" are imported at a time.");
}

void NoteInterchange::importLegacySavedNotes(const QString &path)
{
    const QDateTime now = platform::currentDateTime();
    if (!QFileInfo::exists(path)) {
        platform::services().beep();
        return;
    }
    const auto fork = ::interchange::openResourceFork(path);
    if (!fork)
        return;
    const int count = ::interchange::legacySavedNoteCount(*fork);
    if (count > ::interchange::kMaxNotesPerOlderFile) {
        platform::services().msgBox(::interchange::tooManyOlderNotesMessage(QFileInfo(path).fileName(), count));
        return;
    }
    if (count == 0)
        return;
    // Each note's body file is written at once, so cancelling keeps those
    // made so far, and a run cut short leaves them where the next start
    // lists them. The note index is written once, when the import ends or
    // is cancelled: rewriting it after every note made the import of
    // thousands of notes take minutes.
    const QString today = platform::longDate(now.date());
    int textless = 0;
    store::NoteLimit beyond = store::NoteLimit::None;
    {
        const std::shared_ptr<void> indexHeld = m_parts.notes.indexWriter().holdWrites();
        const mainwindow::list::NoteListPane::NoteNumberBatch numbers(m_parts.notes);
        // The list shows the new rows in batches; they are all shown before
        // the note index is written.
        const std::shared_ptr<void> rowsHeld = m_parts.list.holdNewRows();
        // A list kept sorted is sorted once, when the notes are all in or
        // the import is cancelled (before the rows are shown and the index
        // written), not at every note.
        const std::shared_ptr<void> resortsHeld = m_parts.notes.sorting().holdResorts();
        // Each note is saved right after it is opened: its body file is
        // written once, with its text.
        const std::shared_ptr<void> savedAtOnce = m_parts.openNote.savedRightAfterOpening();
        const std::unique_ptr<platform::Progress> progress = platform::services().progress(
            &m_parts.window,
            QStringLiteral("Importing the notes of '") + QFileInfo(path).fileName() + QStringLiteral("'..."), count);
        for (int i = 0; i < count; ++i) {
            const ::interchange::LegacyNote note = ::interchange::readLegacySavedNote(*fork, i, today);
            if (note.textBeyond != store::NoteLimit::None) {
                ++textless;
                beyond = note.textBeyond;
            }
            if (m_parts.list.ListCount() > 0 && !m_parts.openNote.saveOpenNote())
                return; // the open note's text could not be saved: stop here
            m_parts.openNote.removeStyles();
            m_parts.list.AddRow(store::kUntitledNote);
            m_parts.notes.sorting().resortByKeepSortedMode();
            const int r = m_parts.list.findJustAddedRow();
            m_parts.list.setCell(r, NoteRow::Name, ::interchange::xmlSafeNoteName(note.name));
            m_parts.list.setCell(r, NoteRow::NoteNumber, m_parts.notes.assignNewFileName());
            m_parts.opener.LoadNote(r, false);
            m_parts.list.setCell(r, NoteRow::Category, note.category);
            m_parts.list.setCell(r, NoteRow::DateCreated, note.dateCreated);
            m_parts.list.setCell(r, NoteRow::AlarmTime, note.alarmTime);
            store::setStyledText(*m_parts.editor.document(), withMappedFonts(note.runs, m_parts.fonts.tags()));
            m_parts.openNote.saveOpenNote(); // each imported note has its body file at once
            if (!progress->step(i + 1))
                break;
        }
    }
    if (textless > 0)
        platform::services().msgBox(textlessNotesMessage(textless, beyond));
}

QString NoteInterchange::textlessNotesMessage(int notes, store::NoteLimit limit)
{
    return (notes == 1 ? QStringLiteral("One imported note came without its text: ")
                       : QString::number(notes) + QStringLiteral(" imported notes came without their text: "))
           + QStringLiteral("a text held ") + store::beyondLimitText(limit)
           + QStringLiteral(", more than a note can hold.");
}

// ---- exporting ----

QString NoteInterchange::openNoteName() const
{
    const int row = int(m_parts.list.findNoteRow(m_parts.openNote.number()).value_or(0)); // row 0 when none holds it
    return row >= 0 && row < m_parts.list.ListCount() ? m_parts.list.Cell(row, NoteRow::Name) : QString();
}

QString NoteInterchange::askExportPath(const QString &extension, const QString &fileType) const
{
    return platform::services().savePanel(::interchange::exportFileName(openNoteName(), extension), fileType);
}

QString NoteInterchange::exportFailedMessage(const QString &fileName)
{
    return QStringLiteral("The note could not be exported to '") + fileName +
           QStringLiteral("' (the disk may be full, or the folder may not accept changes). Nothing was written.");
}

QString NoteInterchange::notOutgoingMessage(Outgoing use, const QString &noteName, const QString &reason)
{
    QString done;
    QString consequence;
    switch (use) {
    case Outgoing::Export:
        done = QStringLiteral("exported");
        consequence = QStringLiteral("Nothing was written.");
        break;
    case Outgoing::Mail:
        done = QStringLiteral("e-mailed");
        consequence = QStringLiteral("Nothing was handed to the mail program.");
        break;
    case Outgoing::Print:
        done = QStringLiteral("printed");
        consequence = QStringLiteral("Nothing was printed.");
        break;
    }
    return QStringLiteral("The note \"") + noteName + QStringLiteral("\" could not be ") + done
           + QStringLiteral(": ") + reason + QStringLiteral(" ") + consequence;
}

QString NoteInterchange::tooLargeToReadReason(const QString &path, qint64 limit)
{
    return QStringLiteral("its file (") + path + QStringLiteral(") is larger than ")
           + QString::number(limit / (1024 * 1024)) + QStringLiteral(" MB, far more than a note can hold.");
}

std::optional<store::StyledText> NoteInterchange::outgoingText(Outgoing use) const
{
    if (!m_parts.openNote.fileNotInEditor())
        return store::styledTextOf(*m_parts.editor.document());
    // The editor is empty and read-only: what the note holds is in its file.
    const QString number = store::noteFileName(m_parts.openNote.number());
    const QString path = store::noteBodyPath(number);
    store::NoteBodyLoad load =
        store::readNoteBodyFile(number, m_parts.fonts.tags(), store::BeyondLimits::Decoded);
    QString reason;
    if (load.status == store::NoteBodyStatus::Loaded) {
        if (use != Outgoing::Print || load.limit == store::NoteLimit::None)
            return std::move(load.runs);
        reason = store::limitReason(load.limit);
    } else {
        switch (load.read) {
        case platform::ReadStatus::Failed:
            reason = note::OpenNote::notReadReason(path, false);
            break;
        case platform::ReadStatus::NotRegular:
        case platform::ReadStatus::Link:
            reason = QFileInfo(path).isDir()
                         ? note::OpenNote::notReadReason(path, true)
                         : QStringLiteral("its file (") + path + QStringLiteral(") is not an ordinary file.");
            break;
        case platform::ReadStatus::TooLarge:
            reason = tooLargeToReadReason(path, std::min(store::kMaxDecodedBeyondLimits, platform::readSizeLimit()));
            break;
        case platform::ReadStatus::Missing:
            reason = QStringLiteral("its file (") + path + QStringLiteral(") is no longer there.");
            break;
        case platform::ReadStatus::Read:
            reason = QStringLiteral("its file (") + path
                     + QStringLiteral(") does not hold a note's text; it may be damaged.");
            break;
        }
    }
    const QString name = openNoteName();
    platform::services().msgBox(notOutgoingMessage(use, name.isEmpty() ? store::kUntitledNote : name, reason));
    return std::nullopt;
}

void NoteInterchange::exportAsText()
{
    // The text is read before the panel asks where it goes: a note that
    // cannot be read asks nothing.
    const std::optional<store::StyledText> runs = outgoingText(Outgoing::Export);
    if (!runs)
        return;
    const QString path = askExportPath(QStringLiteral(".txt"), QStringLiteral("text/plain"));
    if (!path.isEmpty())
        writeExport(path, ::interchange::plainTextFileBytes(store::plainTextOf(*runs)));
}

void NoteInterchange::exportAsRtf()
{
    const std::optional<store::StyledText> runs = outgoingText(Outgoing::Export);
    if (!runs)
        return;
    // The RTF type is made for the panels only: it is never registered.
    const QString path = askExportPath(QStringLiteral(".rtf"), platform::FileTypes::rtfExportType().name);
    if (!path.isEmpty())
        writeExport(path, ::interchange::rtfFromStyledText(*runs));
}

void NoteInterchange::exportAsVNote()
{
    const std::optional<store::StyledText> runs = outgoingText(Outgoing::Export);
    if (!runs)
        return;
    const QString path = askExportPath(QStringLiteral(".vnt"), QStringLiteral("vnt"));
    if (!path.isEmpty())
        writeExport(path, ::interchange::vnoteFileBytes(store::plainTextOf(*runs)));
}

// ---- hand-offs ----

void NoteInterchange::emailTheNote()
{
    if (const std::optional<store::StyledText> runs = outgoingText(Outgoing::Mail))
        platform::services().showUrl(::interchange::mailtoUrl(openNoteName(), store::plainTextOf(*runs)));
}

void NoteInterchange::showSelectionAsUrl()
{
    // The selected stretch of the note's text (soft breaks are none of it).
    const QTextDocument &document = *m_parts.editor.document();
    const QTextCursor cursor = m_parts.editor.textCursor();
    const int from = store::notePosition(document, cursor.selectionStart());
    QString selection = store::noteTextOf(document).mid(from, store::notePosition(document, cursor.selectionEnd()) - from);
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\r')); // the editor's paragraph ends
    if (selection.isEmpty()) {
        platform::services().beep();
        platform::services().msgBox(::interchange::kSelectTextForUrlMessage);
        return;
    }
    platform::services().showUrl(::interchange::selectionUrl(selection));
}

// ---- printing ----

void NoteInterchange::print()
{
    const bool black = platform::textEquals(m_parts.settings.printcolor, QStringLiteral("printinblack"));
    // The empty editor of a note whose file it could not be given is no
    // copy of the note: its file is printed, or the user told why not.
    std::optional<store::StyledText> fromFile;
    if (m_parts.openNote.fileNotInEditor()) {
        fromFile = outgoingText(Outgoing::Print);
        if (!fromFile)
            return;
    }
    if (!black && !fromFile) {
        platform::services().print(&m_parts.window, m_parts.editor.document(), m_parts.settings.PageS);
        return;
    }
    // A copy: the editor's own text and colours stay as they are.
    const std::unique_ptr<QTextDocument> copy(m_parts.editor.document()->clone());
    if (fromFile)
        store::setStyledText(*copy, *fromFile);
    if (black) {
        QTextCursor all(copy.get());
        all.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(Qt::black);
        all.mergeCharFormat(format);
    }
    platform::services().print(&m_parts.window, copy.get(), m_parts.settings.PageS);
}

void NoteInterchange::pageSetup()
{
    QString setup = m_parts.settings.PageS;
    if (platform::services().pageSetup(nullptr, setup))
        m_parts.settings.PageS = setup;
}

} // namespace mainwindow::interchange
