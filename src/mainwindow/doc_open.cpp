// Start-up and closing of the main window: the built-in defaults, the fonts,
// the settings, the note list and the note open last; and on close the open
// note, the note index and the settings saved before the run ends.
#include "mainwindow/doc.h"

#include "mainwindow/FontName.h"
#include "mainwindow/NoteListBox.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "store/EditorText.h"
#include "store/NoteIndexFile.h"
#include "store/StaleTemporaries.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// The build number: a lower number stored by an older build shows the
// reminder window once more.
constexpr int kThisBuild = store::kBuildNumber;

// How long typing pauses before the open note's text is saved.
constexpr int kTypingPauseMs = 500;

void fillIfEmpty(QString &value, const QString &fallback)
{
    if (value.isEmpty())
        value = fallback;
}

} // namespace

void doc::Event_Open()
{
    store::removeStaleTemporaryFiles();

    // Built-in defaults, before the settings are read.
    defaultsize = 0;
    thelasttextfieldcolor = store::rgb(240, 245, 255);
    showconfirmdialog = true;
    printcolor = QStringLiteral("printincolor");

    // The Font menu and the font box.
    listFonts();

    // The settings file, or else older versions' settings.
    if (store::settingsFileExists())
        mReadPreferences();
    else
        ImportFrom481StylePrefs();

    // Whatever is still empty gets its default.
    fillIfEmpty(defaultunderline, QStringLiteral("false"));
    fillIfEmpty(defaultbold, QStringLiteral("false"));
    fillIfEmpty(defaultitalic, QStringLiteral("false"));
    if (defaultsize == 0)
        defaultsize = 12;
    fillIfEmpty(defaultfont, QStringLiteral("SmallSystem"));
    QString *labels[] = {&LabelName1, &LabelName2, &LabelName3, &LabelName4, &LabelName5,
                         &LabelName6, &LabelName7, &LabelName8, &LabelName9, &LabelName10};
    for (size_t k = 0; k < 10; ++k)
        fillIfEmpty(*labels[k], store::defaultLabelNames()[k]);
    for (size_t i = 0; i < 6; ++i)
        fillIfEmpty(customcolorname[i], QStringLiteral("Favorite Color ") + platform::Str(int(i) + 1));

    // The category menu's texts.
    updatenotecategories();

    // List width (the search box follows only a widened list), list text
    // size, editor and search box background.
    if (ListBox1->width() < 150) {
        ListBox1->resize(150, ListBox1->height());
        eFindField->resize(ListBox1->width(), eFindField->height());
    }
    if (ListBox1->textSize() == 0)
        ListBox1->setTextSize(11);
    applyTextFieldColor(thelasttextfieldcolor);

    // A menu-enabling pass comes with the menu enabling of the window.

    // The editor's own font is the default font, so every new note starts in it.
    Field1->setFont(QFont(defaultFontFamily(), defaultsize));

    // The open note's text is saved when typing pauses; every change of the
    // list writes the note index on the next turn of the event loop.
    m_typingPause = new platform::Timer(this, kTypingPauseMs, platform::Timer::Off);
    m_typingPause->setObjectName(QStringLiteral("typingPauseTimer"));
    m_typingPause->action = [this] { saveAfterTypingPause(); };
    m_indexWriteTimer = new QTimer(this);
    m_indexWriteTimer->setSingleShot(true);
    m_indexWriteTimer->setInterval(0);
    connect(m_indexWriteTimer, &QTimer::timeout, this, &doc::saveNoteIndexIfChanged);
    const QAbstractItemModel *model = ListBox1->noteModel();
    connect(model, &QAbstractItemModel::dataChanged, this, &doc::noteListChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &doc::noteListChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &doc::noteListChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &doc::noteListChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &doc::noteListChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &doc::noteListChanged);

    // Row height, the note list, the note open last, the heading.
    ListBox1->setDefaultRowHeight(ListBox1->textSize() + 5);
    loadlistbox();
    LoadNote(mGetListboxRow(pUniqueNoteNumberForOpenNote), false);
    ListBox1->setHeading(0, QStringLiteral("Note Title"));

    // From here on a change to the editor's text not made by the program
    // itself counts as the user's edit of the open note, saved when the
    // typing pauses.
    connect(Field1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (loadingnote || m_writingEditor)
            return;
        m_bodyGuard.noteEdited();
        m_quitRefused = false;
        m_typingPause->setMode(platform::Timer::Single);
    });

    // Alarms, favourite colour names, the update check, the reminder.
    checkforalarms();
    checkfavoritecolors();
    if (autoversioncheck)
        startAutomaticUpdateCheck();
    if (pVersionLastUsed < kThisBuild) {
        pDoNotShowReminder = false;
        showReminderWindow();
    } else if (!pDoNotShowReminder) {
        showReminderWindow();
    }
}

bool doc::Event_Close()
{
    return finishRun(false);
}

