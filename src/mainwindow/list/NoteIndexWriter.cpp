#include "mainwindow/list/NoteIndexWriter.h"

#include "mainwindow/list/NoteListBox.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "store/NoteIndexFile.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace mainwindow::list {

using store::NoteRow;

namespace {

// The cells the note index stores of each row, in the order IndexRow holds them.
constexpr std::array<int, 6> kIndexColumns = {NoteRow::Name,  NoteRow::NoteNumber,  NoteRow::Category,
                                              NoteRow::Caret, NoteRow::DateCreated, NoteRow::AlarmTime};

} // namespace

NoteIndexWriter::NoteIndexWriter(NoteListBox &list, std::function<store::XMLPreferences &()> prefs,
                                 QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_prefs(std::move(prefs))
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &NoteIndexWriter::writeIfChanged);
    const QAbstractItemModel *model = m_list.noteModel();
    connect(model, &QAbstractItemModel::dataChanged, this, &NoteIndexWriter::rowsEdited);
    connect(model, &QAbstractItemModel::rowsInserted, this, &NoteIndexWriter::rowsRearranged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &NoteIndexWriter::rowsRearranged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &NoteIndexWriter::rowsRearranged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &NoteIndexWriter::rowsRearranged);
    connect(model, &QAbstractItemModel::modelReset, this, &NoteIndexWriter::rowsRearranged);
    connect(m_list.noteModel(), &NoteListModel::rowsAboutToChange, this, &NoteIndexWriter::keepWrittenBeforeChange);
}

void NoteIndexWriter::loaded(bool written, store::KnownVersion file)
{
    m_knownBytesDue.reset();
    m_knownBytesRead.drop();
    m_knownBytes.reset();
    if (file.file && file.file->size > 0 && file.bytes.isEmpty()) {
        // Nothing the first frame shows needs them: they are read once it
        // is up, or at the first write should that come sooner.
        m_knownBytesDue = *file.file;
        platform::afterFirstPaint(*m_list.window(), *this, [this] {
            if (m_knownBytesDue)
                readKnownBytes(*std::exchange(m_knownBytesDue, std::nullopt));
        });
    }
    m_file = std::move(file);
    listIsWritten();
    m_hasWritten = written;
    m_loaded = true;
}

std::optional<QByteArray> NoteIndexWriter::knownBytesOf(const platform::FileIdentity &identity)
{
    const QString folder = platform::preferencesFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + QLatin1Char('/') + store::kNoteIndexFileName;
    const store::StoredFileRead read = store::readStoredFile(path);
    // Still the file the list was read from: a file changed since is another
    // version, and its bytes are not what the run knows.
    if (!read.ok())
        return std::nullopt;
    const std::optional<platform::FileIdentity> now = platform::fileIdentity(path);
    if (now && platform::sameVersion(*now, identity))
        return read.bytes;
    return std::nullopt;
}

void NoteIndexWriter::readKnownBytes(const platform::FileIdentity &identity)
{
    m_knownBytesRead = platform::AheadWork([this, identity] { m_knownBytes = knownBytesOf(identity); },
                                           platform::AheadWork::Placement::OwnThread);
}

void NoteIndexWriter::takeKnownBytes()
{
    if (m_knownBytesDue)
        m_knownBytes = knownBytesOf(*std::exchange(m_knownBytesDue, std::nullopt)); // not begun yet: read here
    m_knownBytesRead.finish();
    if (m_knownBytes && m_file && m_file->bytes.isEmpty())
        m_file->bytes = *std::exchange(m_knownBytes, std::nullopt);
}

void NoteIndexWriter::listIsWritten()
{
    m_written = IndexCells();
    m_listIsWritten = true;
}

void NoteIndexWriter::keepWrittenBeforeChange()
{
    if (!m_listIsWritten)
        return;
    m_written = indexCellsOf(m_list.rows());
    m_listIsWritten = false;
}

bool NoteIndexWriter::write(bool legacyLayout, bool quiet)
{
    // A list not yet read from the file (a close while a message at
    // start-up shows) is still empty: written, it would take every note's
    // name from the file. The file keeps what it holds.
    if (!m_loaded)
        return true;
    // The store tells of a failed write; while writes keep failing it is not
    // told again at every change.
    const QScopedValueRollback quietNow(m_quiet, quiet);
    QString kept;
    takeKnownBytes();
    const bool written = store::writeNoteIndexFile(m_prefs(), m_list.rows(), legacyLayout, &m_file, &kept);
    if (!kept.isEmpty() && m_otherVersionUntold.isEmpty())
        m_otherVersionUntold = kept;
    m_failing = !written;
    if (written)
        m_quitRefused = false; // a Quit after this is a first one again
    m_hasWritten = written && !legacyLayout;
    if (m_hasWritten) {
        listIsWritten();
        clearMarks();
    }
    if (written)
        tellOtherVersionKept();
    return written;
}

