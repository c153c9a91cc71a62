// Start-up and closing of the main window: the built-in defaults, the fonts,
// the settings, the note list and the note open last; and on close the open
// note, the note index and the settings saved before the run ends.
#include "mainwindow/doc.h"

#include "mainwindow/FontName.h"
#include "mainwindow/NoteListBox.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/NoteIndexFile.h"
#include "store/StaleTemporaries.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The build number: a lower number stored by an older build shows the
// reminder window once more.
constexpr int kThisBuild = store::kBuildNumber;

void fillIfEmpty(QString &value, const QString &fallback)
{
    if (value.isEmpty())
        value = fallback;
}

} // namespace

void doc::Event_Open()
{
    store::removeStaleTemporaryFiles();

    // 1. Built-in defaults, before the settings are read.
    defaultsize = 0;
    thelasttextfieldcolor = store::rgb(240, 245, 255);
    showconfirmdialog = true;
    printcolor = QStringLiteral("printincolor");

    // 2. The Font menu and the font box.
    listFonts();

    // 3. The settings file, or else older versions' settings.
    if (store::settingsFileExists())
        mReadPreferences();
    else
        ImportFrom481StylePrefs();

    // 4. Whatever is still empty gets its default.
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

    // 5. The category menu's texts.
    updatenotecategories();

    // 6-8. List width (the search box follows only a widened list), list text
    // size, editor and search box background.
    if (ListBox1->width() < 150) {
        ListBox1->resize(150, ListBox1->height());
        eFindField->resize(ListBox1->width(), eFindField->height());
    }
    if (ListBox1->textSize() == 0)
        ListBox1->setTextSize(11);
    applyTextFieldColor(thelasttextfieldcolor);

    // 9. A menu-enabling pass comes with the menu enabling of the window.

    // 10-13. Row height, the note list, the note open last, the heading.
    ListBox1->setDefaultRowHeight(ListBox1->textSize() + 5);
    loadlistbox();
    LoadNote(mGetListboxRow(pUniqueNoteNumberForOpenNote), false);
    ListBox1->setHeading(0, QStringLiteral("Note Title"));

    // From here on a change to the editor's text not made by the program
    // itself counts as the user's edit of the open note.
    connect(Field1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loadingnote && !m_writingEditor)
            m_bodyGuard.noteEdited();
    });

    // 14-17. Alarms, favourite colour names, the update check, the reminder.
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

void doc::Event_Close()
{
    closecurrentnote();
    mWriteNoteDataFile(false);
    writetoprefsfile();
    QCoreApplication::exit(0);
}

void doc::listFonts()
{
    // The name under which the editor reports a run set in a font is the
    // family name itself (Qt keeps the family a format was given), so each
    // font's canonical name is its family.
    const QStringList families = QFontDatabase::families();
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
    store::writeNoteIndexFile(prefs(), ListBox1->rows(), legacyLayout);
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
    setGeometry(s.windowLeft, s.windowTop, s.windowWidth, s.windowHeight);
    ListBox1->resize(s.listBoxWidth, ListBox1->height());
    eFindField->resize(ListBox1->width(), eFindField->height());
    ListBox1->setTextSize(s.listBoxTextSize);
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

// ---- call points of later work ----

void doc::ImportFrom481StylePrefs() {}

std::vector<store::NoteRow> doc::convertOlderNotes()
{
    return {};
}

void doc::startAutomaticUpdateCheck() {}
void doc::showReminderWindow() {}
