/*
 * Runs the transfer window between the program's note list on the left and a chosen iPod's Notes
 * folder on the right. The combo box holds each iPod found, by name, with its mount point as item
 * data. Each action first finds that volume again through chosenIpod and rebuilds the menu when it
 * has gone. While no iPod is present the menu holds one disabled placeholder row, and a timer
 * polls every four seconds until one appears. Each row of the iPod list carries its file path,
 * which is checked again to lie in the Notes folder before it is read or deleted.
 */
#include "ipod/ipodexportwin.h"

#include "interchange/ImportFile.h"
#include "ipod/Ejector.h"
#include "ipod/IpodNames.h"
#include "ipod/IpodNotes.h"
#include "ipod/clearipodconfirm.h"
#include "ipod/ipodviewer.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/fonts/DocFonts.h"
#include "platform/Dates.h"
#include "platform/Menus.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/SharedWindow.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"
#include "store/SettingsFile.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using mainwindow::controls::BevelButton;

using store::NoteRow;

namespace ipod {

const QString ipodexportwin::kNoIpodsRow = QStringLiteral("No iPods connected");
const QString ipodexportwin::kNoIpodsMessage = QStringLiteral(
    "No iPods are connected. To transfer notes, ensure your iPod is connected, and disk mode is enabled.");
const QString ipodexportwin::kChooseNoteToCopy = QStringLiteral("Please choose a note to copy.");
const QString ipodexportwin::kNoteNotCopied =
    QStringLiteral("An error occurred, this note could not be copied to your iPod.");
// Used only when a failed copy left files on the iPod that could not be removed; `name` is the
// file or part-folder name the copy chose.
QString ipodexportwin::notCopiedPartLeftMessage(const QString &name)
{
    return kNoteNotCopied
           + QStringLiteral(" What was copied of it could not be removed again and is left on the iPod as '") + name
           + QStringLiteral("' in its Notes folder.");
}
const QString ipodexportwin::kChooseFileToImport = QStringLiteral("Please choose a file to import.");
const QString ipodexportwin::kFileNotImported = QStringLiteral("An error occurred, this file could not be imported.");
const QString ipodexportwin::kChooseFileToView = QStringLiteral("Please choose a file to view.");
const QString ipodexportwin::kFileNotOpened = QStringLiteral("An error occurred, this file could not be opened.");
const QString ipodexportwin::kChooseFileToDelete = QStringLiteral("Please choose a file to delete.");
const QString ipodexportwin::kFileNotDeleted = QStringLiteral("An error occurred, this file could not be deleted.");
const QString ipodexportwin::kEjectFailed = QStringLiteral("An error occured when trying to eject this iPod.");

namespace {

// Four seconds between looks for a newly mounted iPod while none is listed.
constexpr int kPollPeriodMs = 4000;

QFont smallSystemFont()
{
    return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
}

BevelButton *iconButton(QWidget *parent, const char *picture, const QString &help, const QRect &bounds)
{
    auto *b = new BevelButton(parent);
    // When the picture is missing the button keeps no icon and no caption, and is known only by
    // its tooltip and accessible name.
    if (const QPixmap *p = platform::picture(QString::fromLatin1(picture))) {
        b->setIcon(QIcon(*p));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly); // a bevel button shows its text by default
    }
    b->setToolTip(help);
    // A picture says nothing to a screen reader: the button is read by its help text.
    b->setAccessibleName(help);
    // Clicking the button leaves the focus where it was, in the lists.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(smallSystemFont());
    b->setGeometry(bounds);
    return b;
}

BevelButton *arrowButton(QWidget *parent, const QString &caption, const QString &help, const QRect &bounds)
{
    auto *b = new BevelButton(parent);
    b->setText(caption);
    b->setToolTip(help);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(smallSystemFont());
    b->setGeometry(bounds);
    return b;
}

QFrame *separator(QWidget *parent, int top)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Starts at -1 and spans 482 pixels, so the line reaches past both edges of the 480-pixel
    // content.
    line->setGeometry(-1, top, 482, 1);
    return line;
}

} // namespace