bool NoteIndexWriter::writeBeforeQuit(bool force)
{
    // The second Quit in a row after a failed write quits without asking again.
    const bool quitAnyway = force || m_quitRefused;
    if (write(false, true) || quitAnyway)
        return true;
    // Refused before the message's own event loop may run another write.
    m_quitRefused = true;
    platform::services().msgBox(notSavedAtQuitMessage());
    return false;
}

QString NoteIndexWriter::notSavedAtQuitMessage()
{
    return QStringLiteral("An error occurred when saving the note list (the disk may be full, or the config folder "
                          "may not accept changes). What changed in the list since it was last saved (new notes, "
                          "names, categories, alarms, order) is shown in the window but not saved. Choose Quit "
                          "again to quit without saving it.");
}

void NoteIndexWriter::tellOtherVersionKept()
{
    if (m_otherVersionUntold.isEmpty() || m_otherVersionTold)
        return;
    // Told before the message's own event loop may run another write.
    m_otherVersionTold = true;
    platform::services().msgBox(otherVersionKeptMessage(std::exchange(m_otherVersionUntold, {})));
}

QString NoteIndexWriter::otherVersionKeptMessage(const QString &copy)
{
    return QStringLiteral("The note list's file was changed by another program while Tessaline was open. The list "
                          "as this window shows it was saved; the other program's version was kept as ")
           + copy
           + QStringLiteral(". Should another program change the file again, its version is kept beside that one "
                            "in the same way.");
}

void NoteIndexWriter::writeIfChanged()
{
    // Until the list holds what the file does, it is no list to write: a
    // message shown while the file is read runs the event loop, and with it
    // this check, over a list still empty.
    if (m_stopped || !m_loaded)
        return;
    if (m_held > 0) {
        m_heldChange = true;
        return;
    }
    if (m_hasWritten && !differsFromWritten()) {
        clearMarks();
        return;
    }
    write(false);
}

void NoteIndexWriter::stop()
{
    m_stopped = true;
    m_timer->stop();
}

std::shared_ptr<void> NoteIndexWriter::holdWrites()
{
    ++m_held;
    return std::shared_ptr<void>(nullptr, [writer = QPointer<NoteIndexWriter>(this)](void *) {
        if (!writer || --writer->m_held > 0)
            return;
        if (std::exchange(writer->m_heldChange, false))
            writer->writeIfChanged();
    });
}

bool NoteIndexWriter::differsFromWritten() const
{
    if (m_listIsWritten)
        return false; // the list has not changed since
    const std::vector<NoteRow> &rows = m_list.rows();
    if (rows.size() != m_written.size())
        return true;
    if (m_rearranged) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (!sameIndexRow(m_written[i], rows[i]))
                return true;
        return false;
    }
    return std::any_of(m_editedRows.cbegin(), m_editedRows.cend(), [&](int row) {
        return size_t(row) < rows.size() && !sameIndexRow(m_written[size_t(row)], rows[size_t(row)]);
    });
}

void NoteIndexWriter::clearMarks()
{
    m_editedRows.clear();
    m_rearranged = false;
}

void NoteIndexWriter::rowsEdited(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The open note's bold row is not stored.
    if (roles.size() == 1 && roles.front() == Qt::FontRole)
        return;
    if (!m_rearranged) {
        const int last = bottomRight.isValid() ? bottomRight.row() : topLeft.row();
        // A change over many rows is checked as a new arrangement: one pass.
        if (last - topLeft.row() >= 64)
            m_rearranged = true;
        else
            for (int row = topLeft.row(); row <= last; ++row)
                if (std::find(m_editedRows.cbegin(), m_editedRows.cend(), row) == m_editedRows.cend())
                    m_editedRows.push_back(row);
    }
    armWrite();
}

void NoteIndexWriter::rowsRearranged()
{
    m_rearranged = true;
    m_editedRows.clear();
    armWrite();
}

void NoteIndexWriter::armWrite()
{
    if (m_stopped)
        return;
    if (m_held > 0)
        m_heldChange = true;
    else
        m_timer->start();
}

NoteIndexWriter::IndexRow NoteIndexWriter::indexRowOf(const NoteRow &row)
{
    IndexRow cells;
    for (size_t k = 0; k < kIndexColumns.size(); ++k)
        cells[k] = row.cell[size_t(kIndexColumns[k])];
    return cells;
}

bool NoteIndexWriter::sameIndexRow(const IndexRow &written, const NoteRow &row)
{
    for (size_t k = 0; k < kIndexColumns.size(); ++k)
        if (written[k] != row.cell[size_t(kIndexColumns[k])])
            return false;
    return true;
}

NoteIndexWriter::IndexCells NoteIndexWriter::indexCellsOf(const std::vector<NoteRow> &rows)
{
    IndexCells cells;
    cells.reserve(rows.size());
    for (const NoteRow &r : rows)
        cells.push_back(indexRowOf(r));
    return cells;
}

} // namespace mainwindow::list
