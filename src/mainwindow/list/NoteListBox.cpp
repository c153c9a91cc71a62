/*
 * Shows the note list as a one-column Qt list view over NoteListModel, which keeps every note's
 * row, a per-row bold flag, and a count of how many rows the view has been told about. Rows
 * appended while holding stay in the model but out of the view until the hold ends or a batch
 * fills. The view then announces them in one insert, and a selection aimed at such a row waits in
 * m_heldSelection until then. NoteListBox wraps each model change in m_quietSelection and updates
 * m_lastListIndex afterwards, so `change` fires once per real move of the selected row. Presses,
 * drags, double clicks and file drops are handled here and reported through signals instead of
 * Qt's own editing and drag machinery.
 */
#include "mainwindow/list/NoteListBox.h"

#include "interchange/ImportFile.h"
#include "platform/FileTypes.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace mainwindow::list {

// ---- model ----

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    // The view only sees m_shown rows; held rows past it exist in m_rows (and count in ListCount)
    // but are invisible to Qt.
    return parent.isValid() ? 0 : m_shown;
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[size_t(index.row())].name();
    return {};
}

bool NoteListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only in-place editing writes through here; rows past the end, and roles other than EditRole,
    // are refused with false.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= int(m_rows.size()))
        return false;
    // A name typed in place keeps only what the note index (XML) can hold.
    setCell(index.row(), store::NoteRow::Name, interchange::xmlSafeNoteName(value.toString()));
    return true;
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void NoteListModel::showHeldRows()
{
    const int rows = int(m_rows.size());
    // Nothing is held when every row is already shown; announcing an empty or reversed range would
    // be invalid.
    if (m_shown >= rows)
        return;
    beginInsertRows(QModelIndex(), m_shown, rows - 1);
    m_shown = rows;
    endInsertRows();
}

void NoteListModel::insertNoteRow(int row, const store::NoteRow &r)
{
    // Out-of-range positions are clamped, so -1 inserts at the top and any large value appends.
    row = std::clamp(row, 0, int(m_rows.size()));
    // While holding, only appends stay hidden: no begin/endInsertRows, and m_shown keeps its
    // value, so the view never hears of the row until showHeldRows.
    if (m_holding && row == int(m_rows.size())) {
        Q_EMIT rowsAboutToChange();
        m_rows.insert(size_t(row), r);
        m_bold.push_back(0);
        return;
    }
    // An insert anywhere else first shows the held tail, so the view's row numbers match m_rows
    // before the new row is announced.
    showHeldRows();
    Q_EMIT rowsAboutToChange();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(size_t(row), r);
    m_bold.insert(m_bold.begin() + row, 0);
    m_shown = int(m_rows.size());
    endInsertRows();
}

void NoteListModel::removeNoteRow(int row)
{
    // Out-of-range rows are ignored; held rows are shown first so the removed row is one the view
    // knows.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    showHeldRows();
    Q_EMIT rowsAboutToChange();
    beginRemoveRows(QModelIndex(), row, row);
    // m_boldCount must track the flags exactly, or clearBold's early stop would leave a row bold.
    if (m_bold[row])
        --m_boldCount;
    m_rows.erase(size_t(row));
    m_bold.erase(m_bold.begin() + row);
    m_shown = int(m_rows.size());
    endRemoveRows();
}

// Every row, held ones included, becomes shown, and all bold flags are cleared.
void NoteListModel::resetRows(std::vector<store::NoteRow> rows)
{
    Q_EMIT rowsAboutToChange();
    beginResetModel();
    m_rows.assign(std::move(rows));
    m_bold.assign(m_rows.size(), 0);
    m_boldCount = 0;
    m_shown = int(m_rows.size());
    endResetModel();
}

