#include "mainwindow/note/OpenNote.h"

#include "interchange/ImportFile.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/EditorUndo.h"
#include "platform/AtomicFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/MenuItems.h"
#include "platform/Timer.h"
#include "platform/WindowCommands.h"
#include "store/EditorBlocks.h"
#include "store/EditorText.h"
#include "store/NoteList.h"
#include "store/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <chrono>
#include <utility>

using mainwindow::fonts::DocFonts;
using store::NoteRow;

namespace mainwindow::note {

namespace {
// How long typing pauses before the open note's text is saved.
constexpr int kTypingPauseMs = 500;
// How long typing rests before its undo snapshot is taken.
constexpr int kUndoSnapshotPauseMs = 450;

// Which version of the regular file at `path` is there; nothing for a link,
// a missing file or any other item.
std::optional<platform::FileIdentity> fileIdentity(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return platform::fileIdentity(path, platform::Links::Refuse);
}

// Counts a save (or the telling of how one went) as under way while it lives.
class SaveUnderWay
{
public:
    explicit SaveUnderWay(int &count)
        : m_count(count)
    {
        ++m_count;
    }
    ~SaveUnderWay() { --m_count; }
    SaveUnderWay(const SaveUnderWay &) = delete;
    SaveUnderWay &operator=(const SaveUnderWay &) = delete;

private:
    int &m_count;
};
} // namespace

OpenNote::OpenNote(QTextEdit &editor, const DocFonts &fonts, OpenNoteHost &host, platform::WindowCommands &commands,
                   const platform::MenuItems &menu)
    : m_editor(editor)
    , m_fonts(fonts)
    , m_host(host)
    , m_commands(commands)
    , m_undoItem(menu.editUndo)
    , m_redoItem(menu.editRedo)
    , m_undo(std::make_unique<EditorUndo>(editor, fonts))
    , m_runs(std::make_unique<store::EditorRuns>(*editor.document()))
    , m_writeEnded(std::make_unique<QObject>())
{
    m_undo->history().setQueue(&m_queue);
    m_typingPause = new platform::Timer(&editor, kTypingPauseMs, platform::Timer::Off);
    m_typingPause->setObjectName(QStringLiteral("typingPauseTimer"));
    m_typingPause->action = [this] { saveAfterTypingPause(); };
    m_undoSnapshot = new platform::Timer(&editor, kUndoSnapshotPauseMs, platform::Timer::Off);
    m_undoSnapshot->setObjectName(QStringLiteral("mUndoBackupTimer"));
    m_undoSnapshot->action = [this] { undoSnapshotTick(); };
    // Every change of the text or its styles, typed or made by the program.
    m_editorChanges = QObject::connect(editor.document(), &QTextDocument::contentsChanged, editor.document(),
                                       [this] { editorChanged(); });
    commands.bind(menu.editUndo, [this] { undoEdit(); },
                  {[this] { return m_undo->undoEnabled(snapshotPending()); }, {}});
    commands.bind(menu.editRedo, [this] { redoEdit(); },
                  {[this] { return m_undo->redoEnabled(snapshotPending()); }, {}});
}

OpenNote::~OpenNote()
{
    // The editor, its timers and the window's commands outlive the note:
    // none of them reaches it any more.
    for (platform::Timer *timer : {m_typingPause, m_undoSnapshot}) {
        timer->setMode(platform::Timer::Off);
        timer->action = nullptr;
    }
    m_commands.unbind(m_undoItem);
    m_commands.unbind(m_redoItem);
    QObject::disconnect(m_editorChanges);
    m_queue.wait();
}

void OpenNote::open(const ToOpen &note)
{
    const ProgramEdit loadEdit = programEdit(EditKind::Load);
    stopTypingPause(); // the note left was just saved, or is not left
    if (note.clearStyles)
        removeStyles();
    load(note.number, note.name);
    m_number = note.number;
    // A note without a body file gets one now: a number counts as taken
    // only once its file exists, so no later note can be given it too.
    claimFile(note.number);
    placeCaret(note.caretCell);
    beginUndo(); // the first level is the text just loaded
}

void OpenNote::load(store::NoteNumber number, const QString &noteName)
{
    const QString fileName = store::noteFileName(number);
    finishBackgroundWrite();
    const store::NoteBodyLoad load = m_guard.open(fileName, m_fonts.tags());
    m_hasFile = load.status != store::NoteBodyStatus::Missing;
    m_noteName = noteName.isEmpty() ? store::kUntitledNote : noteName;
    const ProgramEdit loadEdit = programEdit(EditKind::Load);
    // A file that could not be read, or holds more than a note may, may well
    // hold the user's text: nothing typed here could be saved without
    // throwing it away, so nothing can be typed.
    m_editor.setReadOnly(m_guard.openNoteLocked());
    const QString path = store::noteBodyPath(fileName);
    if (load.status == store::NoteBodyStatus::Damaged)
        platform::services().msgBox(damagedOpenedMessage(store::keepsDamagedCopy(path)));
    else if (load.status == store::NoteBodyStatus::TooLarge)
        platform::services().msgBox(tooLargeMessage(m_noteName, load.limit));
    else if (load.status == store::NoteBodyStatus::Unreadable)
        platform::services().msgBox(notReadMessage(m_noteName, path, QFileInfo(path).isDir()));
    // A missing, damaged or unreadable file leaves an empty editor, never the
    // previous note's text under this note's number.
    const store::StyledText &runs = load.status == store::NoteBodyStatus::Loaded ? load.runs : store::StyledText();
    QTextDocument &document = *m_editor.document();
    // Nothing is laid out until the caret is placed: a layout now would be
    // thrown away when the caret moves (see placeCaret()).
    if (!m_pageBeforeLoad)
        m_pageBeforeLoad = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    store::setStyledText(document, runs);
    m_loadedRuns.reset();
    if (std::optional<store::StyledText> after = store::styledTextAfterSetting(runs, document.defaultFont())) {
        // Runs that come back as they are are the file's runs' own list.
        const bool fileRuns = after->isSharedWith(load.runs);
        m_loadedRuns = editing::Snapshot{std::move(*after), fileRuns ? load.bytes : QByteArray()};
        if (fileRuns && !load.bytes.isEmpty()) {
            m_content = std::make_shared<const editing::Content>(*m_loadedRuns);
            m_contentVersion = m_editorVersion;
        }
    }
    m_loadedRevision = document.revision();
    if (load.status == store::NoteBodyStatus::Loaded)
        m_stored = StoredBytes{number, load.fileBytes, load.file};
    else
        m_stored.reset();
    m_otherVersionsUntold.clear();
    // The editor holds the file as loaded: until it changes, nothing is saved.
    markStored(number, m_editorVersion);
}

std::optional<editing::Snapshot> OpenNote::takeLoadedRuns()
{
    std::optional<editing::Snapshot> runs = std::exchange(m_loadedRuns, std::nullopt);
    if (m_editor.document()->revision() != m_loadedRevision)
        return std::nullopt;
    return runs;
}

void OpenNote::placeCaret(const QString &caretCell)
{
    // A caret at the start needs no pass over the text.
    const double stored = platform::Val(caretCell);
    int position = 0;
    if (caretCell.isEmpty() || stored >= 1) {
        const QString text = store::noteTextOf(*m_editor.document());
        const int length = store::characterPosition(text, int(text.size()));
        const int caret = caretCell.isEmpty() ? length : int(qBound(0.0, stored, double(length)));
        position = store::documentPosition(*m_editor.document(), store::utf16Position(text, caret));
    }
    QTextCursor cursor = m_editor.textCursor();
    cursor.setPosition(position);
    if (m_pageBeforeLoad) {
        // The text just loaded is not laid out yet: the caret goes in first,
        // then the layout starts, lazily, from the top.
        m_editor.setTextCursor(cursor);
        m_editor.document()->setPageSize(*std::exchange(m_pageBeforeLoad, std::nullopt));
        if (position > 0)
            m_editor.ensureCursorVisible();
    } else {
        EditorSelection::setCursor(m_editor, cursor); // without laying out the whole text at once
    }
    m_editor.viewport()->update();
    m_editor.setFocus();
}

void OpenNote::claimFile(store::NoteNumber number)
{
    if (m_savedRightAfterOpening > 0)
        m_claimWaiting = number; // its save follows, and claims it
    else
        claimFileNow(number);
}

void OpenNote::claimFileNow(store::NoteNumber number)
{
    m_claimWaiting.reset();
    const SaveUnderWay saving(m_saving);
    finishBackgroundWrite();
    if (!m_hasFile && number > 0 && number == m_number)
        writeNow(bodyWrite(number, nullptr, store::encodeNoteBody({})), std::nullopt);
}

std::shared_ptr<void> OpenNote::savedRightAfterOpening()
{
    ++m_savedRightAfterOpening;
    return std::shared_ptr<void>(nullptr, [this](void *) {
        // A note whose save did not come, or failed, is claimed as any other.
        if (--m_savedRightAfterOpening == 0 && m_claimWaiting)
            claimFileNow(*m_claimWaiting);
    });
}

void OpenNote::clearEditor()
{
    const ProgramEdit loadEdit = programEdit(EditKind::Load);
    m_editor.clear();
}

OpenNote::ProgramEdit::ProgramEdit(OpenNote &note, EditKind kind)
    : m_note(&note)
    , m_kind(kind)
{
    ++note.m_programEdits;
    if (kind == EditKind::Load)
        ++note.m_loads;
}

OpenNote::ProgramEdit::ProgramEdit(ProgramEdit &&other) noexcept
    : m_note(std::exchange(other.m_note, nullptr))
    , m_kind(other.m_kind)
{
}

OpenNote::ProgramEdit::~ProgramEdit()
{
    if (!m_note)
        return;
    --m_note->m_programEdits;
    if (m_kind == EditKind::Load)
        --m_note->m_loads;
}

editing::SharedContent OpenNote::content()
{
    if (!m_content || m_contentVersion != m_editorVersion) {
        // The text before goes on the queue: letting go of a large note's runs
        // takes a while. It goes with the work that follows (the snapshot's
        // or the save's), which wakes the queue anyway.
        if (m_content)
            m_queue.postWithNext([before = std::move(m_content)] {});
        m_content = std::make_shared<const editing::Content>(editorRuns().pieces());
        m_contentVersion = m_editorVersion;
    }
    return m_content;
}

store::EditorRuns &OpenNote::editorRuns()
{
    if (&m_runs->document() != m_editor.document())
        m_runs = std::make_unique<store::EditorRuns>(*m_editor.document());
    return *m_runs;
}

EditorSelection OpenNote::selection()
{
    return EditorSelection::of(m_editor, editorRuns());
}

void OpenNote::editorChanged()
{
    ++m_editorVersion;
    if (loading())
        return; // the editor is being given what is stored
    noteNeedsSaving();
    if (!programEditing())
        m_undoSnapshot->setMode(platform::Timer::Multiple);
}

void OpenNote::applyStyle(const QTextCharFormat &format)
{
    {
        const ProgramEdit edit = programEdit();
        m_editor.mergeCurrentCharFormat(format);
    }
    takeUndoSnapshot();
}

void OpenNote::removeStyles()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    const ProgramEdit edit = programEdit();
    m_editor.mergeCurrentCharFormat(format);
}