// A plain text from the iPod in the main window's default style; "\r", "\n"
// and "\r\n" all end a paragraph.
QString ipodexportwin::tooLargeMessage(const QString &name, store::NoteLimit limit)
{
    // For a file "Big" this gives "'Big' cannot be opened: " followed by the limit's reason.
    return QStringLiteral("'") + name + QStringLiteral("' cannot be opened: ") + store::limitReason(limit);
}

void ipodexportwin::setPlainNoteText(QTextEdit *field, const QString &text) const
{
    store::StyleRun run;
    run.text = text;
    // Without a main window the run keeps StyleRun's own font, size and colour.
    if (m_main) {
        const store::SavedSettings &settings = m_main->viewedSettings();
        run.font = newNoteFontFamily();
        // A default size of zero or below leaves the run's size unset.
        if (settings.defaultsize > 0)
            run.size = settings.defaultsize;
        run.color = settings.thelastdefaultcolor;
    }
    store::setStyledText(*field->document(), {run});
}

void ipodexportwin::setNoteFileText(QTextEdit *field, const ipod::NoteFileContent &content) const
{
    // A file without styles is shown as plain text in the default style, just as a plain text
    // would be.
    if (content.runs.isEmpty()) {
        setPlainNoteText(field, content.text);
        return;
    }
    // A font the file names by a number without a name is the default font,
    // as for a file without styles.
    store::StyledText runs = content.runs;
    // Looked up once for all runs rather than once for each run.
    const QString defaultFont = newNoteFontFamily();
    for (store::StyleRun &run : runs)
        if (run.font.isEmpty())
            run.font = defaultFont;
    store::setStyledText(*field->document(), runs);
}

QString ipodexportwin::newNoteFontFamily() const
{
    // As New Note sets it: the default font where it is installed, else the
    // installed family the desktop draws it in ("SmallSystem" or a Mac's
    // "Geneva" from an older version's settings are no installed family).
    return m_main ? mainwindow::fonts::DocFonts::installedFamilyFor(m_main->viewedSettings().defaultfont) : QString();
}

ipodexportwin::ipodexportwin(mainwindow::window::IpodView *main) : m_main(main)
{
    // Order matters: Layout makes m_content, which CreateControls fills; the two Open steps then
    // fill the lists those controls provide.
    Layout();
    CreateControls();
    AddMenuHandlers();
    maclistbox_Open();
    Event_Open();
}

ipodexportwin::~ipodexportwin() = default;