void NoteListModel::setCell(int row, int column, const QString &text)
{
    // Rows and columns outside the row's cells are ignored without emitting anything.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_rows[size_t(row)].cell.size()))
        return;
    Q_EMIT rowsAboutToChange();
    m_rows.setCell(size_t(row), column, text);
    // Hidden cells change what the row looks like too (category, alarm).
    // A held row is drawn, and its cells looked at, when it is shown.
    if (row < m_shown) {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    }
}

void NoteListModel::setBold(int row, bool bold)
{
    // Setting a row to the state it already has returns early; otherwise m_boldCount would drift
    // from the flags.
    if (row < 0 || row >= int(m_bold.size()) || bool(m_bold[row]) == bold)
        return;
    m_bold[row] = bold ? 1 : 0;
    m_boldCount += bold ? 1 : -1;
    // m_boldHint remembers the latest bolded row for clearBold's fast path; it is not moved by
    // reorder, move or removal, which is why clearBold checks that the hinted row is still bold.
    if (bold)
        m_boldHint = row;
    if (row < m_shown) {
        const QModelIndex i = index(row);
        // Only FontRole changes, so the delegate repaints the row in or out of bold without
        // touching its text.
        Q_EMIT dataChanged(i, i, {Qt::FontRole});
    }
}

void NoteListModel::clearBold()
{
    // Usually one row is bold: repaint just those. A change over the whole
    // range would make the view lay out every row again. The one bold row is
    // found without a pass over every row when it is the row last made bold.
    if (m_boldCount == 1 && m_boldHint >= 0 && m_boldHint < int(m_bold.size()) && m_bold[m_boldHint]) {
        setBold(m_boldHint, false);
        return;
    }
    // The loop stops as soon as m_boldCount reaches zero, so it can end before the last row.
    for (int row = 0; m_boldCount > 0 && row < int(m_bold.size()); ++row)
        setBold(row, false);
}

// `order[i]` is the old row that becomes row i. With order {2,0,1}, new row 0 is old row 2, and
// newPos becomes {1,2,0}.
void NoteListModel::reorder(const std::vector<int> &order)
{
    showHeldRows();
    const int n = int(m_rows.size());
    // A wrong size or a repeated or out-of-range entry leaves the rows as they were.
    if (int(order.size()) != n)
        return;
    std::vector<int> newPos(n, -1);
    for (int i = 0; i < n; ++i) {
        const int old = order[i];
        if (old < 0 || old >= n || newPos[old] != -1)
            return; // not a permutation
        newPos[old] = i;
    }
    Q_EMIT rowsAboutToChange();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_rows.reorder(order);
    std::vector<char> bold(n);
    for (int i = 0; i < n; ++i)
        bold[i] = m_bold[order[i]];
    m_bold = std::move(bold);
    // Every persistent index (the selection, a pressed or clicked row) is moved to its note's new
    // row, so they follow notes, not positions.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newPos[i.row()]);
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// `to` is the gap before which the row is inserted, counted before the move, as beginMoveRows
// expects.
void NoteListModel::moveNoteRow(int from, int to)
{
    showHeldRows();
    const int n = int(m_rows.size());
    // to == from or from + 1 would leave the row where it is, and Qt refuses such a move, so it
    // returns first.
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1)
        return;
    Q_EMIT rowsAboutToChange();
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
    m_rows.move(size_t(from), size_t(to));
    // Moving down, the flag at `from` ends at to - 1: from 1 to gap 4, a bold row 1 becomes bold
    // row 3.
    if (to > from)
        std::rotate(m_bold.begin() + from, m_bold.begin() + from + 1, m_bold.begin() + to);
    else
        std::rotate(m_bold.begin() + to, m_bold.begin() + from, m_bold.begin() + from + 1);
    endMoveRows();
}

// ---- drawing: the window paints the row background, we draw the name ----