void OpenNote::takeUndoSnapshot()
{
    editing::SharedContent now = content();
    m_undo->backup(std::move(now), selection());
}

void OpenNote::undoSnapshotTick()
{
    if (programEditing())
        return;
    takeUndoSnapshot();
    m_undoSnapshot->setMode(platform::Timer::Off);
}

bool OpenNote::snapshotPending() const
{
    return m_undoSnapshot->mode() != platform::Timer::Off && !programEditing();
}

void OpenNote::takePendingSnapshot()
{
    if (snapshotPending())
        undoSnapshotTick();
}

void OpenNote::undoEdit()
{
    takePendingSnapshot();
    const ProgramEdit edit = programEdit();
    m_undo->showOlderLevel();
}

void OpenNote::redoEdit()
{
    takePendingSnapshot();
    const ProgramEdit edit = programEdit();
    m_undo->showNewerLevel();
}

void OpenNote::clearUndo()
{
    // A snapshot still waiting belongs to the levels dropped here.
    m_undoSnapshot->setMode(platform::Timer::Off);
    m_undo->clear();
}

void OpenNote::beginUndo()
{
    clearUndo();
    if (const std::optional<editing::Snapshot> loaded = takeLoadedRuns())
        m_undo->backupLoaded(*loaded);
    else
        takeUndoSnapshot();
}

