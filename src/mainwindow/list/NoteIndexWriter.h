// Keeps the note index file in step with the note list: every change of the
// list arms a write for the next turn of the event loop (so a burst of
// changes writes once), the write happens only when what the file stores
// differs from what was written last, and a failing write is reported once
// until a write succeeds again. Telling whether it differs costs little on
// long lists: an edit of cells compares only the rows it touched; only a
// change of the rows themselves (an insertion, a removal, a new order, a
// new list) compares every row. What was written is copied from the list
// only when the list is first about to change after it, so loading or
// writing a long list costs no copy of it. A version of the file another
// program (a sync or backup tool) put in its place is kept beside it before
// the list goes over it, and the user is told where, once in a run. A list
// that cannot be written at Quit refuses that Quit once, as the open note
// does.
#pragma once

#include "platform/AheadThread.h"
#include "store/NoteRow.h"
#include "store/StoredFile.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
namespace store {
class XMLPreferences;
}

namespace mainwindow::list {

class NoteListBox;

class NoteIndexWriter : public QObject
{
    Q_OBJECT
public:
    NoteIndexWriter(NoteListBox &list, std::function<store::XMLPreferences &()> prefs, QObject *parent);

    // The list now holds the rows just read from the file (`written`: the
    // file holds them as they are); `file` is the version of the file read
    // or written then.
    void loaded(bool written, store::KnownVersion file);
    // Writes the list now, once it was loaded (before, nothing is written).
    // False when the file could not be saved.
    bool write(bool legacyLayout) { return write(legacyLayout, m_failing); }
    // The write before the run ends. False, after telling the user, when the
    // list could not be saved and the user may still keep it: a second Quit
    // in a row (or `force`) ends anyway, without a word.
    bool writeBeforeQuit(bool force);
    // Writes the list when what the file stores (each row's name, number,
    // category, caret, date created and alarm time, in list order) changed.
    void writeIfChanged();
    // No more writes on change (the run is ending).
    void stop();
    // While the handle lives, changes of the list wait: a run of many
    // changes (an import of thousands of notes) writes the file once, when
    // the last handle goes, and only if the list changed.
    std::shared_ptr<void> holdWrites();
    // True while a write runs after an earlier one failed, or at Quit (which
    // tells of a failure itself): the store's messages stay unshown.
    bool quiet() const { return m_quiet; }

    // Told when the list could not be saved at Quit.
    static QString notSavedAtQuitMessage();

    // Told when the list was written over a version of the file another
    // program wrote, kept at `copy`.
    static QString otherVersionKeptMessage(const QString &copy);

private:
    using IndexRow = std::array<QString, 6>;
    using IndexCells = std::vector<IndexRow>;
    static IndexRow indexRowOf(const store::NoteRow &row);
    static bool sameIndexRow(const IndexRow &written, const store::NoteRow &row);
    static IndexCells indexCellsOf(const std::vector<store::NoteRow> &rows);
    // Writes the list now, the store's messages unshown when `quiet`.
    bool write(bool legacyLayout, bool quiet);
    // Whether the rows marked since the last check differ from what was written.
    bool differsFromWritten() const;
    void clearMarks();
    void rowsEdited(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void rowsRearranged();
    void armWrite();
    // What was written is what the list holds now.
    void listIsWritten();
    // Copies what was written from the list, when it still holds it.
    void keepWrittenBeforeChange();

    // The start-up's reading of the index hands over its identity alone:
    // its bytes are read again here, on a thread of their own once the
    // window has shown its first frame, and taken in before the first write
    // (see loaded() and takeKnownBytes()).
    void readKnownBytes(const platform::FileIdentity &identity);
    void takeKnownBytes();
    // The bytes of the index file, while it is still the file `identity`
    // names. Any thread.
    static std::optional<QByteArray> knownBytesOf(const platform::FileIdentity &identity);

    // Tells where another program's version of the file was kept, once in a
    // run, once the list is in the file.
    void tellOtherVersionKept();

    NoteListBox &m_list;
    std::function<store::XMLPreferences &()> m_prefs;
    QTimer *m_timer = nullptr;
    IndexCells m_written; // the note index as last written
    // The list has not changed since it was written: m_written is not made.
    bool m_listIsWritten = false;
    // Since the last check: rows whose cells were set, and whether the rows
    // themselves changed (then every row is compared).
    std::vector<int> m_editedRows;
    bool m_rearranged = false;
    bool m_hasWritten = false;
    bool m_failing = false;
    bool m_quiet = false;
    // A Quit was refused because the list could not be saved; a second Quit
    // in a row quits. A write that succeeds clears it.
    bool m_quitRefused = false;
    bool m_stopped = false;
    bool m_loaded = false; // the list has been read from the file
    int m_held = 0;        // handles of holdWrites() alive
    bool m_heldChange = false; // the list changed while writes were held
    // The version of the file last read or written by this run.
    std::optional<store::KnownVersion> m_file;
    // The file read at start, while its bytes are yet to be read again.
    std::optional<platform::FileIdentity> m_knownBytesDue;
    // The bytes of the file read at start, once read again (still the file
    // the list was read from); declared before the work that sets them.
    std::optional<QByteArray> m_knownBytes;
    platform::AheadWork m_knownBytesRead;
    QString m_otherVersionUntold; // where another program's version was kept
    bool m_otherVersionTold = false;
};

} // namespace mainwindow::list