class NoteRowDelegate : public QStyledItemDelegate
{
public:
    explicit NoteRowDelegate(NoteListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), m_list->defaultRowHeight());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const int row = index.row();
        // Tells paintEvent that at least one row was drawn during this paint pass.
        m_list->m_paintedRows = true;
        if (m_list->cellBackgroundPaint) {
            painter->save();
            painter->translate(r.topLeft());
            painter->setClipRect(QRect(0, 0, r.width(), r.height()));
            // The callback draws in cell-local coordinates, clipped to the cell, with column 0.
            m_list->cellBackgroundPaint(*painter, row, 0, QRect(0, 0, r.width(), r.height()));
            painter->restore();
        }
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            // The highlight lies over the category colour, letting it show a little.
            QColor h = option.palette.color(QPalette::Active, QPalette::Highlight);
            // A partly transparent highlight (alpha 190 of 255) leaves the callback's background
            // faintly visible under a selected row.
            h.setAlpha(190);
            painter->fillRect(r, h);
        }
        // Thin grid line between rows.
        painter->setPen(QColor(0xD8, 0xD8, 0xD8));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

        QFont f = option.font;
        f.setBold(m_list->noteModel()->isBold(row));
        painter->setFont(f);
        painter->setPen(selected ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                                 : QColor(Qt::black));
        // The name is inset 5 pixels on the left and 3 on the right, and elided with "…" when it
        // is wider than that.
        const QRect textRect = r.adjusted(5, 0, -3, 0);
        const QString name = QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setSelection(0, int(line->text().length()));
    }

private:
    NoteListBox *m_list;
};

// ---- the list ----