void OpenNote::keepUndoHistory()
{
    if (programEditing() || snapshotPending() || !m_undo->history().folderLost())
        return;
    const EditorSelection sel = selection();
    m_undo->restart(content(), sel);
}

void OpenNote::noteNeedsSaving()
{
    if (!m_watching)
        return;
    m_guard.noteEdited();
    m_quitRefused = false;
    m_typingPause->setMode(platform::Timer::Single);
}

void OpenNote::stopTypingPause()
{
    m_typingPause->setMode(platform::Timer::Off);
}

bool OpenNote::saveBeforeQuit(bool force)
{
    stopTypingPause();
    // The second Quit in a row after a failed save quits without asking again.
    const bool quitAnyway = force || m_quitRefused;
    if (!save(quitAnyway ? Moment::Ending : Moment::Quitting) && !quitAnyway) {
        m_quitRefused = true;
        return false;
    }
    return true;
}

bool OpenNote::save(Moment moment)
{
    const SaveUnderWay saving(m_saving);
    finishBackgroundWrite();
    if (moment == Moment::Leaving)
        m_quitRefused = false; // a Quit after this is a first one again
    const store::NoteNumber number = m_number;
    const std::optional<size_t> found = m_host.findNoteRow(number);
    const editing::SharedContent now = content();
    // A note whose number is in no row has no row to write to: its caret and
    // name are not put into some other note's row.
    if (found && moment != Moment::Pause) {
        const int r = int(*found);
        const QString text = store::noteTextOf(*m_editor.document());
        const int caret = store::characterPosition(
            text, store::notePosition(*m_editor.document(), m_editor.textCursor().selectionStart()));
        m_host.setCell(r, NoteRow::Caret, platform::Str(caret));
        if (m_host.namesFollowText()) {
            // Only what the note index (XML) can hold goes into the name.
            const QString name =
                interchange::xmlSafeNoteName(store::abbreviatedNoteName(store::plainTextOf(now->runs())));
            m_noteName = name.isEmpty() ? store::kUntitledNote : name;
            m_host.setCell(r, NoteRow::Name, m_noteName);
        }
    }
    if (number <= 0 && !found)
        return true;
    // A note the user has not changed since it was loaded or saved is left
    // as its file holds it, whatever its text would encode to now: a file
    // another program changed meanwhile stays as that program left it, and
    // a folder that accepts no changes still lets the user move on.
    if (unchangedSinceStored(number)) {
        // A note opened without a file, whose claim waited for this save,
        // holds what the claim writes: no text.
        if (m_claimWaiting == number)
            claimFileNow(number);
        m_pauseSaveFailing = false;
        m_quitRefused = false;
        return true;
    }
    if (moment == Moment::Pause && !m_guard.openNoteFailedToLoad()
        && store::isNoteBodyName(store::noteFileName(number))) {
        // Typing goes on while the text is encoded and written; how it went
        // is told when the write ends.
        writeInBackground(bodyWrite(number, now));
        return true;
    }
    const store::NoteBodySave saved = writeNow(bodyWrite(number, now), m_editorVersion);
    if (saved == store::NoteBodySave::Written && m_claimWaiting == number)
        m_claimWaiting.reset(); // the file is there, with the text
    if (saved != store::NoteBodySave::Failed) {
        m_pauseSaveFailing = false;
        m_quitRefused = false;
        return true;
    }
    // The text is still in the editor; the user hears so once per attempt
    // to leave, and once for a run of failing pauses. A failed attempt to
    // leave begins such a run: the pause that may come while its message is
    // up tries again, but does not say the same thing a second time.
    const bool tell = moment == Moment::Pause ? !m_pauseSaveFailing : moment != Moment::Ending;
    m_pauseSaveFailing = true;
    if (tell)
        platform::services().msgBox(notSavedMessage(m_hasFile, moment == Moment::Quitting));
    return false;
}

