// The note open in the main window's editor, owning its state: loading its
// body file into the editor, saving the editor back (when leaving the note,
// when typing pauses, when quitting), its undo history, the guard that keeps a
// damaged file from being saved over with an emptied editor, and the user's
// answers to a save that failed. It knows the editor, the fonts and, through
// OpenNoteHost, the little it must ask of the note list; not the window.
#pragma once

#include "editing/UndoHistory.h"
#include "platform/AtomicFile.h"
#include "platform/SerialQueue.h"
#include "store/EditorRuns.h"
#include "store/NoteBody.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

namespace mainwindow::fonts { class DocFonts; }
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
namespace platform {
class MenuItem;
struct MenuItems;
class Timer;
class WindowCommands;
}

namespace mainwindow::note {

struct EditorSelection;
class EditorUndo;

// What the open note asks of the note list and the run: its row, found by
// its number.
class OpenNoteHost
{
public:
    virtual ~OpenNoteHost() = default;
    // The note's row takes its text's first words as its name.
    virtual bool namesFollowText() const = 0;
    virtual std::optional<size_t> findNoteRow(store::NoteNumber number) const = 0;
    virtual void setCell(int row, int column, const QString &text) = 0;
    // The list holds notes and the run goes on: a pause may save.
    virtual bool pauseMaySave() const = 0;
};

class OpenNote
{
public:
    // Listens to the changes of the editor's document from here on, and
    // carries out Undo and Redo, saying when they are enabled. The editor
    // (with the timers the note puts on it) and `commands` may outlive the
    // note: once it goes, none of them reaches it.
    OpenNote(QTextEdit &editor, const mainwindow::fonts::DocFonts &fonts, OpenNoteHost &host,
             platform::WindowCommands &commands, const platform::MenuItems &menu);
    ~OpenNote();
    OpenNote(const OpenNote &) = delete;
    OpenNote &operator=(const OpenNote &) = delete;

    // The open note's undo levels.
    EditorUndo &undo() { return *m_undo; }
    // Takes the typing's undo snapshot 450 ms after the user's last change,
    // then goes off.
    platform::Timer &undoSnapshotTimer() const { return *m_undoSnapshot; }
    // A snapshot of the typing is waiting for the timer (and the program is
    // not editing the editor).
    bool snapshotPending() const;
    // Takes the waiting snapshot now.
    void takePendingSnapshot();
    // Undo and Redo: the waiting snapshot first, then the level before or
    // after the one shown put back into the editor, as a program edit.
    void undoEdit();
    void redoEdit();
    // The undo levels dropped, a waiting snapshot with them.
    void clearUndo();
    // When a cleaner of the temporary folder removed the undo folder, the
    // levels are lost: they begin again from the editor's text as it is, so
    // that Undo goes back to it after the next change. Nothing while a
    // snapshot waits (it begins the levels again itself) or the program
    // edits the editor.
    void keepUndoHistory();

    // The number of the note open in the editor (0 or less: none). The
    // settings file takes a copy of it when it is written, and gives it back
    // at start-up.
    store::NoteNumber number() const { return m_number; }
    void setNumber(store::NoteNumber number) { m_number = number; }

    // A note to open: its number, its name in the list, its row's caret cell,
    // and whether the styles the editor's caret carries are cleared first
    // (the user leaves another note for it).
    struct ToOpen
    {
        store::NoteNumber number = 0;
        QString name;
        QString caretCell;
        bool clearStyles = false;
    };
    // Opens a note in the editor, all as the program's own edit: the typing
    // pause stopped, the styles cleared when asked, the body file loaded, the
    // number set, the file claimed, the caret placed and the first undo level
    // taken from the text loaded. An empty editor when the file is missing,
    // damaged, unreadable or beyond the limits; all but a missing one are
    // told, and a file that could not be read or is beyond the limits leaves
    // the editor read-only until another note is opened.
    void open(const ToOpen &note);
    // Saves the open note now, because the user leaves it or another window
    // needs its text on disk: its caret and name into its row, its text into
    // its body file. False, after telling the user, when the text could not
    // be written.
    bool saveOpenNote() { return save(Moment::Leaving); }
    // The save before the run ends. False when it failed and the user may
    // still keep the note: a second Quit in a row (or `force`) ends anyway.
    bool saveBeforeQuit(bool force);
    // Saves a text of the editor as note `number`'s body file, telling the
    // user on failure.
    void saveTextAs(store::NoteNumber number, const QTextDocument &styledText);
    // Puts the caret where the row's caret cell says: at the end of the text
    // when the cell is empty; a position past the end stays inside the text.
    // The text open() loaded is laid out from here on, not before.
    void placeCaret(const QString &caretCell);
    // While the handle lives, whoever opens a note gives it its text and
    // saves it at once (an import of many notes): its body file is written
    // then, not first empty by claimFile(). When the last handle goes, the
    // open note is given its file if it still has none.
    std::shared_ptr<void> savedRightAfterOpening();
    // The note's file went to the Trash: nothing may save over it.
    void forgetFile() { m_hasFile = false; }
    // The open note's file could not be read, or holds more than a note may:
    // the editor holds none of its text and takes no typing.
    bool fileNotInEditor() const { return m_guard.openNoteLocked(); }
    // Empties the editor as the program, not as the user's edit.
    void clearEditor();