bool doc::finishRun(bool force)
{
    m_typingPause->setMode(platform::Timer::Off);
    // The second Quit in a row after a failed save quits without asking again.
    const bool quitAnyway = force || m_quitRefused;
    if (!saveOpenNote(quitAnyway ? SaveMoment::Ending : SaveMoment::Quitting) && !quitAnyway) {
        m_quitRefused = true;
        return false;
    }
    m_closed = true;
    m_indexWriteTimer->stop();
    mWriteNoteDataFile(false);
    writetoprefsfile();
    QCoreApplication::exit(0);
    return true;
}

QStringList plainFontFamilies(const QStringList &families)
{
    // Several foundries of one family are listed as "Family [Foundry]"; users
    // know the family by its name alone, and Qt finds it by that name.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QStringList out;
    QSet<QString> seen;
    for (QString family : families) {
        family.remove(foundry);
        if (!family.isEmpty() && !seen.contains(family)) {
            seen.insert(family);
            out.append(family);
        }
    }
    return out;
}

void doc::listFonts()
{
    // The name under which the editor reports a run set in a font is the
    // family name itself (Qt keeps the family a format was given), so each
    // font's canonical name is its family.
    const QStringList families = plainFontFamilies(QFontDatabase::families());
    m_fontTags = store::FontTags();
    const QSignalBlocker blocker(cFontBox);
    cFontBox->clear();
    for (int i = 0; i < families.size(); ++i) {
        const QString &family = families.at(i);
        // Item 0 comes with the menu bar; a window opened again in the same
        // run finds the further items already there.
        platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("FontName"), i);
        if (!item && i > 0)
            item = new FontName();
        if (item) {
            item->setText(family);
            item->setTag(family);
        }
        cFontBox->addItem(family, family);
        m_fontTags.add(family, family);
    }
    cFontBox->setCurrentIndex(families.isEmpty() ? -1 : 0);
}

// ---- the note index ----

void doc::loadlistbox()
{
    ListBox1->DeleteAllRows();
    store::NoteListLoad load = store::loadNoteList(prefs(), [this] { return convertOlderNotes(); });
    m_writtenIndex = indexCellsOf(load.rows); // what the note index file holds
    m_indexWritten = !load.blankNoteAdded;
    ListBox1->setRows(std::move(load.rows));
    if (load.numbersRepaired)
        platform::services().msgBox(store::kNoteNumbersRepairedMessage);
    if (load.blankNoteAdded) {
        setselectiontofavorite();
        LoadNote(0, false);
    }
}

void doc::mReadNoteDataFile()
{
    std::vector<store::NoteRow> rows = ListBox1->rows();
    for (store::NoteRow &row : store::readNoteIndexFile(prefs()))
        rows.push_back(std::move(row));
    ListBox1->setRows(std::move(rows));
}

void doc::mWriteNoteDataFile(bool legacyLayout)
{
    // The store tells of a failed write; while writes keep failing it is not
    // told again at every change.
    const QScopedValueRollback quiet(m_muteStoreMessages, m_indexWriteFailing);
    const bool written = store::writeNoteIndexFile(prefs(), ListBox1->rows(), legacyLayout);
    m_indexWriteFailing = !written;
    m_indexWritten = written && !legacyLayout;
    if (m_indexWritten)
        m_writtenIndex = indexCellsOf(ListBox1->rows());
}

doc::IndexCells doc::indexCellsOf(const std::vector<store::NoteRow> &rows)
{
    IndexCells cells;
    cells.reserve(rows.size());
    using store::NoteRow;
    for (const NoteRow &r : rows)
        cells.push_back({r.cell[NoteRow::Name], r.cell[NoteRow::NoteNumber], r.cell[NoteRow::Category],
                         r.cell[NoteRow::Caret], r.cell[NoteRow::DateCreated], r.cell[NoteRow::AlarmTime]});
    return cells;
}

void doc::noteListChanged()
{
    if (m_indexWriteTimer && !m_closed)
        m_indexWriteTimer->start();
}

void doc::saveNoteIndexIfChanged()
{
    if (m_closed)
        return;
    if (m_indexWritten && indexCellsOf(ListBox1->rows()) == m_writtenIndex)
        return;
    mWriteNoteDataFile(false);
}

// ---- the settings file ----