QString OpenNote::notSavedMessage(bool hasSavedText, bool quitting)
{
    QString text = QStringLiteral("An error occurred when saving the current note (the disk may be full, or the "
                                  "notes folder may not accept changes). Its text is still in the window");
    text += hasSavedText ? QStringLiteral("; the note's file keeps the text saved last.")
                         : QStringLiteral(", and nowhere else: the note has never been saved.");
    if (quitting)
        text += QStringLiteral(" Choose Quit again to quit without saving it.");
    return text;
}

QString OpenNote::notReadReason(const QString &path, bool folder)
{
    return folder ? QStringLiteral("a folder stands where its file should be (") + path + QStringLiteral(").")
                  : QStringLiteral("its file (") + path
                        + QStringLiteral(") could not be read. You may not have permission to read it.");
}

QString OpenNote::notReadMessage(const QString &noteName, const QString &path, bool folder)
{
    return QStringLiteral("The note \"") + noteName + QStringLiteral("\" could not be opened: ")
           + notReadReason(path, folder)
           + QStringLiteral(" Nothing was changed, and the note cannot be typed into until its file can be read.");
}

QString OpenNote::tooLargeMessage(const QString &noteName, store::NoteLimit limit)
{
    return QStringLiteral("The note \"") + noteName + QStringLiteral("\" could not be opened: ")
           + store::limitReason(limit)
           + QStringLiteral(" Its file is kept as it is, and the note cannot be typed into.");
}