void ipodexportwin::Layout()
{
    setWindowTitle(QStringLiteral("Save Notes To iPod"));
    setObjectName(QStringLiteral("ipodexportwin"));
    // The run's menu bar above the designed content: while this window is in
    // front, Close Window and Clear Note are chosen from it or by their keys.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The dialog then takes the size of the fixed 480x440 content plus the menu bar, when there is
    // one.
    box->setSizeConstraint(QLayout::SetFixedSize);
    // With no application menu bar the content stands alone at the top.
    if (platform::MenuBarModel *bar = platform::applicationMenuBar())
        box->setMenuBar(bar->createMenuBar(this));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFixedSize(480, 440);
    box->addWidget(m_content);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

void ipodexportwin::CreateControls()
{
    QWidget *const c = m_content;
    okbut = new QPushButton(QStringLiteral("Okay"), c);
    okbut->setGeometry(205, 400, 69, 20);
    okbut->setDefault(true);
    okbut->setAutoDefault(true);
    connect(okbut, &QPushButton::clicked, this, [this] { okbut_Action(); });

    Separator1 = separator(c, 387);

    ipodlistbox = new QTreeWidget(c);
    ipodlistbox->setGeometry(261, 83, 200, 256);
    // One column, the file name; each row holds its file's path out of
    // sight (a hidden column would still be read out by a screen reader).
    ipodlistbox->setColumnCount(1);
    ipodlistbox->setHeaderHidden(true);
    ipodlistbox->setRootIsDecorated(false);
    ipodlistbox->setSelectionMode(QAbstractItemView::SingleSelection);
    ipodlistbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ipodlistbox->setFont(smallSystemFont());
    // A double click views the note, as the magnifier button does.
    connect(ipodlistbox, &QTreeWidget::itemDoubleClicked, this, [this] { ipodlistbox_DoubleClick(); });

    noipodsfound = new QLabel(kNoIpodsMessage, c);
    noipodsfound->setGeometry(277, 103, 170, 75);
    noipodsfound->setWordWrap(true);
    noipodsfound->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noipodsfound->setFont(smallSystemFont());
    // Clicks pass through the message to the list that lies below it.
    noipodsfound->setAttribute(Qt::WA_TransparentForMouseEvents);

    deletebutton = iconButton(c, "ToolbarDeleteIcon", QStringLiteral("Delete note from iPod"), {390, 343, 32, 32});
    connect(deletebutton, &QToolButton::clicked, this, [this] { deletebutton_Action(); });
    bImporttoMac = arrowButton(c, QStringLiteral("<"), QStringLiteral("Copy the selected note to Tessaline"),
                               {219, 210, 40, 22});
    connect(bImporttoMac, &QToolButton::clicked, this, [this] { bImporttoMac_Action(); });
    viewbut = iconButton(c, "MagnifyingGlassIcon", QStringLiteral("View Note"), {353, 343, 32, 32});
    connect(viewbut, &QToolButton::clicked, this, [this] { viewbut_Action(); });

    // The work field through which a note from the iPod passes into the note folder.
    invisifield = new QTextEdit(c);
    // Placed outside the 480x440 content and hidden; it serves only as a document in which an iPod
    // note is built before addNote.
    invisifield->setGeometry(712, 512, 100, 22);
    invisifield->setVisible(false);

    ejectbut = iconButton(c, "ejecticon", QStringLiteral("Eject iPod"), {429, 343, 32, 32});
    connect(ejectbut, &QToolButton::clicked, this, [this] { ejectbut_Action(); });

    ipodnamemenu = new QComboBox(c);
    ipodnamemenu->setGeometry(277, 59, 170, 20);
    QFont bold = smallSystemFont();
    bold.setBold(true);
    ipodnamemenu->setFont(bold);
    // The program's own selections run the Change handler themselves.
    connect(ipodnamemenu, &QComboBox::currentIndexChanged, this, [this] { ipodnamemenu_Change(); });

    maclistbox = new QListWidget(c);
    maclistbox->setGeometry(19, 83, 200, 256);
    maclistbox->setSelectionMode(QAbstractItemView::SingleSelection);
    maclistbox->setDragDropMode(QAbstractItemView::NoDragDrop);
    maclistbox->setFont(smallSystemFont());
    maclistbox->setAttribute(Qt::WA_MacShowFocusRect, false);

    // Made Off: enterNoIpodRows and the eject turn it to Multiple, and a tick that finds an iPod
    // turns it Off.
    lookforipodstimer = new platform::Timer(this, kPollPeriodMs, platform::Timer::Off);
    lookforipodstimer->action = [this] { lookforipodstimer_Action(); };

    bImportToIpod = arrowButton(c, QStringLiteral(">"), QStringLiteral("Copy the selected note to the iPod"),
                                {219, 173, 40, 22});
    connect(bImportToIpod, &QToolButton::clicked, this, [this] { bImportToIpod_Action(); });

    contentstext1 = new QLabel(QStringLiteral("Tessaline Notes"), c);
    contentstext1->setGeometry(37, 59, 164, 20);
    contentstext1->setAlignment(Qt::AlignCenter);
    contentstext1->setFont(bold);

    Separator2 = separator(c, 51);

    StaticText1 = new QLabel(QStringLiteral("Note transfer is supported for iPod, iPod Classic, iPod Mini and iPod Nano.\n"
                                            "Note transfer is not possible to iPod Touch or iPhone."),
                             c);
    StaticText1->setGeometry(7, 8, 466, 32);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFont(smallSystemFont());

    viewbut1 = iconButton(c, "MagnifyingGlassIcon", QStringLiteral("View Note"), {20, 343, 32, 32});
    connect(viewbut1, &QToolButton::clicked, this, [this] { viewbut1_Action(); });

    // The message lies over the iPod list.
    noipodsfound->raise();
}

void ipodexportwin::AddMenuHandlers()
{
    // Close Window and Clear Note reach menuAction while this window is in front.
}

bool ipodexportwin::menuAction(platform::MenuItem *item)
{
    // An item this window does not handle returns false, so it is not taken here.
    if (!handlesMenuItem(item))
        return false;
    if (item == platform::sharedMenuBar()->items().fileClose)
        _fileclose_Action();
    else
        _EditClearNote_Action();
    return true;
}

bool ipodexportwin::handlesMenuItem(const platform::MenuItem *item) const
{
    const platform::MenuItems &menu = platform::sharedMenuBar()->items();
    // A null item is never handled.
    return item && (item == menu.fileClose || item == menu.editClearNote);
}

namespace {

// The commands that open a window of the program's own: the preferences
// (by any of their panes) and the update check's answer.
void enableOtherWindowCommands(bool enabled)
{
    platform::MenuBarModel *bar = platform::applicationMenuBar();
    // Without an application menu bar there are no items to change.
    if (!bar)
        return;
    const platform::MenuItems &menu = bar->items();
    for (platform::MenuItem *item :
         {menu.preferences, menu.about, menu.setFavorite, menu.editFavoriteColors, menu.helpUpdates})
        if (item)
            item->setEnabled(enabled);
}

} // namespace

void ipodexportwin::enableMenuItems()
{
    // Other windows' commands are turned off only while this window is shown modal.
    if (windowModality() != Qt::NonModal)
        enableOtherWindowCommands(false);
}

void ipodexportwin::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Turned back on at every hide, modal or not, so closing never leaves them off.
    enableOtherWindowCommands(true);
}

