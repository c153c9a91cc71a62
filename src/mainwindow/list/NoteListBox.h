// The note list: one row per note, every field held as cell text in the
// columns of store::NoteRow, of which only the name (column 0) shows. A model
// over the rows and their note number map (store::NoteRows), drawn by a
// delegate, so ten thousand notes stay quick.
#pragma once

#include "store/NoteRow.h"
#include "store/NoteRows.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace mainwindow::list {

// The rows behind the list, with the open note's bold flag per row.
//
// Rows appended while rows are held are the model's (rows(), their cells and
// bold flags) before its views hear of them: QListView lays out every row
// again whenever a row is inserted, so telling it of thousands of rows one at
// a time costs time in the square of the rows. showHeldRows() tells the views
// of all of them at once.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const std::vector<store::NoteRow> &rows() const { return m_rows.rows(); }
    // The rows with their note number map; every change goes through the model.
    const store::NoteRows &noteRows() const { return m_rows; }
    bool isBold(int row) const { return row >= 0 && row < int(m_bold.size()) && m_bold[row]; }

    // While held, rows appended at the end wait for showHeldRows(); any
    // other change of the rows shows them first.
    void holdAppendedRows(bool hold) { m_holding = hold; }
    // The rows the views know of (the first ones), and those still held.
    int shownRowCount() const { return m_shown; }
    int heldRowCount() const { return int(m_rows.size()) - m_shown; }
    void showHeldRows();

    void insertNoteRow(int row, const store::NoteRow &r);
    void removeNoteRow(int row);
    void resetRows(std::vector<store::NoteRow> rows);
    void setCell(int row, int column, const QString &text);
    void setBold(int row, bool bold);
    void clearBold();
    // Puts old row order[i] at row i; persistent indexes follow their rows.
    void reorder(const std::vector<int> &order);
    // Moves one row to stand before row `to` (counted before the move).
    void moveNoteRow(int from, int to);

Q_SIGNALS:
    // Sent before any change of the rows' cells or of the rows themselves
    // (not of which row is bold), while the rows are still as they were.
    void rowsAboutToChange();

private:
    store::NoteRows m_rows;
    std::vector<char> m_bold;
    // How many rows are bold, and one that was made bold: when it is the only
    // one, clearing the bold rows needs no pass over all of them.
    int m_boldCount = 0;
    int m_boldHint = -1;
    int m_shown = 0;
    bool m_holding = false;
};

class NoteListBox : public QListView
{
    Q_OBJECT
public:
    explicit NoteListBox(QWidget *parent = nullptr);

    // ---- rows ----
    int ListCount() const;
    int LastIndex() const { return ListCount() - 1; }
    // Appends a row named `name`, its other cells empty.
    void AddRow(const QString &name);
    // The row just added under `name`, as store::findJustAddedRow finds it.
    int findJustAddedRow(const QString &name = store::kUntitledNote) const
    {
        return m_model->noteRows().findJustAddedRow(name);
    }
    // While the handle lives, rows appended one at a time (an import of
    // thousands of notes) are rows of the list at once, and are selected as
    // any row, but the view shows them in batches of a quarter of the list
    // and more: its layout costs in proportion to the rows each time. When
    // the last handle goes the view shows every row, the selected one
    // scrolled into view.
    std::shared_ptr<void> holdNewRows();
    void RemoveRow(int row);
    void DeleteAllRows();
    // Replaces every row at once (the quick way to fill the list).
    void setRows(std::vector<store::NoteRow> rows);
    const std::vector<store::NoteRow> &rows() const;
    // The first row holding a note number, by the map kept beside the rows:
    // exactly store::findNoteRow(rows(), number).
    std::optional<size_t> findNoteRow(store::NoteNumber number) const { return m_model->noteRows().findNoteRow(number); }
    // Out-of-range rows read as an empty row / empty cell; writes to them do nothing.
    store::NoteRow row(int row) const;
    void setRow(int row, const store::NoteRow &r);
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    // ---- selection: at most one row; -1 for none ----
    int ListIndex() const;
    // Selects the row (or nothing for -1 / out of range); emits change()
    // when the selection changes.
    void setListIndex(int row);

    // ---- the open note's row shows its name bold ----
    bool CellBold(int row) const;
    void setCellBold(int row, bool bold);
    void clearBold();

    // ---- sorting ----
    // Reorders the rows so that new row i is old row order[i] (a permutation).
    // The bold flag and the selection move with their rows; emits no change().
    void sortRows(const std::vector<int> &order);

    // ---- look ----
    // Text size (pixels, as the row height assumes); 0 is the platform's default size.
    int textSize() const { return m_textSize; }
    void setTextSize(int points);
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int pixels);
    // Column headings are kept but not shown (the list has no heading row).
    QString heading(int column) const;
    void setHeading(int column, const QString &text);

    // ---- in-place editing: opens an editor on the cell, the whole text selected ----
    void EditCell(int row, int column);
    bool isEditingCell() const;

    // ---- file drops ----
    void AcceptFileDrop(const QString &fileTypeName);
    // The dropped local files that some accepted file type takes, in drop order.
    QStringList acceptedFiles(const QList<QUrl> &urls) const;

    // Called before the text of every note row's cell is drawn, the painter
    // moved to the cell's top left and clipped to it, `cell` the cell's
    // rectangle from (0, 0) (the CellBackgroundPaint event). Its result is
    // the handled flag; the list then draws the highlight and the name.
    std::function<bool(QPainter &g, int row, int column, const QRect &cell)> cellBackgroundPaint;
    // Called once after each paint that drew at least one note row.
    std::function<void()> noteRowsPainted;

    NoteListModel *noteModel() const { return m_model; }
    // Called from a cellClick handler: the press leaves the selection where
    // it is (the click's note could not be opened).
    void keepSelectionOnThisPress() { m_keepSelection = true; }

Q_SIGNALS:
    // A mouse press on a row (before the list selects it).
    void cellClick(int row, int column, int x, int y);
    void doubleClick();
    // The selected row changed (by the user or by setListIndex).
    void change();
    // A drag reorder of `row` is starting.
    void dragRow(int row);
    // Files dropped on the list, already filtered by the accepted file types.
    void dropObject(const QStringList &paths, int action);
    void gotFocus();

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class NoteRowDelegate;
    // The held rows into the view, with the selection of a held row.
    void showHeldRows();
    void emitChangeIfMoved();
    void moveRowKeepingSelection(int from, int to);
    int dropRowAt(const QPoint &pos) const;

    NoteListModel *m_model = nullptr;
    int m_textSize = 0;
    int m_rowHeight = 17;
    QStringList m_headings;
    QStringList m_acceptedTypes;
    int m_lastListIndex = -1;
    // The selected row while it is held from the view (-1: none such).
    int m_heldSelection = -1;
    int m_holds = 0; // handles of holdNewRows() alive
    bool m_quietSelection = false;
    bool m_paintedRows = false;
    bool m_keepSelection = false;
    // Row drag state.
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropRow = -1;
};

} // namespace mainwindow::list