QString OpenNote::damagedOpenedMessage(bool copyKept)
{
    const QString failed = QStringLiteral("An error occurred when loading the current note. ");
    if (!copyKept)
        return failed
               + QStringLiteral("Its file is a link, and the file it points to is kept unchanged; if you type in "
                                "the note, your text is saved in a file of its own in the link's place.");
    return failed
           + QStringLiteral("Its file is kept unchanged; if you type in the note, the file is first kept beside "
                            "itself when the note is saved.");
}

QString OpenNote::damagedKeptMessage(const QString &noteName, const QString &copy)
{
    return QStringLiteral("The note \"") + noteName
           + QStringLiteral("\" was saved with your text. Its damaged file was kept as ") + copy
           + QStringLiteral(".");
}

QString OpenNote::otherVersionKeptMessage(const QString &noteName, const QString &copy)
{
    return QStringLiteral("The note \"") + noteName
           + QStringLiteral("\" was changed by another program while it was open. Your text was saved; the "
                            "other program's version was kept as ")
           + copy + QStringLiteral(".");
}

std::optional<OpenNote::StoredBytes> OpenNote::storedAfterWrite(store::NoteNumber number,
                                                                const store::StoredWrite &done,
                                                                const std::optional<StoredBytes> &before)
{
    if (done.written)
        return StoredBytes{number, done.known->bytes, done.known->file};
    // The version kept stays in the file until a write succeeds: it is not
    // kept again. One moved aside left nothing, and whatever comes in its
    // place is not what `before` tells of.
    if (!done.otherVersion.isEmpty() && done.known && done.known->file)
        return StoredBytes{number, done.known->bytes, done.known->file};
    return before;
}

void OpenNote::tellOtherVersionsKept(bool written, const QString &keptNow)
{
    if (!keptNow.isEmpty())
        m_otherVersionsUntold << keptNow;
    // Not before the user's text is in the file: the message says it is.
    if (!written)
        return;
    for (const QString &copy : std::exchange(m_otherVersionsUntold, {}))
        platform::services().msgBox(otherVersionKeptMessage(m_noteName, copy));
}

bool OpenNote::unchangedOnDisk(const std::optional<StoredBytes> &stored, store::NoteNumber number,
                               const QByteArray &bytes)
{
    const QString path = store::noteBodyPath(store::noteFileName(number));
    if (path.isEmpty() || !stored || stored->number != number || stored->bytes != bytes || !stored->file)
        return false;
    const std::optional<platform::FileIdentity> now = fileIdentity(path);
    return now && platform::sameVersion(*now, *stored->file);
}

OpenNote::BodyWrite OpenNote::bodyWrite(store::NoteNumber number, editing::SharedContent content,
                                        QByteArray encoded) const
{
    return BodyWrite{number,
                     std::move(content),
                     std::move(encoded),
                     m_stored,
                     !m_guard.openNoteFailedToLoad(),
                     m_guard.allow(store::noteFileName(number))};
}