    // What a program edit of the editor is: the stored note given to the
    // editor (a load: the note needs no saving and nothing is armed), or a
    // change the program makes (Undo, Redo, a style command, its own text):
    // the note needs saving, but no typing snapshot is armed.
    enum class EditKind { Load, Change };
    // Marks the editor's changes while it lives as the program's own. Scopes
    // nest; a load anywhere in them wins.
    class [[nodiscard]] ProgramEdit
    {
    public:
        ProgramEdit(ProgramEdit &&other) noexcept;
        ProgramEdit(const ProgramEdit &) = delete;
        ProgramEdit &operator=(const ProgramEdit &) = delete;
        ProgramEdit &operator=(ProgramEdit &&) = delete;
        ~ProgramEdit();

    private:
        friend class OpenNote;
        ProgramEdit(OpenNote &note, EditKind kind);
        OpenNote *m_note;
        EditKind m_kind;
    };
    ProgramEdit programEdit(EditKind kind = EditKind::Change) { return ProgramEdit(*this, kind); }
    // A style command on the editor's selection: `format` merged in as a
    // program edit, then the undo snapshot of the result, taken from the
    // content read here.
    void applyStyle(const QTextCharFormat &format);
    // The undo snapshot of the editor's text and selection as they are now.
    void takeUndoSnapshot();
    // Bold, italic and underline off for the editor's selection, as a program
    // edit with no snapshot.
    void removeStyles();
    // A program edit (of any kind) or a load is under way.
    bool programEditing() const { return m_programEdits > 0; }
    bool loading() const { return m_loads > 0; }

    // The one listener of the editor's document's changes. Every change but
    // a load says "the note needs saving"; only the user's (typing, pasting,
    // the Insert menu) also say "arm the undo snapshot".
    void editorChanged();
    // From now on an edit of the editor not made by the program is the user's,
    // saved when typing pauses.
    void watchEdits() { m_watching = true; }
    // The editor's text as runs and as the body file's bytes, each worked out
    // once per change of the editor, when first asked for: the undo snapshot
    // and the saves share them. Only the blocks changed since the last time
    // are read out of the editor; the rest is done by whoever asks, the
    // background writes included.
    editing::SharedContent content();
    // The editor's selection, counted without making the note's text.
    EditorSelection selection();
    // Returns once the body file and undo level writes given so far are on
    // disk (the undo folder is removed only after them).
    void waitForWrites() { m_queue.wait(); }
    // Saves the open note's text about half a second after typing pauses.
    platform::Timer *typingPauseTimer() const { return m_typingPause; }

