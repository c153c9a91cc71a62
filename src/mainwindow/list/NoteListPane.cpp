/*
 * Connects the note list box, the editor, the category swatch and the menus into one pane. The
 * constructor builds the settings store, the index writer and the sorting, then hooks into the
 * list's and the swatch's signals and binds the sort and category menu items. load() fills the
 * list from the note index file and passes what was read to the index writer, while the paint hook
 * colours each row by its category and marks alarms still to come. Several methods find the open
 * note's row by its number and fall back to row 0 when no row holds it. A NoteNumberBatch lets
 * nested scopes share one store::NoteNumbers, which assignNewFileName() draws from instead of
 * working from the rows on each call.
 */
#include "mainwindow/list/NoteListPane.h"

#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/list/OpenNoteCategory.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/OpenNoteAccess.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/controls/WindowControls.h"
#include "interchange/OlderNotesConversion.h"
#include "platform/Dates.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/WindowCommands.h"
#include "store/Categories.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/NoteList.h"
#include "store/NoteSort.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"

#include <QPainter>
#include <QTextEdit>

using mainwindow::note::OpenNote;
using mainwindow::note::OpenNoteAccess;

using mainwindow::list::AlarmCheck;
using mainwindow::controls::RectangleControl;
namespace mainwindow::list {

using store::NoteRow;

// Members are built in declaration order, so m_prefs exists before m_indexWriter, whose getter
// lambda hands the writer that store by reference.
NoteListPane::NoteListPane(NoteListBox &list, QTextEdit &editor, RectangleControl &categorySwatch,
                           OpenNoteCategory &category, store::SavedSettings &settings, OpenNote &note, mainwindow::style::StyleBar &styleBar,
                           QObject *context, const platform::MenuItems &menu, platform::WindowCommands &commands)
    : m_list(list)
    , m_editor(editor)
    , m_swatch(categorySwatch)
    , m_category(category)
    , m_settings(settings)
    , m_note(note)
    , m_styleBar(styleBar)
    , m_prefs(std::make_unique<store::XMLPreferences>([this](const QString &text) {
        // m_indexWriter is read when a message arrives, not when the lambda is made, so the
        // writer's current quiet state decides whether a box appears.
        if (!m_indexWriter->quiet())
            platform::services().msgBox(text);
    }))
    , m_indexWriter(std::make_unique<NoteIndexWriter>(
          list, [this]() -> store::XMLPreferences & { return *m_prefs; }, context))
    , m_sorting(std::make_unique<NoteSorting>(list, settings, note, context))
    , m_menu(menu)
{
    // Both calls come last because their lambdas reach m_sorting, m_category and m_settings, which
    // must already be built.
    connectControls();
    bindMenuItems(commands);
}

void NoteListPane::bindMenuItems(platform::WindowCommands &commands)
{
    using store::SortKey;
    // The lambdas below capture the NoteSorting object itself rather than the pane, and call
    // straight into it.
    NoteSorting &sorting = *m_sorting;
    commands.bind(m_menu.fileSortNotesByName, [&sorting] { sorting.sortBy(SortKey::Name); });
    commands.bind(m_menu.fileSortNotesByCategory, [&sorting] { sorting.sortBy(SortKey::Category); });
    commands.bind(m_menu.fileSortNotesByDate, [&sorting] { sorting.sortBy(SortKey::Date); });
    // The keep-sorted mode's item is checked, the others not.
    const auto keptSortedBy = [this](SortKey key) -> platform::WindowCommands::Shows {
        // The predicate is checked each time the menu shows. If the stored mode yields
        // SortKey::Date, only the Date created item gets a tick.
        return {{}, [this, key] { return store::keepSortedKey(m_settings.pKeepNotesSorted) == key; }};
    };
    commands.bind(m_menu.keepNotesSortedByName, [&sorting] { sorting.keepSortedBy(SortKey::Name); },
                  keptSortedBy(SortKey::Name));
    commands.bind(m_menu.keepNotesSortedByCategory, [&sorting] { sorting.keepSortedBy(SortKey::Category); },
                  keptSortedBy(SortKey::Category));
    commands.bind(m_menu.keepNotesSortedByDateCreated, [&sorting] { sorting.keepSortedBy(SortKey::Date); },
                  keptSortedBy(SortKey::Date));
    // The handler receives the chosen menu item and passes its index() on as the category number.
    commands.bind(m_menu.noteCategory[0],
                  [this](platform::MenuItem &category) { setOpenNoteCategory(category.index()); });
}

NoteListPane::~NoteListPane()
{
    // The list is not owned by the pane, and both hooks capture this, so they are cleared to keep
    // the list from calling into a destroyed pane.
    m_list.cellBackgroundPaint = nullptr;
    m_list.noteRowsPainted = nullptr;
}

void NoteListPane::connectControls()
{
    // Every connection uses m_controlEvents as its context object, so Qt drops them when the pane
    // and this member are destroyed.
    QObject *context = &m_controlEvents;
    QObject::connect(&m_list, &NoteListBox::gotFocus, context, [this] { gotFocus(); });
    // A new selection is the sorting's to hear: it re-sorts when keep-sorted asks.
    QObject::connect(&m_list, &NoteListBox::change, context, [this] { m_sorting->selectionChanged(); });
    // The column is dropped because a row's background is the same in every column.
    m_list.cellBackgroundPaint = [this](QPainter &g, int row, int, const QRect &cell) {
        return cellBackgroundPaint(g, row, cell);
    };
    // The swatch follows the open note's row whenever the list draws notes.
    m_list.noteRowsPainted = [this] { m_category.show(); };
    // The dragged row number and the bool result are both ignored; only the side effect on the
    // keep-sorted mode matters.
    QObject::connect(&m_list, &NoteListBox::dragRow, context, [this](int) { rowDragged(); });
    QObject::connect(&m_swatch, &RectangleControl::mouseEnter, context, [this] { swatchEntered(); });
    QObject::connect(&m_swatch, &RectangleControl::mouseExit, context, [this] { swatchLeft(); });
}

void NoteListPane::open()
{
    m_list.AcceptFileDrop(QStringLiteral("TSLN/NOTEDATA"));
    m_list.AcceptFileDrop(QStringLiteral("Text/Any"));
}

bool NoteListPane::cellBackgroundPaint(QPainter &g, int row, const QRect &cell)
{
    const QDateTime now = platform::currentDateTime();
    // Rows at or past ListCount() get no background and are reported as not handled.
    if (row >= m_list.ListCount())
        return false;
    // A category outside 0 to 10 keeps the list's own background.
    if (const auto color = store::categoryColor(m_list.Cell(row, NoteRow::Category)))
        g.fillRect(cell, QColor::fromRgb(*color));
    const QString alarm = m_list.Cell(row, NoteRow::AlarmTime);
    if (!platform::textEquals(alarm, store::kNoTime)) {
        // SQL date-times compare as text: marked while the alarm's minute has not passed.
        const QDateTime when = AlarmCheck::getdatefromstring(alarm);
        // The mark is a strip 2 pixels wide at the cell's left edge, inset one pixel at top and
        // bottom; with the default row height of 17 it fills the rectangle (0, 1, 2, 15) in red.
        if (platform::sqlDateTime(when) >= platform::sqlDateTime(now))
            g.fillRect(QRect(0, 1, 2, m_list.defaultRowHeight() - 2), QColor(0xFF, 0x00, 0x00));
    }
    // The open note's swatch is refreshed once per painting of the list
    // (noteRowsPainted), not once per cell.
    return false;
}

bool NoteListPane::rowDragged()
{
    // With the mode cleared, resortByKeepSortedMode() finds no key, so later selection changes no
    // longer reorder the dragged rows.
    m_settings.pKeepNotesSorted.clear();
    return false;
}

void NoteListPane::gotFocus()
{
    // While a name is being edited in place, moving focus to the editor would pull it away from
    // that in-place editor.
    if (!m_list.isEditingCell())
        m_editor.setFocus();
}

// ---- the rows and the note index file ----

void NoteListPane::load(OlderNotesSource &older)
{
    // The list is emptied before loading, so nothing from an earlier list stays behind if loading
    // fails.
    m_list.DeleteAllRows();
    // older is reached only through this lambda, so its conversion runs only if loadNoteList calls
    // it.
    store::NoteListLoad load = store::loadNoteList(*m_prefs, [&older] { return older.convertOlderNotes(); });
    // The rows go in through one setRows call instead of thousands of single-row appends.
    m_list.setRows(std::move(load.rows));
    // What the note index file holds.
    m_indexWriter->loaded(!load.blankNoteAdded && !load.indexOutOfDate, std::move(load.index));
    // The messages come after the rows are in the list and in a fixed order; the conversion
    // message is built from m_list.rows(), so it describes the rows now shown.
    if (load.numbersRepaired)
        platform::services().msgBox(store::kNoteNumbersRepairedMessage);
    if (load.notesFoundAgain > 0)
        platform::services().msgBox(store::notesFoundAgainMessage(load.notesFoundAgain));
    if (load.convertedWithoutIndex)
        platform::services().msgBox(interchange::convertedWithoutIndexMessage(m_list.rows()));
    // The blank note is opened later by whoever opens the first note, and selecting the favourite
    // style now makes that note open in it.
    if (load.blankNoteAdded)
        m_styleBar.setSelectionToFavorite();
}

// ---- the open note's row ----

QString NoteListPane::openNoteName() const
{
    if (m_list.ListCount() == 0)
        return {};
    // Row 0's name when no row holds the open note.
    return m_list.Cell(int(m_list.findNoteRow(m_note.number()).value_or(0)), NoteRow::Name);
}

// ---- categories ----

void NoteListPane::setOpenNoteCategory(int index)
{
    // For an empty list or an index outside 0 to 10 no cell is written, but the tick, the swatch
    // and the re-sort below still run.
    if (m_list.ListCount() > 0 && index >= 0 && index <= 10) {
        // "None" stores "0"; the row is the open note's, row 0 when none holds it.
        const int row = int(m_list.findNoteRow(m_note.number()).value_or(0));
        m_list.setCell(row, NoteRow::Category, platform::Str(index));
    }
    // The tick and the swatch are refreshed first, then the rows are re-sorted, since a Category
    // keep-sorted order may move the changed row.
    m_category.show();
    m_sorting->resortByKeepSortedMode();
}

void NoteListPane::showCategoryNames()
{
    const std::array<QString, 10> names = m_settings.labelNameTexts();
    // Menu item k takes names[k - 1], so item 1 shows names[0]; item 0, the no-category item,
    // keeps its own text.
    for (int k = 1; k <= 10; ++k) {
        if (platform::MenuItem *item = m_category.menuItem(k))
            item->setText(names[size_t(k - 1)]);
    }
}

void NoteListPane::swatchEntered()
{
    m_swatch.window()->setCursor(Qt::PointingHandCursor);
    // The row is found again on every hover, so the tip follows whichever note is open now.
    const int row = int(m_list.findNoteRow(m_note.number()).value_or(0)); // row 0 when none holds it
    const std::array<QString, 10> names = m_settings.labelNameTexts();
    const auto category = store::categoryOf(m_list.Cell(row, NoteRow::Category));
    // A category that cannot be read, or one outside 1 to 10, gets the fixed tip; category 4 shows
    // names[3].
    if (category && *category >= 1 && *category <= 10)
        m_swatch.setToolTip(names[size_t(*category - 1)]);
    else
        m_swatch.setToolTip(QStringLiteral("No Category - Click To Set"));
}

void NoteListPane::swatchLeft()
{
    // The cursor set on the whole window when the pointer entered is removed here.
    m_swatch.window()->unsetCursor();
}

// ---- note numbers ----

QString NoteListPane::assignNewFileName()
{
    // Inside a batch the number comes from the shared NoteNumbers; otherwise it is worked out from
    // the current rows on each call.
    if (m_noteNumbers)
        return m_noteNumbers->take();
    return store::assignNewFileName(m_list.rows());
}

NoteListPane::NoteNumberBatch::NoteNumberBatch(NoteListPane &pane)
    : m_pane(pane)
    , m_own(!pane.m_noteNumbers)
{
    // Only the outermost batch creates the NoteNumbers, and a nested batch finds one already there
    // and leaves m_own false.
    if (m_own)
        pane.m_noteNumbers = std::make_unique<store::NoteNumbers>(pane.m_list.rows());
}

NoteListPane::NoteNumberBatch::~NoteNumberBatch()
{
    // Only the batch that created the NoteNumbers resets it, so a nested batch ending does not
    // take the outer one's numbers away.
    if (m_own)
        m_pane.m_noteNumbers.reset();
}
} // namespace mainwindow::list