NoteListBox::NoteListBox(QWidget *parent)
    : QListView(parent)
    , m_model(new NoteListModel(this))
{
    setModel(m_model);
    // Every row is sized by the delegate's fixed height, which is what setUniformItemSizes relies
    // on.
    setItemDelegate(new NoteRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts only through EditCell; row dragging is done by the mouse handlers below, not
    // by Qt's drag and drop.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    // Ten empty headings; heading and setHeading ignore columns outside them.
    m_headings = QStringList(10, QString());
    // Selection changes made by the user reach emitChangeIfMoved; programmatic ones inside
    // m_quietSelection do not report.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &NoteListBox::emitChangeIfMoved);
}

int NoteListBox::ListCount() const
{
    // Counts all rows, including held ones the view does not show yet.
    return int(m_model->rows().size());
}

void NoteListBox::AddRow(const QString &name)
{
    store::NoteRow r;
    r.name() = name;
    // The insert can shift the selected row; that shift is not a move of the user's selection, so
    // it stays silent and m_lastListIndex just takes the new value.
    m_quietSelection = true;
    m_model->insertNoteRow(ListCount(), r);
    m_quietSelection = false;
    m_lastListIndex = ListIndex();
    // Batches that grow with the list keep the layouts' cost in proportion
    // to the rows; the first ones show a short list growing.
    constexpr int kFewestRowsShownAtOnce = 64;
    // The batch grows with the list: with 100 rows shown, 64 held rows are released at once; with
    // 1,000 shown, 250.
    if (m_model->heldRowCount() >= std::max(kFewestRowsShownAtOnce, m_model->shownRowCount() / 4))
        showHeldRows();
}

std::shared_ptr<void> NoteListBox::holdNewRows()
{
    if (m_holds++ == 0)
        m_model->holdAppendedRows(true);
    // The returned token owns no object; its deleter runs when the last copy goes. Nested holds
    // count up, and only the last release stops holding and shows the rows. QPointer skips all
    // this if the list is already gone.
    return std::shared_ptr<void>(nullptr, [list = QPointer<NoteListBox>(this)](void *) {
        if (!list || --list->m_holds > 0)
            return;
        list->m_model->holdAppendedRows(false);
        list->showHeldRows();
    });
}

void NoteListBox::showHeldRows()
{
    if (m_model->heldRowCount() == 0)
        return;
    m_quietSelection = true;
    m_model->showHeldRows();
    // A selection set while its row was held is applied now that the row is in the view, and then
    // forgotten.
    if (m_heldSelection >= 0) {
        const QModelIndex i = m_model->index(std::exchange(m_heldSelection, -1));
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    }
    m_quietSelection = false;
    m_lastListIndex = ListIndex();
}

void NoteListBox::RemoveRow(int row)
{
    showHeldRows();
    // Held rows are shown first, so the row number compared here means the same in view and model.
    const bool wasSelected = row >= 0 && row == ListIndex();
    m_quietSelection = true;
    m_model->removeNoteRow(row);
    if (wasSelected)
        selectionModel()->clear();
    m_quietSelection = false;
    m_lastListIndex = ListIndex();
    // Removing the selected row leaves no selection, reported once as a change.
    if (wasSelected)
        Q_EMIT change();
}

void NoteListBox::DeleteAllRows()
{
    setRows({});
}

void NoteListBox::setRows(std::vector<store::NoteRow> rows)
{
    showHeldRows();
    // A reset drops the selection, so change is emitted only if there was one to lose.
    const bool hadSelection = ListIndex() >= 0;
    m_quietSelection = true;
    m_model->resetRows(std::move(rows));
    m_quietSelection = false;
    m_lastListIndex = ListIndex();
    if (hadSelection)
        Q_EMIT change();
}

const std::vector<store::NoteRow> &NoteListBox::rows() const
{
    return m_model->rows();
}

store::NoteRow NoteListBox::row(int row) const
{
    // Out-of-range rows give an empty NoteRow rather than failing.
    if (row < 0 || row >= ListCount())
        return {};
    return m_model->rows()[row];
}

void NoteListBox::setRow(int row, const store::NoteRow &r)
{
    if (row < 0 || row >= ListCount())
        return;
    // Only cells that differ are written, each emitting its own dataChanged.
    for (int c = 0; c < int(r.cell.size()); ++c)
        if (m_model->rows()[row].cell[c] != r.cell[c])
            m_model->setCell(row, c, r.cell[c]);
}

QString NoteListBox::Cell(int row, int column) const
{
    // Columns are bounded by the number of cells a default NoteRow has.
    if (row < 0 || row >= ListCount() || column < 0 || column >= int(store::NoteRow().cell.size()))
        return {};
    return m_model->rows()[row].cell[column];
}

void NoteListBox::setCell(int row, int column, const QString &text)
{
    m_model->setCell(row, column, text);
}

int NoteListBox::ListIndex() const
{
    // A held selection counts as the selected row even though the view shows none.
    if (m_heldSelection >= 0)
        return m_heldSelection;
    const QModelIndexList sel = selectionModel()->selectedRows();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void NoteListBox::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Every row has the same height whatever its text, so a changed cell only
    // needs repainting. QListView would lay out all rows again, which makes
    // each note switch cost time in proportion to the number of notes.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void NoteListBox::setListIndex(int row)
{
    // Rows the view does not show yet are remembered instead of selected.
    if (row >= m_model->shownRowCount() && row < ListCount()) {
        // A row the view does not show yet: the view selects it when it
        // shows it; until then it shows no row selected.
        m_heldSelection = row;
        m_quietSelection = true;
        selectionModel()->clearSelection();
        m_quietSelection = false;
        emitChangeIfMoved();
        return;
    }
    m_heldSelection = -1;
    // Any row outside the list, -1 included, clears the selection.
    if (row >= 0 && row < ListCount()) {
        const QModelIndex i = m_model->index(row);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    } else {
        selectionModel()->clear();
    }
    emitChangeIfMoved();
}

void NoteListBox::emitChangeIfMoved()
{
    // Changes made inside m_quietSelection are reported, if at all, by their caller.
    if (m_quietSelection)
        return;
    // A row selected in the view replaces a held row's selection.
    if (selectionModel()->hasSelection())
        m_heldSelection = -1;
    const int now = ListIndex();
    // Only a different row index is a change; reselecting the same row emits nothing.
    if (now == m_lastListIndex)
        return;
    m_lastListIndex = now;
    Q_EMIT change();
}

bool NoteListBox::CellBold(int row) const
{
    return m_model->isBold(row);
}

void NoteListBox::setCellBold(int row, bool bold)
{
    m_model->setBold(row, bold);
}

void NoteListBox::clearBold()
{
    m_model->clearBold();
}

void NoteListBox::sortRows(const std::vector<int> &order)
{
    showHeldRows();
    m_quietSelection = true;
    m_model->reorder(order);
    // m_lastListIndex takes the sorted row without emitting change: a sort moves the selected
    // note, not the selection.
    m_quietSelection = false;
    m_lastListIndex = ListIndex();
    viewport()->update();
}

void NoteListBox::setTextSize(int points)
{
    // Sizes are the desktop's points of 1/72 inch on a 72-dpi screen, that
    // is pixels, as the row height (text size + 5) assumes.
    m_textSize = points;
    QFont f = font();
    // Zero or less means the application's default point size instead of a pixel size.
    if (points > 0)
        f.setPixelSize(points);
    else
        f.setPointSize(QApplication::font().pointSize());
    setFont(f);
}

void NoteListBox::setDefaultRowHeight(int pixels)
{
    // Heights below 1 pixel are raised to 1; the immediate layout makes the delegate's sizeHint be
    // read again.
    m_rowHeight = std::max(1, pixels);
    // The uniform row size is cached; a fresh layout measures it again.
    scheduleDelayedItemsLayout();
    doItemsLayout();
}

QString NoteListBox::heading(int column) const
{
    return column >= 0 && column < m_headings.size() ? m_headings[column] : QString();
}

void NoteListBox::setHeading(int column, const QString &text)
{
    if (column >= 0 && column < m_headings.size())
        m_headings[column] = text;
}

void NoteListBox::EditCell(int row, int column)
{
    // Only the Name column can be edited; held rows are shown first so the row has a view index to
    // edit.
    if (column != store::NoteRow::Name || row < 0 || row >= ListCount())
        return;
    showHeldRows();
    const QModelIndex i = m_model->index(row);
    scrollTo(i);
    edit(i);
}

bool NoteListBox::isEditingCell() const
{
    return state() == QAbstractItemView::EditingState;
}

void NoteListBox::AcceptFileDrop(const QString &fileTypeName)
{
    // A type is added once, compared without regard to case.
    if (!m_acceptedTypes.contains(fileTypeName, Qt::CaseInsensitive))
        m_acceptedTypes << fileTypeName;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

QStringList NoteListBox::acceptedFiles(const QList<QUrl> &urls) const
{
    QStringList files;
    // A drop whose first URL is not a local file is refused as a whole; otherwise non-local URLs
    // and files matching no accepted type are skipped.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return files;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        for (const QString &type : m_acceptedTypes)
            if (platform::FileTypes::fileMatches(type, path)) {
                files << path;
                break;
            }
    }
    return files;
}

void NoteListBox::moveRowKeepingSelection(int from, int to)
{
    showHeldRows();
    // The persistent index follows the note through the move, so it can be reselected at its new
    // row.
    const QPersistentModelIndex moved(m_model->index(from));
    m_quietSelection = true;
    // The target is clamped to the gaps 0 to ListCount; emitChangeIfMoved then reports once for
    // the whole move.
    m_model->moveNoteRow(from, std::clamp(to, 0, ListCount()));
    if (moved.isValid())
        selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_quietSelection = false;
    emitChangeIfMoved();
}

// ---- mouse: a press opens (cellClick), a drag past the threshold reorders ----

void NoteListBox::mousePressEvent(QMouseEvent *event)
{
    // A press clears any earlier press and drag state; QListView's own press handling is never
    // called, so Qt does not select on its own.
    m_pressed = QPersistentModelIndex();
    m_dragging = false;
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex hit = indexAt(pos);
    if (!hit.isValid()) {
        event->accept();
        return;
    }
    // Whatever the click's handler does to the order, the list's own part of
    // the click (selection, a drag) stays with the note that was clicked.
    const QPersistentModelIndex clicked(hit);
    const QRect cell = visualRect(hit);
    m_keepSelection = false;
    // Coordinates are relative to the clicked cell's top-left corner.
    Q_EMIT cellClick(hit.row(), 0, pos.x() - cell.left(), pos.y() - cell.top());
    // The handler set m_keepSelection while it ran, for example when the open note could not be
    // saved; then the press neither selects a row nor can start a drag.
    if (m_keepSelection) {
        event->accept();
        return;
    }
    if (clicked.isValid() && ListIndex() != clicked.row())
        setListIndex(clicked.row());
    m_pressed = clicked;
    m_pressPos = pos;
    event->accept();
}

void NoteListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed.isValid()) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!m_dragging) {
        // Movement shorter than the platform's drag distance (Manhattan length) stays a click.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // dragRow is emitted once, when the drag starts.
        Q_EMIT dragRow(m_pressed.row());
    }
    // Scroll when the pointer reaches the top or bottom edge.
    if (pos.y() < 8)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_rowHeight);
    else if (pos.y() > viewport()->height() - 8)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_rowHeight);
    // The gap under the pointer, redrawn as the drop line by paintEvent.
    m_dropRow = dropRowAt(pos);
    viewport()->update();
    event->accept();
}

void NoteListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A drop moves the row only when a drop line was showing: pressing row 2 and dropping at gap 5
    // moves it to row 4.
    const bool markShown = m_dragging && m_dropRow >= 0; // the drop line is drawn
    if (markShown && m_pressed.isValid())
        moveRowKeepingSelection(m_pressed.row(), m_dropRow);
    m_dragging = false;
    m_dropRow = -1;
    m_pressed = QPersistentModelIndex();
    if (markShown) // a plain click leaves nothing to rub out: the rows it changed repaint themselves
        viewport()->update();
    event->accept();
}

void NoteListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double click on a row is reported; Qt's default double-click handling, including
    // editing, is skipped.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Q_EMIT doubleClick();
    event->accept();
}

int NoteListBox::dropRowAt(const QPoint &pos) const
{
    const QModelIndex i = indexAt(pos);
    // Above the rows the gap is 0; anywhere else off the rows it is the end of the list.
    if (!i.isValid())
        return pos.y() < 0 ? 0 : ListCount();
    const QRect r = visualRect(i);
    // The upper half of a row puts the gap before it, the lower half after it: the lower half of
    // row 3 gives 4.
    return i.row() + (pos.y() > r.center().y() ? 1 : 0);
}

void NoteListBox::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    Q_EMIT gotFocus();
}