    static QString notSavedMessage(bool hasSavedText, bool quitting);
    // Told when a note's file could not be read at all: `folder` when a
    // folder stands in its place.
    static QString notReadMessage(const QString &noteName, const QString &path, bool folder);
    // Why: "its file (PATH) could not be read. ..." or "a folder stands ...".
    static QString notReadReason(const QString &path, bool folder);
    // Told when a note's file holds more than a note may.
    static QString tooLargeMessage(const QString &noteName, store::NoteLimit limit);
    // Told when a note's file is found damaged as it is opened: the file is
    // left as it is, and kept beside itself when the user's text is saved in
    // its place (unless `copyKept` is false: a link that is replaced, what it
    // points to left alone). The copy's name is told once it is made.
    static QString damagedOpenedMessage(bool copyKept);
    // Told when the user's text replaced a damaged file, kept at `copy`.
    static QString damagedKeptMessage(const QString &noteName, const QString &copy);
    // Told when the user's text replaced a version another program wrote
    // while the note was open, kept at `copy`.
    static QString otherVersionKeptMessage(const QString &noteName, const QString &copy);

private:
    enum class Moment { Leaving, Quitting, Pause, Ending };
    // Loads the body file of note `number`, the note the list names
    // `noteName`, into the editor.
    void load(store::NoteNumber number, const QString &noteName);
    void stopTypingPause();
    // The editor's runs as just loaded, worked out from the file's runs, while
    // the editor is unchanged since; taken once. Nothing when only the editor
    // can tell them. With them the file's bytes, when the runs are the file's
    // own and encode back to exactly those bytes.
    std::optional<editing::Snapshot> takeLoadedRuns();
    // The undo levels of a note just opened begin: dropped, then the first
    // level is the text just loaded, written from its runs when they are at
    // hand rather than read back out of the editor.
    void beginUndo();
    // Gives the open note its body file when it has none yet, so its number
    // counts as taken (only under the number its saves use).
    void claimFile(store::NoteNumber number);
    void claimFileNow(store::NoteNumber number);
    bool save(Moment moment);
    void saveAfterTypingPause();
    void noteNeedsSaving();
    // The undo snapshot timer's tick: the snapshot, then the timer off;
    // nothing while the program edits the editor.
    void undoSnapshotTick();
    // The runs of the editor's document (a new document gets new ones).
    store::EditorRuns &editorRuns();