store::SavedSettings doc::currentSettings() const
{
    store::SavedSettings s;
    const QRect bounds = geometry();
    s.windowLeft = bounds.left();
    s.windowTop = bounds.top();
    s.windowWidth = bounds.width();
    s.windowHeight = bounds.height();
    s.listBoxWidth = ListBox1->width();
    s.listBoxTextSize = ListBox1->textSize();
    s.pVersionLastUsed = pVersionLastUsed;
    s.pDoNotShowReminder = pDoNotShowReminder;
    s.autoversioncheck = autoversioncheck;
    s.showconfirmdialog = showconfirmdialog;
    s.pPlayAlarmSound = pPlayAlarmSound;
    s.findinallnotes = findinallnotes;
    s.pUseAbbreviatedNoteAsName = pUseAbbreviatedNoteAsName;
    s.pKeepNotesSorted = pKeepNotesSorted;
    s.pUniqueNoteNumberForOpenNote = pUniqueNoteNumberForOpenNote;
    s.thelasttextcolor = thelasttextcolor;
    s.thelasttextfieldcolor = thelasttextfieldcolor;
    s.printcolor = printcolor;
    s.PageS = PageS;
    s.defaultunderline = defaultunderline;
    s.defaultitalic = defaultitalic;
    s.defaultbold = defaultbold;
    s.defaultfont = defaultfont;
    s.defaultsize = defaultsize;
    s.thelastdefaultcolor = thelastdefaultcolor;
    s.LabelName = {LabelName1, LabelName2, LabelName3, LabelName4, LabelName5,
                   LabelName6, LabelName7, LabelName8, LabelName9, LabelName10};
    s.customcolorname = customcolorname;
    s.customcolor = customcolor;
    return s;
}

void doc::applySettings(const store::SavedSettings &s)
{
    // Bounds off the screen are restored as stored; only what the window
    // system cannot map (its coordinates are 16-bit) or what would overflow
    // in the layout's arithmetic is held to the nearest value that fits.
    const QRect bounds = storedWindowBounds(s.windowLeft, s.windowTop, s.windowWidth, s.windowHeight);
    setGeometry(bounds);
    ListBox1->resize(std::clamp(s.listBoxWidth, 0, kLargestWindowCoordinate), ListBox1->height());
    eFindField->resize(ListBox1->width(), eFindField->height());
    // A text size no font can be drawn in is held to the largest one (the
    // row height adds 5 pixels to it); below 0 means the platform's size.
    ListBox1->setTextSize(std::clamp(s.listBoxTextSize, 0, kLargestListTextSize));
    autoversioncheck = s.autoversioncheck;
    showconfirmdialog = s.showconfirmdialog;
    pPlayAlarmSound = s.pPlayAlarmSound;
    findinallnotes = s.findinallnotes;
    pUseAbbreviatedNoteAsName = s.pUseAbbreviatedNoteAsName;
    pVersionLastUsed = s.pVersionLastUsed;
    pDoNotShowReminder = s.pDoNotShowReminder;
    pKeepNotesSorted = s.pKeepNotesSorted;
    pUniqueNoteNumberForOpenNote = s.pUniqueNoteNumberForOpenNote;
    thelasttextcolor = s.thelasttextcolor;
    thelasttextfieldcolor = s.thelasttextfieldcolor;
    printcolor = s.printcolor;
    PageS = s.PageS;
    defaultunderline = s.defaultunderline;
    defaultitalic = s.defaultitalic;
    defaultbold = s.defaultbold;
    defaultfont = s.defaultfont;
    defaultsize = s.defaultsize;
    thelastdefaultcolor = s.thelastdefaultcolor;
    QString *labels[] = {&LabelName1, &LabelName2, &LabelName3, &LabelName4, &LabelName5,
                         &LabelName6, &LabelName7, &LabelName8, &LabelName9, &LabelName10};
    for (size_t k = 0; k < 10; ++k)
        *labels[k] = s.LabelName[k];
    customcolorname = s.customcolorname;
    customcolor = s.customcolor;
}

void doc::mReadPreferences()
{
    store::SavedSettings s = currentSettings();
    store::readSettingsFile(prefs(), s);
    applySettings(s);
}

void doc::writetoprefsfile()
{
    store::writeSettingsFile(prefs(), currentSettings());
}

QRect storedWindowBounds(int left, int top, int width, int height)
{
    const int lo = -kLargestWindowCoordinate - 1;
    const int hi = kLargestWindowCoordinate;
    return QRect(std::clamp(left, lo, hi), std::clamp(top, lo, hi), std::clamp(width, 0, hi),
                 std::clamp(height, 0, hi));
}

QString doc::defaultFontFamily() const
{
    // The default font's family where it is installed. A generic name (the
    // desktop's "Sans Serif") or a missing family gives the installed family
    // the desktop draws it in, so new notes never store a family that is not
    // there.
    const QString named = store::fontFamilyFor(defaultfont);
    if (QFontDatabase::hasFamily(named))
        return named;
    const QStringList drawn = plainFontFamilies({QFontInfo(QFont(named)).family()});
    if (!drawn.isEmpty() && QFontDatabase::hasFamily(drawn.first()))
        return drawn.first();
    const QStringList installed = plainFontFamilies(QFontDatabase::families());
    return installed.isEmpty() ? named : installed.first();
}

// ---- call points of later work ----

void doc::ImportFrom481StylePrefs() {}

std::vector<store::NoteRow> doc::convertOlderNotes()
{
    return {};
}

void doc::startAutomaticUpdateCheck() {}
void doc::showReminderWindow() {}