// ---- opening, closing ----

void ipodexportwin::maclistbox_Open()
{
    refillMacList();
}

void ipodexportwin::refillMacList()
{
    // Cleared first, so a refill after an import lists each of the main window's current names
    // once.
    maclistbox->clear();
    if (m_main)
        maclistbox->addItems(m_main->noteNames());
}

void ipodexportwin::Event_Open()
{
    // Blocked so that clearing the menu does not run the Change handler.
    ipodnamemenu->blockSignals(true);
    ipodnamemenu->clear();
    ipodnamemenu->blockSignals(false);
    addIpodRows(ipod::ipodVolumes(ipod::volumeSource().mountedVolumes()));
    // No iPod found: the placeholder row goes in, the menu is disabled and polling starts.
    if (ipodnamemenu->count() < 1)
        enterNoIpodRows();
    // This runs the Change handler itself, which loads the first iPod's files or, for the
    // placeholder, does nothing.
    selectFirstIpodRow();
}

void ipodexportwin::okbut_Action()
{
    close();
}

bool ipodexportwin::_fileclose_Action()
{
    close();
    return false;
}

// ---- detection ----

void ipodexportwin::addIpodRows(const QList<ipod::MountedVolume> &ipods)
{
    // Each row keeps its mount point as data, which chosenIpod passes on so that volumes of the
    // same name are told apart.
    const QSignalBlocker quiet(ipodnamemenu);
    for (const ipod::MountedVolume &v : ipods)
        ipodnamemenu->addItem(v.name, v.rootPath);
}

void ipodexportwin::enterNoIpodRows()
{
    const QSignalBlocker quiet(ipodnamemenu);
    ipodnamemenu->setEnabled(false);
    ipodnamemenu->addItem(kNoIpodsRow);
    lookforipodstimer->setMode(platform::Timer::Multiple);
}

void ipodexportwin::selectFirstIpodRow()
{
    {
        const QSignalBlocker quiet(ipodnamemenu);
        // The handler is called directly afterwards, so the result is the same whether the index
        // changed or not.
        ipodnamemenu->setCurrentIndex(ipodnamemenu->count() > 0 ? 0 : -1);
    }
    ipodnamemenu_Change();
}

void ipodexportwin::lookforipodstimer_Action()
{
    // Every iPod mounted now is added. For a tick that finds A and B, the first pass clears the
    // placeholder, enables the menu, adds A and stops polling, and the second adds B.
    const QList<ipod::MountedVolume> ipods = ipod::ipodVolumes(ipod::volumeSource().mountedVolumes());
    for (const ipod::MountedVolume &v : ipods) {
        if (!ipodnamemenu->isEnabled()) {
            const QSignalBlocker quiet(ipodnamemenu);
            ipodnamemenu->clear();
            ipodnamemenu->setEnabled(true);
        }
        addIpodRows({v});
        lookforipodstimer->setMode(platform::Timer::Off);
    }
    // With none found this selects the placeholder again, and the Change handler returns at once.
    selectFirstIpodRow();
}

