// The preferences window: the commands that bring it up and the panes they
// show, the toolbar's pane switching, loading the main window's values,
// Okay and Cancel through the real settings file, and the pane buttons.
#include "PrefsFixture.h"

#include "mainwindow/style/StyleBar.h"
#include "platform/MakerLinks.h"
#include "platform/Text.h"
#include "prefs/PrefsWindows.h"
#include "shell/App.h"
#include "store/SettingsFile.h"
#include "store/StyleRun.h"
#include "support/MenuLookup.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QWindow>

#include <functional>
#include <optional>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

using mainwindow::style::SelectionStyle;
using mainwindow::window::ToolButton;
using prefs::colorchooser;
using prefs::wPrefs;
using shell::Menu;

using store::rgb;

namespace {

// What a case expects of the active window afterwards: No, the main window stays in front; Yes,
// the preferences window comes forward; Created, a new window whose activation is not checked.
enum Forward { No, Yes, Created };

// Indexed by a Pane value, so the order here must follow the order of the panes that panes()
// lists.
ToolButton *paneButton(wPrefs &p, int pane)
{
    const std::array<ToolButton *, 5> b{p.TopToolBar1->About, p.TopToolBar1->General, p.TopToolBar1->Categories,
                                        p.TopToolBar1->DefaultStyle, p.TopToolBar1->Colors};
    return b[size_t(pane)];
}

// Exactly `pane` at 0, 0 and the others at Top 1000.
void expectPaneShown(wPrefs &p, int pane)
{
    // Hidden panes are moved down rather than hidden, and for them only the top is checked, since
    // a hidden pane keeps its own left.
    const auto panes = p.panes();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (i == pane)
            EXPECT_EQ(panes[size_t(i)]->pos(), QPoint(0, 0));
        else
            EXPECT_EQ(panes[size_t(i)]->y(), wPrefs::kHiddenTop);
    }
}

} // namespace

TEST_F(PrefsTest, CommandsBringTheWindowUpOnTheirPane)
{
    // Builds a command that picks topMenu's item from the main window's menu bar by clicks.
    const auto choose = [this](const char *topMenu, const char *item) {
        return [this, topMenu, item] { chooseFromMainMenuBar(topMenu, item); };
    };
    const auto preferences = choose("MenuEdit", "prefm");
    const auto about = choose("HelpMenu", "about");
    const auto setDefaultStyles = choose("TheStyleMenu", "SetFavorite");
    // This item sits in the MenuColor submenu of the style menu, so it goes through the submenu
    // path.
    const auto editFavoriteColors = [this] {
        chooseFromMainMenuBar("TheStyleMenu", "FavoriteColorsEditFavoriteColors", "MenuColor");
    };
    // Each case names an optional pane an open window starts on, the command, the pane expected
    // after it, whether the command saves the edited note, and the Forward expectation.
    const struct
    {
        const char *what;
        std::optional<wPrefs::Pane> openOn; // nothing: no window yet
        std::function<void()> command;
        wPrefs::Pane pane;
        bool saved;
        Forward forward;
    } cases[] = {
        {"Preferences..., no window", {}, preferences, wPrefs::GeneralPane, true, Created},
        {"Preferences... on Colors", wPrefs::ColorsPane, preferences, wPrefs::ColorsPane, true, Yes},
        {"toolbar Settings on Categories", wPrefs::CategoriesPane,
         [&] { openFromToolbar(); }, wPrefs::CategoriesPane, false, Yes},
        {"toolbar Settings, no window", {}, [&] { openFromToolbar(); },
         wPrefs::GeneralPane, false, Created},
        {"About, no window", {}, about, wPrefs::AboutPane, false, Created},
        {"About on Colors", wPrefs::ColorsPane, about, wPrefs::AboutPane, false, No},
        {"Set Default Styles, no window", {}, setDefaultStyles, wPrefs::DefaultStylePane, false, Created},
        {"Set Default Styles on General", wPrefs::GeneralPane, setDefaultStyles, wPrefs::DefaultStylePane, false,
         No},
        {"Edit Favorite Colors, no window", {}, editFavoriteColors, wPrefs::ColorsPane, true, Created},
        {"Edit Favorite Colors on About", wPrefs::AboutPane, editFavoriteColors, wPrefs::ColorsPane, true, Yes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts without the window, with the note body put back to "stored", so
        // noteSaved() reflects only this case's command.
        closeWindows();
        ASSERT_TRUE(store::writeNoteBodyFile("1", {store::StyleRun{false, false, false, 12, 0, "", "stored"}}));
        if (c.openOn) {
            // Makes the shared window and sets its starting pane before the command runs.
            prefs::preferencesWindow(*w)->showPane(*c.openOn);
            QCoreApplication::processEvents();
        }
        // The main window is brought forward and the note edited without saving, so both the
        // activation check and noteSaved() depend on the command alone.
        bringMainForward();
        editOpenNote();
        c.command();
        QCoreApplication::processEvents();
        wPrefs *p = prefs();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isVisible());
        expectPaneShown(*p, c.pane);
        EXPECT_TRUE(paneButton(*p, c.pane)->isChecked());
        EXPECT_EQ(noteSaved(), c.saved);
        if (c.forward == Yes)
            EXPECT_EVENTUALLY_EQ_WITHIN(QApplication::activeWindow(), static_cast<QWidget *>(p), 2000);
        if (c.forward == No) {
            // A short wait, so an activation the command queued would have landed before the
            // check.
            QTest::qWait(20);
            EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget *>(w.get()));
        }
    }
}

