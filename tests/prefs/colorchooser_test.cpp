// The colour chooser's targets: where each starts, where its Okay writes,
// and that Cancel and unknown targets write nothing.
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/EditorUndo.h"
#include "PrefsFixture.h"

#include "editing/UndoFolder.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "support/MainWindowUi.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>

#include <functional>

using mainwindow::controls::RectangleControl;
using mainwindow::window::doc;
using prefs::colorchooser;
using prefs::wPrefs;

using store::Rgb;
using store::rgb;

namespace {

// Colour equality as the store defines it, used for every Rgb comparison below.
bool same(Rgb a, Rgb b)
{
    return store::sameRgb(a, b);
}

// A swatch's fill as the store's Rgb, so swatches compare with settings values through same().
Rgb fill(const RectangleControl *r)
{
    return Rgb(r->fillColor().rgb());
}

// What is on disk once the main window's level writes under way are done.
int undoLevels(doc &w)
{
    // Waits for queued writes first, so a snapshot still being written is counted.
    w.openNote().waitForWrites();
    int n = 0;
    // Counts which of the snapshot files named 0 to 9 exist in the undo folder under the temporary
    // folder; any level past 9 is not counted.
    for (int i = 0; i < 10; ++i)
        n += QFileInfo::exists(editing::UndoFolder::path(platform::temporaryFolder()) + "/" + QString::number(i)) ? 1 : 0;
    return n;
}

// The sheet's colour text follows the sliders: 255, 0, 128 shows as "255,0,128".
void setSliders(colorchooser &c, int r, int g, int b)
{
    c.redslider->setValue(r);
    c.greenslider->setValue(g);
    c.blueslider->setValue(b);
}

} // namespace