void ipodexportwin::ipodnamemenu_Change()
{
    const QString text = ipodnamemenu->currentText();
    // Neither the placeholder row nor an empty menu loads anything.
    if (text.isEmpty() || platform::textEquals(text, kNoIpodsRow))
        return;
    // Clears the no-iPods message so that it no longer lies over the list.
    noipodsfound->setText(QString());
    loadipoddetails();
}

std::optional<ipod::MountedVolume> ipodexportwin::chosenIpod() const
{
    if (ipodnamemenu->currentIndex() < 0)
        return std::nullopt;
    // Looked up among the volumes mounted now, so an iPod unplugged since it was listed gives
    // nothing.
    return ipod::findChosenIpod(ipod::volumeSource().mountedVolumes(), ipodnamemenu->currentText(),
                                ipodnamemenu->currentData().toString());
}

QString ipodexportwin::chosenNotesFolder() const
{
    const std::optional<ipod::MountedVolume> chosen = chosenIpod();
    // Empty when no iPod is chosen or when notesFolder cannot have the folder, which it creates
    // when missing.
    return chosen ? ipod::notesFolder(chosen->rootPath) : QString();
}

bool ipodexportwin::checkipodexists()
{
    if (chosenIpod())
        return true;
    // Rebuilds the menu from the volumes mounted now before returning false, so the caller only
    // has to stop.
    ipoddisappeared();
    return false;
}

int ipodexportwin::getvolumenumber()
{
    const std::optional<ipod::MountedVolume> chosen = chosenIpod();
    if (!chosen)
        return -1;
    // -1 when no iPod is chosen; otherwise its position in the source's current list, matched on
    // name, root and device.
    return int(ipod::volumeSource().mountedVolumes().indexOf(*chosen));
}

void ipodexportwin::ipoddisappeared()
{
    {
        const QSignalBlocker quiet(ipodnamemenu);
        ipodnamemenu->clear();
    }
    // Another iPod still mounted becomes the chosen one; with none, the placeholder, the message
    // and polling come back.
    addIpodRows(ipod::ipodVolumes(ipod::volumeSource().mountedVolumes()));
    if (ipodnamemenu->count() < 1) {
        enterNoIpodRows();
        noipodsfound->setText(kNoIpodsMessage);
    }
    selectFirstIpodRow();
}

// ---- the iPod list ----

void ipodexportwin::loadipoddetails()
{
    // Cleared first, so a vanished iPod or a missing Notes folder leaves the list empty.
    ipodlistbox->clear();
    if (!checkipodexists())
        return;
    const QString notes = chosenNotesFolder();
    if (notes.isEmpty())
        return;
    for (const ipod::IpodNoteFile &file : ipod::listNoteFiles(notes))
    {
        auto *row = new QTreeWidgetItem(QStringList{file.name});
        // The path is kept with the row, under kPathRole, for view, import and delete.
        row->setData(0, kPathRole, file.path);
        ipodlistbox->addTopLevelItem(row);
    }
}

QString ipodexportwin::ipodRowPath(int row) const
{
    const QTreeWidgetItem *item = ipodlistbox->topLevelItem(row);
    // Empty for a row that does not exist, and isNoteFilePath refuses an empty path.
    return item ? item->data(0, kPathRole).toString() : QString();
}