    QTextEdit &m_editor;
    // The editor's document telling editorChanged() of its changes.
    QMetaObject::Connection m_editorChanges;
    const mainwindow::fonts::DocFonts &m_fonts;
    OpenNoteHost &m_host;
    // Where Undo and Redo are bound to this note.
    platform::WindowCommands &m_commands;
    platform::MenuItem *m_undoItem;
    platform::MenuItem *m_redoItem;
    store::NoteNumber m_number = 0;
    std::unique_ptr<EditorUndo> m_undo;
    // Where the pause save and the undo levels are written, in turn.
    platform::SerialQueue m_queue;
    // The editor's runs, block by block.
    std::unique_ptr<store::EditorRuns> m_runs;
    store::NoteBodyGuard m_guard;
    platform::Timer *m_typingPause = nullptr;
    platform::Timer *m_undoSnapshot = nullptr;
    // How many program edits, and how many loads, are under way.
    int m_programEdits = 0;
    int m_loads = 0;
    bool m_watching = false;
    // Counts the editor's changes; content() is worked out again after one.
    quint64 m_editorVersion = 0;
    std::optional<quint64> m_contentVersion;
    editing::SharedContent m_content;
    // The bytes last loaded from or written to a body file, its note number,
    // and which file it was then (a file replaced or touched since by anyone
    // else is not taken to hold them).
    struct StoredBytes
    {
        store::NoteNumber number = 0;
        QByteArray bytes;
        std::optional<platform::FileIdentity> file;
    };
    std::optional<StoredBytes> m_stored;
    // The file `stored` tells of is note `number`'s and still holds exactly
    // `bytes` (read on any thread).
    static bool unchangedOnDisk(const std::optional<StoredBytes> &stored, store::NoteNumber number,
                                const QByteArray &bytes);
    // What is known of note `number`'s file after a write that did `done`:
    // the bytes written; or, since a write that fails leaves the file
    // untouched, the other program's version kept and left in it, or else
    // what was known before (`before`).
    static std::optional<StoredBytes> storedAfterWrite(store::NoteNumber number, const store::StoredWrite &done,
                                                       const std::optional<StoredBytes> &before);
    // Tells of the other versions kept for the open note whose saves failed
    // until now, and of `keptNow`, once the user's text is written.
    void tellOtherVersionsKept(bool written, const QString &keptNow);
    // The editor holds what the open note's file was last loaded with or
    // written with, unchanged since: leaving the note writes nothing.
    bool unchangedSinceStored(store::NoteNumber number) const
    {
        return m_clean && m_clean->number == number && m_clean->version == m_editorVersion;
    }
    void markStored(store::NoteNumber number, quint64 version) { m_clean = CleanState{number, version}; }
    struct CleanState
    {
        store::NoteNumber number = 0;
        quint64 version = 0; // of the editor's changes
    };
    std::optional<CleanState> m_clean;
    // The open note's name, as the list gave it or its text last named it.
    QString m_noteName;
    // One write of a note's body file, worked out on the window's thread
    // from what is known there, then run on any thread by writeBodyFile().
    struct BodyWrite
    {
        store::NoteNumber number = 0;
        editing::SharedContent content; // the text, encoded where the write runs
        QByteArray encoded;             // or, without a content, the bytes themselves
        std::optional<StoredBytes> stored; // what was known of the file
        // The open note's file did not fail to load: a file already holding
        // these bytes is left alone, and another program's version is kept.
        bool loadedWell = false;
        store::NoteBodyGuard::Write allowed; // the guard's say
        const QByteArray &bytes() const { return content ? content->encoded() : encoded; }
    };
    struct WriteResult
    {
        store::NoteBodySave saved = store::NoteBodySave::Failed;
        QString otherVersion; // where another program's version was kept, if it was
        std::optional<StoredBytes> stored; // what is known of the file after the write, looked at where it ran
        QString keptCopy;     // where the damaged file, or the file a link in its place pointed to, was kept
    };
    // The write of note `number`'s body file with `content` (or else `encoded`),
    // as things stand.
    BodyWrite bodyWrite(store::NoteNumber number, editing::SharedContent content, QByteArray encoded = {}) const;
    // The one writer of a note's body file, for every save (on any thread):
    // a file that already holds exactly these bytes is not written again (the
    // bytes are compared with those last loaded from or written to the file,
    // not read back); another program's version is kept first; the guard's
    // say holds.
    static WriteResult writeBodyFile(const BodyWrite &write);
    // Takes in on the window's thread what a write did, and tells the user
    // what they must hear of it; a written open note counts as stored at the
    // editor's `cleanVersion`, when there is one.
    store::NoteBodySave takeInWrite(const BodyWrite &write, WriteResult result,
                                    std::optional<quint64> cleanVersion);
    // A write now, on this thread.
    store::NoteBodySave writeNow(const BodyWrite &write, std::optional<quint64> cleanVersion)
    {
        return takeInWrite(write, writeBodyFile(write), cleanVersion);
    }
    // The pause save's encoding, compare and write run on the queue; any
    // other save, and a load, waits for it first (and hears how it went).
    void writeInBackground(BodyWrite write);
    void finishBackgroundWrite();
    void pauseSaveDone(bool written);
    struct BackgroundWrite
    {
        BodyWrite write;
        quint64 version = 0; // the editor's, when the content was taken
        std::future<WriteResult> written;
    };
    std::optional<BackgroundWrite> m_writing;
    // Receives the word that a background write ended; gone with the note.
    std::unique_ptr<QObject> m_writeEnded;
    // The open note's body file held its text at some moment of this run
    // (it was read or written), so a failed save leaves that text on disk.
    bool m_hasFile = false;
    // Handles of savedRightAfterOpening() alive, and the number of the
    // note whose claim waits for the last of them.
    int m_savedRightAfterOpening = 0;
    std::optional<store::NoteNumber> m_claimWaiting;
    // A Quit was refused because the open note could not be saved; a second
    // Quit in a row quits. Typing or a successful save clears it.
    bool m_quitRefused = false;
    // The runs the editor holds after open(), and the document's revision then.
    std::optional<editing::Snapshot> m_loadedRuns;
    int m_loadedRevision = -1;
    // The editor's page size while the text open() loaded waits for its caret
    // unlaid out (a null page size lays nothing out).
    std::optional<QSizeF> m_pageBeforeLoad;
    // Other programs' versions of the open note kept by saves that then
    // failed: the user hears of them with the save that writes their text.
    QStringList m_otherVersionsUntold;
    // Saves under way, with the telling of how they went: a typing pause
    // that comes meanwhile (inside a message's own event loop) saves at the
    // next pause instead, so no save starts in the middle of another.
    int m_saving = 0;
    // A save failed and the user was told (or, at the end of the run, no
    // one is left to tell); later pauses say nothing more until a save
    // succeeds.
    bool m_pauseSaveFailing = false;
};

} // namespace mainwindow::note