TEST_F(PrefsTest, ColourChooserTargets)
{
    // All four values differ, so each check can tell which setting a write landed in.
    const Rgb lastText = rgb(10, 20, 30), field = rgb(40, 50, 60), fav = rgb(70, 80, 90), dflt = rgb(1, 1, 1);
    const Rgb chosen = rgb(255, 0, 128);
    // One target: the string passed to openFor, whether the chooser opens over the preferences
    // window, the colour it must start on, and the check run after Okay.
    struct Case
    {
        const char *target;
        bool fromPrefs;
        Rgb start;
        std::function<void(doc &, wPrefs *)> check; // after Okay
    };
    // The main-window target appears in two spellings, both writing the last text colour, next to
    // the background, the default colour, two favourite slots and an empty target. For
    // favoritecolor7 no favourite box takes the chosen colour, and the empty target leaves the
    // background as it was.
    const Case cases[] = {
        {"thelasttextcolor-main", false, lastText,
         [&](doc &d, wPrefs *) {
             EXPECT_TRUE(same(d.editedSettings().thelasttextcolor, chosen));
             EXPECT_TRUE(same(Rgb(ui(d).Field1->textCursor().charFormat().foreground().color().rgb()), chosen));
         }},
        {"TheLastTextColor-MAIN", false, lastText,
         [&](doc &d, wPrefs *) { EXPECT_TRUE(same(d.editedSettings().thelasttextcolor, chosen)); }},
        {"thelasttextfieldcolor", true, field,
         [&](doc &d, wPrefs *p) {
             EXPECT_TRUE(same(d.editedSettings().thelasttextfieldcolor, chosen));
             EXPECT_TRUE(same(fill(p->cv2), chosen));
             EXPECT_EQ(ui(d).Field1->palette().color(QPalette::Base), QColor::fromRgb(field)); // only at Okay
         }},
        {"DefaultColor", true, lastText, // not the default style's swatch
         [&](doc &d, wPrefs *p) {
             EXPECT_TRUE(same(p->defaultcolor, chosen));
             EXPECT_TRUE(same(fill(p->rDefaultColor), chosen));
             EXPECT_TRUE(same(d.editedSettings().thelasttextcolor, chosen));
             EXPECT_TRUE(same(d.editedSettings().thelastdefaultcolor, dflt));
         }},
        {"favoritecolor3", true, fav,
         [&](doc &d, wPrefs *p) {
             EXPECT_TRUE(same(fill(p->customcolorbox[2]), chosen));
             EXPECT_TRUE(same(d.editedSettings().customcolor[2], fav)); // only at Okay of the window
             EXPECT_TRUE(same(d.editedSettings().thelasttextcolor, lastText));
         }},
        {"favoritecolor7", true, rgb(0, 0, 0),
         [&](doc &d, wPrefs *p) {
             EXPECT_TRUE(same(d.editedSettings().thelasttextcolor, lastText));
             for (RectangleControl *box : p->customcolorbox)
                 EXPECT_FALSE(same(fill(box), chosen));
         }},
        {"", true, rgb(0, 0, 0),
         [&](doc &d, wPrefs *p) {
             EXPECT_TRUE(same(d.editedSettings().thelasttextfieldcolor, field));
             EXPECT_TRUE(same(fill(p->cv2), field));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts with no chooser or preferences window open and the same settings, so no
        // case sees another's writes.
        closeWindows();
        w->editedSettings().thelasttextcolor = lastText;
        w->editedSettings().thelasttextfieldcolor = field;
        w->editedSettings().thelastdefaultcolor = dflt;
        w->editedSettings().customcolor[2] = fav;
        // Puts the known background on the main window's field, which the background case checks
        // is still there after Okay.
        w->applyTextFieldColor(field);
        wPrefs *p = nullptr;
        if (c.fromPrefs) {
            // Opened by a click for the cases that need the preferences window. Otherwise p stays
            // null and the chooser's parent is the main window.
            QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->Settings), Qt::LeftButton);
            p = prefs();
        }
        // Turned off, so only the chooser's Okay can arm it again, as checked at the end of the
        // loop.
        ui(w).tStyleCheckTimer->setMode(platform::Timer::Off);
        // The snapshot count before the chooser opens, to compare with after Okay.
        const int levels = undoLevels(*w);
        colorchooser *sheet = colorchooser::openFor(p ? static_cast<QWidget *>(p) : w.get(), QString::fromLatin1(c.target), w.get());
        // The starting colour shows which setting the target reads.
        EXPECT_TRUE(same(sheet->color(), c.start));
        // Cancel after moving the sliders writes nothing.
        setSliders(*sheet, 200, 200, 200);
        sheet->PushButton2->click();
        // Flushes deferred deletion, so the cancelled chooser is gone before the same target opens
        // a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(same(w->editedSettings().thelasttextcolor, lastText));
        EXPECT_TRUE(same(w->editedSettings().thelasttextfieldcolor, field));

        sheet = colorchooser::openFor(p ? static_cast<QWidget *>(p) : w.get(), QString::fromLatin1(c.target), w.get());
        setSliders(*sheet, 255, 0, 128);
        EXPECT_EQ(sheet->colortext->text(), "255,0,128");
        // Okay, after the sliders have set the chosen colour.
        sheet->PushButton1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(platform::SharedWindow<colorchooser>::existing(), nullptr); // closed for every target
        c.check(*w, p);
        // Only the main window's target re-arms the style read-out and takes a snapshot.
        const bool main = platform::textEquals(c.target, colorchooser::kMainTextColor);
        EXPECT_EQ(ui(w).tStyleCheckTimer->isActive(), main);
        EXPECT_EQ(undoLevels(*w), levels + (main ? 1 : 0));
    }
}

TEST_F(PrefsTest, PreferencesColourButtonsOpenTheChooserOnTheirTarget)
{
    w->editedSettings().thelasttextcolor = rgb(10, 20, 30);
    QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->Settings), Qt::LeftButton);
    wPrefs &p = *prefs();
    // Each preferences button with the target it must open the chooser on. Button index 0 gives
    // favoritecolor1 and index 5 gives favoritecolor6, so the target names count from one.
    const struct
    {
        QPushButton *button;
        QString target;
    } buttons[] = {
        {p.PushButton4, colorchooser::kTextFieldColor},    {p.PushButton3, colorchooser::kDefaultColor},
        {p.editColorButtons[0], "favoritecolor1"},         {p.editColorButtons[5], "favoritecolor6"},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.target.toStdString());
        b.button->click();
        colorchooser *c = platform::SharedWindow<colorchooser>::existing();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->whatcolorcalledthewindow, b.target);
        // The chooser opened from a preferences button is parented to the preferences window.
        EXPECT_EQ(c->parentWidget(), &p);
        // Cancel and a flush, so the next button opens a fresh chooser.
        c->PushButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Choose Color..." first resets the main window's background property to
    // the swatch, undoing a colour an earlier Cancel of the window kept.
    w->editedSettings().thelasttextfieldcolor = rgb(1, 2, 3);
    p.PushButton4->click();
    // The click reset the property from 1,2,3 to the swatch's fill, before any chooser choice.
    EXPECT_TRUE(same(w->editedSettings().thelasttextfieldcolor, fill(p.cv2)));
}