int ipodexportwin::selectedIpodRow() const
{
    // Scans for the selected row instead of taking the current item, so a current but unselected
    // row counts as no choice.
    for (int i = 0; i < ipodlistbox->topLevelItemCount(); ++i)
        if (ipodlistbox->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

// ---- copying to the iPod ----

void ipodexportwin::bImportToIpod_Action()
{
    if (!checkipodexists())
        return;
    const QString notes = chosenNotesFolder();
    const int row = maclistbox->currentRow();
    // The current row must also be selected; otherwise the user is asked to choose a note.
    if (row < 0 || !maclistbox->item(row)->isSelected()) {
        platform::services().beep();
        platform::services().msgBox(kChooseNoteToCopy);
        return;
    }
    // The saved body file, not the editor. A missing file is an empty note;
    // one that cannot be read copies nothing (never some other note's text).
    if (!m_main)
        return; // the main window is gone: there is no note to copy
    // The body is read from its saved file by note number, with no font mapping.
    const store::NoteNumber number = m_main->noteNumberOfRow(row);
    const store::NoteBodyLoad load = store::readNoteBodyFile(store::noteFileName(number), store::FontTags());
    // An unreadable note and an iPod whose Notes folder cannot be had give the same message.
    if (load.failed() || notes.isEmpty()) {
        platform::services().beep();
        platform::services().msgBox(kNoteNotCopied);
        return;
    }
    // The iPod may have gone while the note was read: then nothing is written.
    if (!checkipodexists()) {
        platform::services().beep();
        platform::services().msgBox(kNoteNotCopied);
        return;
    }
    // Copied under the name shown in the list; copyNoteToFolder makes that name sanitised and
    // unique.
    const ipod::CopyResult copy = ipod::copyNoteToFolder(notes, maclistbox->item(row)->text(), load.runs);
    if (!copy.ok) {
        platform::services().beep();
        // When part of the copy stays on the iPod, the message names it so that the user can find
        // it there.
        platform::services().msgBox(copy.leftBehind.isEmpty() ? kNoteNotCopied : notCopiedPartLeftMessage(copy.name));
    }
    // Reloaded on success and on failure alike, so the list shows what is on the iPod now,
    // leftovers included.
    loadipoddetails();
}

// ---- copying into the note list ----

void ipodexportwin::bImporttoMac_Action()
{
    // Refills the note list however the function returns, so a note added below shows at once.
    struct Refill
    {
        ipodexportwin *w;
        ~Refill() { w->refillMacList(); }
    } refill{this};

    if (!checkipodexists())
        return;
    const int row = selectedIpodRow();
    if (row < 0) {
        platform::services().beep();
        platform::services().msgBox(kChooseFileToImport);
        return;
    }
    QTreeWidgetItem *item = ipodlistbox->topLevelItem(row);
    const QString path = ipodRowPath(row);
    const QString notes = chosenNotesFolder();
    std::optional<ipod::NoteFileContent> content;
    store::NoteLimit beyond = store::NoteLimit::None;
    // A path outside the chosen Notes folder is never read: content stays empty and the generic
    // message follows.
    if (ipod::isNoteFilePath(path, notes))
        content = ipod::readStyledNoteFile(path, beyond);
    // Checked before content, because a file over a limit gives no content together with a reason,
    // and the reason is the one reported.
    if (beyond != store::NoteLimit::None) {
        platform::services().beep();
        platform::services().msgBox(tooLargeMessage(item->text(0), beyond));
        return;
    }
    if (!content) {
        platform::services().beep();
        platform::services().msgBox(kFileNotImported);
        return;
    }
    // The text and its styles go through the hidden field, so that addNote receives a document.
    setNoteFileText(invisifield, *content);

    if (m_main)
        m_main->addNote(interchange::xmlSafeNoteName(ipod::noteNameForFile(item->text(0))), *invisifield->document());
}

// ---- viewing ----

void ipodexportwin::viewbut_Action()
{
    mViewNote();
}

void ipodexportwin::ipodlistbox_DoubleClick()
{
    mViewNote();
}

void ipodexportwin::mViewNote()
{
    if (!checkipodexists())
        return;
    const int row = selectedIpodRow();
    if (row < 0) {
        platform::services().beep();
        platform::services().msgBox(kChooseFileToView);
        return;
    }
    QTreeWidgetItem *item = ipodlistbox->topLevelItem(row);
    const QString path = ipodRowPath(row);
    std::optional<ipod::NoteFileContent> content;
    store::NoteLimit beyond = store::NoteLimit::None;
    // As for the import, only a note file in the chosen iPod's Notes folder is read.
    if (ipod::isNoteFilePath(path, chosenNotesFolder()))
        content = ipod::readStyledNoteFile(path, beyond);
    if (beyond != store::NoteLimit::None) {
        platform::services().beep();
        platform::services().msgBox(tooLargeMessage(item->text(0), beyond));
        return;
    }
    if (!content) {
        platform::services().beep();
        platform::services().msgBox(kFileNotOpened);
        return;
    }
    ipodviewer *viewer = platform::SharedWindow<ipodviewer>::instance();
    // The shared viewer is reused when it is already open; it is shown before it is filled.
    platform::showSheet(viewer, this);
    setNoteFileText(viewer->field1, *content);
    viewer->titletext->setText(item->text(0));
}

void ipodexportwin::viewbut1_Action()
{
    int row = maclistbox->currentRow();
    // With nothing selected the first row is used; for an empty list the title stays empty and
    // number 0 names no file.
    if (row < 0 || !maclistbox->item(row)->isSelected())
        row = 0;
    // A row that holds no note number (0) names no file.
    const store::NoteNumber shown = m_main ? m_main->noteNumberOfRow(row) : 0;
    const QString number = shown > 0 ? store::noteFileName(shown) : QString();
    ipodviewer *viewer = platform::SharedWindow<ipodviewer>::instance();
    platform::showSheet(viewer, this);
    viewer->titletext->setText(maclistbox->item(row) ? maclistbox->item(row)->text() : QString());
    store::noteFolder();
    // The stored font names, unmapped; a damaged or unreadable file shows nothing.
    const store::NoteBodyLoad load = store::readNoteBodyFile(number, store::FontTags());
    // Only a loaded body is shown; any other status clears the field, and a body that is too large
    // also says why.
    if (load.status == store::NoteBodyStatus::Loaded)
        store::setStyledText(*viewer->field1->document(), load.runs);
    else
        viewer->field1->clear();
    if (load.status == store::NoteBodyStatus::TooLarge)
        platform::services().msgBox(store::noteTooLargeMessage(load.limit));
}

// ---- deleting ----

void ipodexportwin::deletebutton_Action()
{
    // With confirmation on, the sheet deletes later through clearipodfile; with it off, or with no
    // main window, the file is deleted at once.
    if (m_main && m_main->viewedSettings().showconfirmdialog) {
        clearipodconfirm *sheet = platform::SharedWindow<clearipodconfirm>::instance();
        platform::showSheet(sheet, this);
        return;
    }
    clearipodfile();
}

bool ipodexportwin::_EditClearNote_Action()
{
    deletebutton_Action();
    return false;
}

void ipodexportwin::clearipodfile()
{
    if (!checkipodexists())
        return;
    const int row = selectedIpodRow();
    if (row < 0) {
        platform::services().msgBox(kChooseFileToDelete);
        return;
    }
    const QString path = ipodRowPath(row);
    const QString notes = chosenNotesFolder();
    // Only a note file inside the chosen iPod's Notes folder is ever deleted.
    if (!ipod::isNoteFilePath(path, notes)) {
        platform::services().beep();
        platform::services().msgBox(kFileNotDeleted);
        // Reloaded, so the row that pointed elsewhere gives way to what is on the iPod now.
        loadipoddetails();
        return;
    }
    // Whatever the outcome, empty subfolders are swept and the list is reloaded, so the rows show
    // what remains.
    ipod::deleteNoteFile(path, notes);
    lookforemptyfolders();
    loadipoddetails();
    if (ipodlistbox->topLevelItemCount() > 0)
        ipodlistbox->topLevelItem(0)->setSelected(true);
}

void ipodexportwin::lookforemptyfolders()
{
    // Checked again, since the iPod may have gone during the delete.
    if (!checkipodexists())
        return;
    ipod::removeEmptySubfolders(chosenNotesFolder());
}

// ---- ejecting ----

void ipodexportwin::ejectbut_Action()
{
    // Only the chosen iPod, where it was found; with none there is nothing to eject.
    const std::optional<ipod::MountedVolume> chosen = chosenIpod();
    // A missing chosen iPod and a failed eject give the same message.
    if (!chosen || !ipod::ejectVolume(*chosen, ipod::commandRunner())) {
        platform::services().beep();
        platform::services().msgBox(kEjectFailed);
    }
    {
        // The menu then returns to the placeholder and polling restarts; the next tick lists every
        // iPod that is still mounted.
        const QSignalBlocker quiet(ipodnamemenu);
        ipodnamemenu->setEnabled(false);
        ipodnamemenu->clear();
        ipodnamemenu->addItem(kNoIpodsRow);
    }
    selectFirstIpodRow();
    ipodlistbox->clear();
    lookforipodstimer->setMode(platform::Timer::Multiple);
}

} // namespace ipod