// The About pane names the platform the program runs on; the address
// follows the sentence as it always did.
TEST_F(PrefsTest, TheAboutPaneNamesThisPlatform)
{
    chooseFromMainMenuBar("HelpMenu", "about");
    wPrefs *p = prefs();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isVisible());
    // The whole sentence is compared, with the contact address constant appended to it.
    EXPECT_EQ(p->registrationtext111->text(),
              "Tessaline is a donationware notepad application for Linux produced by Varnholt. If you have any "
              "queries regarding the use of this application, please email "
                  + platform::kMakerContactAddress);
}

// Each ToolButton is made here and only named, so the handler is shown to go by the clicked item's
// name. A name that matches no pane leaves the shown pane as it was, and the match ignores case,
// as "ABOUT" and "defaultstyle" show.
TEST_F(PrefsTest, ToolbarClicksMoveOnlyThePanes)
{
    wPrefs &p = openFromToolbar();
    // Text typed into a pane must survive the switching, since switching only moves the panes.
    p.edit[2]->setText(QStringLiteral("kept"));
    const struct
    {
        const char *itemName;
        int shown; // -1: as before
    } clicks[] = {
        {"Categories", wPrefs::CategoriesPane}, {"ToolItem1", -1},     {"ToolItem3", -1},
        {"ABOUT", wPrefs::AboutPane},            {"defaultstyle", wPrefs::DefaultStylePane},
        {"DefaultStyle", wPrefs::DefaultStylePane}, {"Colors", wPrefs::ColorsPane},
        {"General", wPrefs::GeneralPane},
    };
    // Tracks the pane expected so far, which the -1 entries keep.
    int before = p.shownPane();
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.itemName);
        ToolButton item;
        item.setName(QString::fromLatin1(c.itemName));
        p.TopToolBar1_Action(&item);
        const int expected = c.shown < 0 ? before : c.shown;
        expectPaneShown(p, expected);
        before = expected;
    }
    // A real click: the toolbar pushes the clicked button and releases the other.
    showPane(p, p.TopToolBar1->Categories);
    expectPaneShown(p, wPrefs::CategoriesPane);
    EXPECT_TRUE(p.TopToolBar1->Categories->isChecked());
    EXPECT_FALSE(p.TopToolBar1->General->isChecked());
    EXPECT_EQ(p.edit[2]->text(), "kept");
    // A pane never shown keeps its laid-out Left while hidden; one shown keeps 0.
    EXPECT_EQ(p.rGeneralRectangle->x(), 0);
}

