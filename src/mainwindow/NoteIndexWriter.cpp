/*
 * Writes the note index file when the note list's model changes. Every kind of model change
 * restarts a zero-interval single-shot timer, so a burst of changes in one pass of the event loop
 * ends in a single writeIfChanged. That compares six cells of each row (name, number, category,
 * caret, creation date, alarm) with those last written, and writes only when they differ or
 * nothing counts as written yet. loaded records what the file held at start, and stop ends all
 * further writes.
 */
#include "mainwindow/NoteIndexWriter.h"

#include "mainwindow/NoteListBox.h"
#include "store/NoteIndexFile.h"

#include <QScopedValueRollback>
#include <QTimer>

using store::NoteRow;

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
    connect(model, &QAbstractItemModel::dataChanged, this, &NoteIndexWriter::listChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &NoteIndexWriter::listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &NoteIndexWriter::listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &NoteIndexWriter::listChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &NoteIndexWriter::listChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &NoteIndexWriter::listChanged);
}

void NoteIndexWriter::loaded(const std::vector<NoteRow> &rows, bool written)
{
    m_written = indexCellsOf(rows);
    m_hasWritten = written;
}

bool NoteIndexWriter::write(bool legacyLayout)
{
    // The store tells of a failed write; while writes keep failing it is not
    // told again at every change.
    const QScopedValueRollback quiet(m_quiet, m_failing);
    const bool written = store::writeNoteIndexFile(m_prefs(), m_list.rows(), legacyLayout);
    m_failing = !written;
    // A write in the legacy layout does not count as written, so the next model change writes the
    // current layout even when the cells are unchanged.
    m_hasWritten = written && !legacyLayout;
    if (m_hasWritten)
        m_written = indexCellsOf(m_list.rows());
    return written;
}

void NoteIndexWriter::writeIfChanged()
{
    if (m_stopped)
        return;
    if (m_hasWritten && indexCellsOf(m_list.rows()) == m_written)
        return;
    write(false);
}

void NoteIndexWriter::stop()
{
    m_stopped = true;
    // Stopping the timer drops a write already queued; m_stopped keeps later model changes from
    // queueing another.
    m_timer->stop();
}

void NoteIndexWriter::listChanged()
{
    if (!m_stopped)
        m_timer->start();
}

NoteIndexWriter::IndexCells NoteIndexWriter::indexCellsOf(const std::vector<NoteRow> &rows)
{
    IndexCells cells;
    cells.reserve(rows.size());
    for (const NoteRow &r : rows)
        cells.push_back({r.cell[NoteRow::Name], r.cell[NoteRow::NoteNumber], r.cell[NoteRow::Category],
                         r.cell[NoteRow::Caret], r.cell[NoteRow::DateCreated], r.cell[NoteRow::AlarmTime]});
    return cells;
}