OpenNote::WriteResult OpenNote::writeBodyFile(const BodyWrite &write)
{
    WriteResult result;
    const QByteArray &bytes = write.bytes();
    // A link in the file's place, or no file there, holds nothing of this
    // note's: the text is written.
    if (write.loadedWell && unchangedOnDisk(write.stored, write.number, bytes)) {
        result.saved = store::NoteBodySave::Written;
        result.stored = write.stored;
        return result;
    }
    // Another program's version of the file, one that was there before the
    // write or one put there while it ran, is kept as the user's text goes
    // over it: anything but the version this run last read or wrote, when
    // it knows one of this note's file.
    std::optional<store::KnownVersion> known;
    if (write.loadedWell && write.stored && write.stored->number == write.number && write.stored->file)
        known = store::KnownVersion{write.stored->bytes, write.stored->file};
    // Atomic, flushed, and never through a link, as every note save. A note
    // whose file failed to load is not saved over with the emptied editor
    // unless the user typed into it, and never when the file could not be
    // read at all. A write that fails leaves the file's last saved text.
    store::StoredWrite done;
    result.saved = store::NoteBodyGuard::write(write.allowed, bytes, &result.keptCopy, known, &done);
    result.otherVersion = done.otherVersion;
    result.stored = storedAfterWrite(write.number, done, write.stored);
    return result;
}

store::NoteBodySave OpenNote::takeInWrite(const BodyWrite &write, WriteResult result,
                                          std::optional<quint64> cleanVersion)
{
    const bool written = result.saved == store::NoteBodySave::Written;
    m_guard.written(write.allowed, result.saved, result.keptCopy);
    // What the file holds is known before anything is told: a message's own
    // event loop may run the next save.
    const bool openNotes = write.number == m_number;
    if (openNotes || (m_stored && m_stored->number == write.number))
        m_stored = std::move(result.stored);
    if (written && openNotes) {
        m_hasFile = true;
        if (cleanVersion)
            markStored(write.number, *cleanVersion);
    }
    if (openNotes)
        tellOtherVersionsKept(written, result.otherVersion);
    else if (written && !result.otherVersion.isEmpty())
        platform::services().msgBox(otherVersionKeptMessage(m_noteName, result.otherVersion));
    if (written && !result.keptCopy.isEmpty())
        platform::services().msgBox(damagedKeptMessage(m_noteName, result.keptCopy));
    return result.saved;
}

void OpenNote::writeInBackground(BodyWrite write)
{
    QObject *ended = m_writeEnded.get();
    auto written = std::make_shared<std::promise<WriteResult>>();
    m_writing = BackgroundWrite{write, m_editorVersion, written->get_future()};
    m_queue.post([write = std::move(write), written, ended, this] {
        written->set_value(writeBodyFile(write));
        QMetaObject::invokeMethod(
            ended,
            [this] {
                // A later write may have taken its place meanwhile.
                if (m_writing && m_writing->written.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    finishBackgroundWrite();
            },
            Qt::QueuedConnection);
    });
}

void OpenNote::finishBackgroundWrite()
{
    if (!m_writing)
        return;
    const SaveUnderWay saving(m_saving);
    BackgroundWrite done = std::move(*m_writing);
    m_writing.reset();
    const store::NoteBodySave saved = takeInWrite(done.write, done.written.get(), done.version);
    pauseSaveDone(saved == store::NoteBodySave::Written);
}

void OpenNote::pauseSaveDone(bool written)
{
    if (written) {
        m_pauseSaveFailing = false;
        m_quitRefused = false;
        return;
    }
    // The user hears once for a run of failing pauses.
    if (!std::exchange(m_pauseSaveFailing, true))
        platform::services().msgBox(notSavedMessage(m_hasFile, false));
}

void OpenNote::saveAfterTypingPause()
{
    if (loading() || !m_host.pauseMaySave())
        return;
    // A pause inside a save (in the event loop of a message it shows) would
    // write while that save still goes by what was known before it: the
    // text is saved at the next pause instead.
    if (m_saving > 0) {
        m_typingPause->setMode(platform::Timer::Single);
        return;
    }
    save(Moment::Pause);
}

void OpenNote::saveTextAs(store::NoteNumber number, const QTextDocument &styledText)
{
    const SaveUnderWay saving(m_saving);
    finishBackgroundWrite();
    const BodyWrite write = bodyWrite(number, nullptr, store::encodeNoteBody(store::styledTextOf(styledText)));
    if (writeNow(write, std::nullopt) == store::NoteBodySave::Failed)
        platform::services().msgBox(notSavedMessage(m_hasFile, false));
}

} // namespace mainwindow::note