// ---- file drops ----

void NoteListBox::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only when it carries at least one file acceptedFiles would take.
    if (event->mimeData()->hasUrls() && !acceptedFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls() && !acceptedFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteListBox::dropEvent(QDropEvent *event)
{
    const QStringList files = event->mimeData()->hasUrls() ? acceptedFiles(event->mimeData()->urls()) : QStringList();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only accepted files are passed on, with the drop action as an int.
    Q_EMIT dropObject(files, int(event->dropAction()));
}

void NoteListBox::paintEvent(QPaintEvent *event)
{
    // Reset before the view paints, so the delegate's flag says whether this pass drew any row.
    m_paintedRows = false;
    QListView::paintEvent(event);
    if (m_dragging && m_dropRow >= 0 && ListCount() > 0) {
        int y;
        if (m_dropRow < ListCount())
            y = visualRect(m_model->index(m_dropRow)).top();
        else
            y = visualRect(m_model->index(ListCount() - 1)).bottom() + 1;
        QPainter p(viewport());
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(0, y, viewport()->width(), y);
    }
    // noteRowsPainted runs only after a paint that drew rows, not after one that only erased the
    // drop line.
    if (m_paintedRows && noteRowsPainted)
        noteRowsPainted();
}

} // namespace mainwindow::list