TEST_F(PrefsTest, OpenCopiesTheMainWindowsValuesIn)
{
    store::SavedSettings &s = w->editedSettings();
    s.showconfirmdialog = false;
    s.pPlayAlarmSound = false;
    s.pUseAbbreviatedNoteAsName = true;
    s.autoversioncheck = true;
    s.printcolor = QStringLiteral("PrintInBlack");
    // The boxes below read "TRUE" and "true" as checked and "false" as not, so the match ignores
    // case.
    s.defaultbold = QStringLiteral("TRUE");
    s.defaultitalic = QStringLiteral("false");
    s.defaultunderline = QStringLiteral("true");
    s.defaultsize = 18;
    s.thelastdefaultcolor = rgb(1, 2, 3);
    s.LabelName4 = QStringLiteral("Four");
    s.customcolor[5] = rgb(9, 8, 7);
    s.customcolorname[5] = QStringLiteral("Slot six");
    s.defaultfont = QStringLiteral("SmallSystem"); // not a row: nothing selected
    w->applyTextFieldColor(rgb(40, 50, 60));
    // 13 is not one of the list's sizes, which leaves the size pop-up with no selection.
    ui(w).ListBox1->setTextSize(13);

    wPrefs &p = openFromToolbar();
    EXPECT_EQ(p.windowTitle(), "Preferences");
    EXPECT_EQ(p.cv2->fillColor(), QColor(40, 50, 60));
    EXPECT_FALSE(p.showconfirmceckbox->isChecked());
    EXPECT_FALSE(p.cPlayAlarmSound->isChecked());
    EXPECT_TRUE(p.cUseAbbreviatedNoteTextForTitle->isChecked());
    EXPECT_TRUE(p.versioncheckcheckbox->isChecked());
    EXPECT_TRUE(p.blackcolors->isChecked());
    EXPECT_EQ(p.printcolors, "PrintInBlack");
    EXPECT_TRUE(p.boldbox->isChecked());
    EXPECT_FALSE(p.italicbox->isChecked());
    EXPECT_TRUE(p.underlinebox->isChecked());
    EXPECT_EQ(p.defaultsize->text(), "18");
    // The mask keeps only the low 24 bits, the red, green and blue, so anything the store keeps
    // above them is ignored.
    EXPECT_EQ(p.defaultcolor & 0xFFFFFF, rgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(p.rDefaultColor->fillColor(), QColor(1, 2, 3));
    EXPECT_EQ(p.edit[3]->text(), "Four");
    // The category swatches show fixed colours, not settings; the first and the last are checked.
    EXPECT_EQ(p.Rectangle[0]->fillColor(), QColor(0xFC, 0x78, 0x78));
    EXPECT_EQ(p.Rectangle[9]->fillColor(), QColor(0x44, 0x77, 0xD7));
    EXPECT_EQ(p.customcolorbox[5]->fillColor(), QColor(9, 8, 7));
    EXPECT_EQ(p.customcolorfield[5]->text(), "Slot six");
    // 13 is none of the list sizes, and the font names no row.
    EXPECT_EQ(p.notetitlesizemenu->count(), 5);
    // -1 is the combo box's index for no selection.
    EXPECT_EQ(p.notetitlesizemenu->currentIndex(), -1);
    EXPECT_EQ(p.fontmenu->currentIndex(), -1);
    // The font pop-up lists the installed fonts from the second one on.
    QStringList listed;
    for (int i = 0; i < p.fontmenu->count(); ++i)
        listed << p.fontmenu->itemText(i);
    // mid(1) drops the first known family, which the pop-up does not list.
    EXPECT_EQ(listed, testenv::knownFontFamilies().mid(1));
    EXPECT_EQ(p.StaticText14->text(), "About Tessaline v" + QCoreApplication::applicationVersion());
    EXPECT_TRUE(p.registrationtext111->text().endsWith(platform::kMakerContactAddress));
    expectPaneShown(p, wPrefs::GeneralPane);
    EXPECT_TRUE(p.TopToolBar1->General->isChecked());
}

TEST_F(PrefsTest, OkayAppliesInOrderAndTheValuesSurviveARestart)
{
    // Starts at 13, so choosing "12" is a real change.
    ui(w).ListBox1->setTextSize(13);
    ASSERT_NO_FATAL_FAILURE(editOpenNote());
    wPrefs &p = openFromToolbar();
    p.cv2->setFillColor(QColor(11, 22, 33));
    p.notetitlesizemenu->setCurrentIndex(3); // "12"
    // The boxes as the user ticks them, from their first-start states.
    for (auto [box, wanted] : {std::pair{p.showconfirmceckbox, false}, std::pair{p.cPlayAlarmSound, false},
                               std::pair{p.cUseAbbreviatedNoteTextForTitle, true}, // not used by this Okay's save
                               std::pair{p.versioncheckcheckbox, true}}) {
        // Each box must start opposite to its wanted state, because the click flips it.
        ASSERT_NE(box->isChecked(), wanted);
        click(box);
        ASSERT_EQ(box->isChecked(), wanted);
    }
    showPane(p, p.TopToolBar1->Categories);
    typeOver(p.edit[0], QStringLiteral("Urgent"));
    // An empty text is typed as a Delete over the selection; it is stored empty, as the restart
    // below checks.
    typeOver(p.edit[9], QString());
    showPane(p, p.TopToolBar1->DefaultStyle);
    typeOver(p.defaultsize, QStringLiteral("24"));
    p.fontmenu->setCurrentIndex(p.fontmenu->findText(QStringLiteral("DejaVu Serif")));
    const QString font = p.fontmenu->currentText();
    ASSERT_EQ(font, "DejaVu Serif");
    // Set directly, since this colour is normally written by the chooser.
    p.defaultcolor = rgb(5, 6, 7);
    click(p.boldbox);
    click(p.italicbox);
    ASSERT_TRUE(p.boldbox->isChecked() && p.italicbox->isChecked());
    showPane(p, p.TopToolBar1->Colors);
    p.customcolorbox[1]->setFillColor(QColor(100, 110, 120));
    typeOver(p.customcolorfield[1], QStringLiteral("Teal-ish"));
    // Stored in lower case, "printinblack", although the settings held "PrintInBlack" in the
    // earlier test.
    click(p.blackcolors);
    click(p.but1); // Okay
    // Flushes the deferred deletion, so prefs() returns null once the window has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(prefs(), nullptr); // closed
    EXPECT_TRUE(noteSaved());
    EXPECT_NE(ui(w).ListBox1->Cell(0, 0), "edited") << "saved under the naming option from before Okay";
    // Text size 12 gives a default row height of 17.
    EXPECT_EQ(ui(w).ListBox1->textSize(), 12);
    EXPECT_EQ(ui(w).ListBox1->defaultRowHeight(), 17);
    // The background reaches both the note field and the find field.
    EXPECT_EQ(ui(w).Field1->palette().color(QPalette::Base), QColor(11, 22, 33));
    EXPECT_EQ(ui(w).eFindField->palette().color(QPalette::Base), QColor(11, 22, 33));
    // The category menu counts from one: item 1 shows edit[0]'s name and item 10 shows edit[9]'s,
    // now empty.
    EXPECT_EQ(testenv::menuItem(Menu(), "NoteCategoryMenu", 1)->text(), "Urgent");
    EXPECT_EQ(testenv::menuItem(Menu(), "NoteCategoryMenu", 10)->text(), "");

    // Quitting writes the settings file, and the lambda reads it before the next start.
    quitAndRestart([] {
        // The emptied name is stored empty; the next start gives it its default.
        store::XMLPreferences file;
        file.InitPrefFile(store::kSettingsFileName);
        // The "missing" fallback tells an absent key apart from a stored empty value.
        EXPECT_EQ(file.GetPrefString("LabelName10", "missing"), "");
    });
    const store::SavedSettings &s = w->editedSettings();
    EXPECT_EQ(s.thelasttextfieldcolor & 0xFFFFFF, rgb(11, 22, 33) & 0xFFFFFF);
    EXPECT_EQ(ui(w).Field1->palette().color(QPalette::Base), QColor(11, 22, 33));
    EXPECT_EQ(ui(w).ListBox1->textSize(), 12);
    EXPECT_FALSE(s.showconfirmdialog);
    EXPECT_FALSE(s.pPlayAlarmSound);
    EXPECT_TRUE(s.pUseAbbreviatedNoteAsName);
    EXPECT_TRUE(s.autoversioncheck);
    EXPECT_EQ(s.LabelName1, "Urgent");
    EXPECT_EQ(s.LabelName10, store::defaultLabelNames()[9]);
    EXPECT_EQ(s.defaultsize, 24);
    EXPECT_EQ(s.defaultfont, font);
    EXPECT_EQ(s.thelastdefaultcolor & 0xFFFFFF, rgb(5, 6, 7) & 0xFFFFFF);
    // The style flags are stored as lower-case "true" and "false".
    EXPECT_EQ(s.defaultbold, "true");
    EXPECT_EQ(s.defaultitalic, "true");
    EXPECT_EQ(s.defaultunderline, "false");
    EXPECT_EQ(s.customcolor[1] & 0xFFFFFF, rgb(100, 110, 120) & 0xFFFFFF);
    EXPECT_EQ(s.customcolorname[1], "Teal-ish");
    EXPECT_EQ(s.printcolor, "printinblack");

    // The next Preferences... is a new window on the General pane with these values.
    chooseFromMainMenuBar("MenuEdit", "prefm");
    ASSERT_NE(prefs(), nullptr);
    expectPaneShown(*prefs(), wPrefs::GeneralPane);
    EXPECT_EQ(prefs()->edit[0]->text(), "Urgent");
    EXPECT_EQ(prefs()->notetitlesizemenu->currentText(), "12");
}

TEST_F(PrefsTest, CancelChangesNothingButWhatTheChooserWroteAtOnce)
{
    // A copy of the settings, to compare with after the restart.
    const store::SavedSettings before = w->editedSettings();
    const QColor background = ui(w).Field1->palette().color(QPalette::Base);
    ASSERT_NO_FATAL_FAILURE(editOpenNote());
    wPrefs &p = openFromToolbar();
    click(p.showconfirmceckbox);
    ASSERT_EQ(p.showconfirmceckbox->isChecked(), !before.showconfirmdialog);
    showPane(p, p.TopToolBar1->Categories);
    typeOver(p.edit[0], QStringLiteral("Changed"));
    showPane(p, p.TopToolBar1->DefaultStyle);
    typeOver(p.defaultsize, QStringLiteral("30"));
    showPane(p, p.TopToolBar1->Colors);
    click(p.blackcolors);
    // The background chooser's Okay writes the main window's property at once.
    click(p.PushButton4);
    colorchooser *c = platform::SharedWindow<colorchooser>::existing();
    ASSERT_NE(c, nullptr);
    // The sliders are set to 1, 2, 3, and the chooser's Okay writes them to the main window's
    // property at once.
    c->redslider->setValue(1);
    c->greenslider->setValue(2);
    c->blueslider->setValue(3);
    c->PushButton1->click();
    click(p.PushButton1); // Cancel
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prefs(), nullptr);
    // Cancel does not save the open note.
    EXPECT_FALSE(noteSaved());
    // The property was written, but the field keeps its colour until the next start.
    EXPECT_EQ(ui(w).Field1->palette().color(QPalette::Base), background);

    quitAndRestart();
    const store::SavedSettings &s = w->editedSettings();
    EXPECT_EQ(s.LabelName1, before.LabelName1);
    EXPECT_EQ(s.defaultsize, before.defaultsize);
    EXPECT_EQ(s.showconfirmdialog, before.showconfirmdialog);
    EXPECT_EQ(s.printcolor, before.printcolor);
    // The chooser's write outlives both the Cancel and the restart.
    EXPECT_EQ(s.thelasttextfieldcolor & 0xFFFFFF, rgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(ui(w).Field1->palette().color(QPalette::Base), QColor(1, 2, 3)); // applied at the next start
}

// The window asks the window manager for a title bar and no close, zoom or
// minimise box, at a fixed size. A desktop that shows a close box anyway
// delivers its click as a close request to the window: that is Cancel.
TEST_F(PrefsTest, NoWindowBoxesAskedForAndAWindowManagersCloseCancels)
{
    const bool confirmBefore = w->editedSettings().showconfirmdialog;
    wPrefs &p = openFromToolbar();
    // Waits until the window is exposed, so its native window handle exists for the close request
    // below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const Qt::WindowFlags flags = p.windowFlags();
    EXPECT_EQ(p.windowType(), Qt::Window);
    EXPECT_TRUE(flags.testFlags(Qt::WindowTitleHint | Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes hold the window at a fixed size.
    EXPECT_EQ(p.minimumSize(), p.maximumSize());

    click(p.showconfirmceckbox);
    ASSERT_NE(p.showconfirmceckbox->isChecked(), confirmBefore);
    ASSERT_NE(p.windowHandle(), nullptr);
    p.windowHandle()->close(); // the way a window manager's close request comes in
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prefs(), nullptr);
    // The ticked box was undone, since a close request counts as Cancel.
    EXPECT_EQ(w->editedSettings().showconfirmdialog, confirmBefore);
}

TEST_F(PrefsTest, AnEmptyDefaultSizeIsStoredAsZeroAndAppliedAsTwelve)
{
    // Both an empty size and "0" store 0.
    for (const char *typed : {"", "0"}) {
        SCOPED_TRACE(typed);
        wPrefs &p = openFromToolbar();
        showPane(p, p.TopToolBar1->DefaultStyle);
        typeOver(p.defaultsize, QString::fromLatin1(typed));
        click(p.but1); // Okay
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w->editedSettings().defaultsize, 0);
        ui(w).Field1->selectAll();
        QTextCharFormat big;
        // A size of 18 first, so the later reset to 12 is visible.
        big.setFontPointSize(18);
        ui(w).Field1->mergeCurrentCharFormat(big);
        ASSERT_EQ(SelectionStyle::of(*ui(w).Field1).size, 18);
        // Applies the default style, in which the stored 0 becomes size 12.
        chooseFromMainMenuBar("TheStyleMenu", "settofavorite");
        EXPECT_EQ(SelectionStyle::of(*ui(w).Field1).size, 12);
    }
}

TEST_F(PrefsTest, ButtonsAndLinksHandOverEncodedAddresses)
{
    // Each Help command hands one address to the recording services, in the order checked below.
    chooseFromMainMenuBar("HelpMenu", "varnholtonline");
    chooseFromMainMenuBar("HelpMenu", "helpreg");
    chooseFromMainMenuBar("HelpMenu", "HelpSubmitAQuestion");
    wPrefs &p = openFromToolbar();
    showPane(p, p.TopToolBar1->About);
    click(p.howtobutton11);
    // A click on the label's text, which hands over its address the way the link would.
    QTest::mouseClick(p.registrationtext111, Qt::LeftButton, {}, QPoint(400, 50));
    EXPECT_EQ(services().urls, (QStringList{"https://www.varnholt.com/", "https://www.varnholt.com/donate.html",
                                            "mailto:contact@varnholt.com", "https://www.varnholt.com/donate.html",
                                            "mailto:contact@varnholt.com"}));

    // The pointing hand is the window's while the mouse is over the label.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(p.registrationtext111, &enter);
    EXPECT_EQ(p.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.registrationtext111, &leave);
    EXPECT_EQ(p.cursor().shape(), Qt::ArrowCursor);

    // Check Now starts a check the user asked for: its failure is reported.
    platform::setUpdateFeedAddressForTesting(QStringLiteral("http://127.0.0.1:1/updates/tessaline.xml"));
    showPane(p, p.TopToolBar1->General);
    click(p.PushButton5);
    // The failure is reported as a message, since the user asked for this check.
    EXPECT_EVENTUALLY_EQ_WITHIN(services().messages,
                              QStringList{"An error occurred, version checking was not possible."}, 5000);
    platform::setUpdateFeedAddressForTesting(QString());

    // The print mode follows the user's choice of radio button only.
    showPane(p, p.TopToolBar1->Colors);
    click(p.blackcolors);
    // The mode is stored in lower case.
    EXPECT_EQ(p.printcolors, "printinblack");
    click(p.textfieldcolors);
    EXPECT_EQ(p.printcolors, "printincolor");
}
