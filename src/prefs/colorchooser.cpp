/*
 * A fixed-size sheet dialog: three 0–255 sliders feed a swatch and an "r,g,b" label. openFor takes
 * the shared instance, shows it as a sheet, sets the main view and the target, and then calls
 * loadthecolor; loadthecolor reads both of those, so this order is needed. Through targetOf, the
 * target string chooses where loadthecolor reads the start colour and where Okay writes it: the
 * main view, or controls of an open preferences window. Okay and Cancel both end in close(), and
 * the same dialog serves the next call.
 */
#include "prefs/colorchooser.h"

#include "mainwindow/controls/WindowControls.h"
#include "platform/SharedWindow.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "prefs/wPrefs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

using mainwindow::controls::RectangleControl;

using store::Rgb;

namespace prefs {

const QString colorchooser::kMainTextColor = QStringLiteral("thelasttextcolor-main");
const QString colorchooser::kTextFieldColor = QStringLiteral("thelasttextfieldcolor");
const QString colorchooser::kDefaultColor = QStringLiteral("defaultcolor");

QString colorchooser::favoriteColorTarget(int slot)
{
    // Slots count from 0 but names from 1: slot 2 gives "favoritecolor3".
    return QStringLiteral("favoritecolor%1").arg(slot + 1);
}

namespace {

enum class Target { MainText, TextField, Default, Favorite, None };

// The first target of the table the text names (case ignored), with the
// favourite slot 0..5 for the favourites.
Target targetOf(const QString &text, int &slot)
{
    // The names are tried in this order, and the first match wins.
    if (platform::textEquals(text, colorchooser::kTextFieldColor))
        return Target::TextField;
    if (platform::textEquals(text, colorchooser::kMainTextColor))
        return Target::MainText;
    if (platform::textEquals(text, colorchooser::kDefaultColor))
        return Target::Default;
    // Only slots 0 to 5 are tried: "favoritecolor7" gives None, and slot keeps the value it came
    // in with.
    for (int i = 0; i < 6; ++i)
        if (platform::textEquals(text, colorchooser::favoriteColorTarget(i))) {
            slot = i;
            return Target::Favorite;
        }
    return Target::None;
}

Rgb fillOf(const RectangleControl *swatch)
{
    // A missing swatch, as when no preferences window is open, reads as black.
    return swatch ? Rgb(swatch->fillColor().rgb()) : store::rgb(0, 0, 0);
}

wPrefs *openPrefs()
{
    // Returns the existing preferences window without making one, so targets on it are skipped
    // when it is not open.
    return platform::SharedWindow<wPrefs>::existing();
}

QSlider *makeSlider(QWidget *parent, int top)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setGeometry(73, top, 200, 16);
    s->setRange(0, 255);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(20);
    // Without tracking, a drag reports its value only on release, so the swatch and text follow
    // the drag's end; keyboard and page steps still report at once.
    s->setTracking(false);
    return s;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &r, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QFrame *makeSeparator(QWidget *parent, const QRect &r, bool vertical)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(r);
    return f;
}

} // namespace

colorchooser::colorchooser(QWidget *parent)
    : QDialog(parent)
{
    Layout();
    CreateControls();
}

void colorchooser::Layout()
{
    setObjectName(QStringLiteral("colorchooser"));
    setWindowTitle(QStringLiteral("Choose A Color..."));
    // The controls below are placed at fixed coordinates inside this 380 by 128 area.
    setFixedSize(380, 128);
    // With the close and min/max buttons removed, the sheet is left through Okay, Cancel or
    // Escape.
    setWindowFlags((windowFlags() | Qt::Sheet | Qt::CustomizeWindowHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
}

void colorchooser::CreateControls()
{
    Rectangle1 = new RectangleControl(this);
    Rectangle1->setGeometry(286, 9, 87, 72);
    Rectangle1->setFillColor(Qt::white);
    Rectangle1->setBorderColor(Qt::black);
    Rectangle1->setBorderWidth(1);
    // The inner swatch sits one pixel inside Rectangle1's border: 85 by 70 inside 87 by 72.
    cv1 = new RectangleControl(Rectangle1);
    cv1->setGeometry(1, 1, 85, 70);
    cv1->setFillColor(Qt::black);
    cv1->setFocusPolicy(Qt::NoFocus);
    redslider = makeSlider(this, 10);
    greenslider = makeSlider(this, 35);
    blueslider = makeSlider(this, 60);
    PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1->setGeometry(307, 100, 68, 20);
    PushButton1->setDefault(true);
    StaticText1 = makeLabel(this, QStringLiteral("Red:"), {13, 10, 100, 20}, QColor(0xD8, 0, 0));
    StaticText2 = makeLabel(this, QStringLiteral("Green:"), {13, 35, 100, 20}, QColor(0x13, 0x7F, 0x13));
    StaticText3 = makeLabel(this, QStringLiteral("Blue:"), {13, 60, 100, 20}, QColor(0x13, 0x13, 0x7F));
    Separator1 = makeSeparator(this, {279, -14, 1, 110}, true);
    Separator2 = makeSeparator(this, {-3, 93, 424, 4}, false);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(209, 101, 68, 20);
    Separator3 = makeSeparator(this, {194, 96, 4, 33}, true);
    colortext = makeLabel(this, QStringLiteral("0,0,0"), {85, 100, 106, 20}, Qt::black);
    StaticText4 = makeLabel(this, QStringLiteral("Color:"), {33, 99, 100, 20}, Qt::black);
    // The labels lie under the sliders they name.
    for (QLabel *l : {StaticText1, StaticText2, StaticText3, StaticText4})
        l->lower();

    // names and controls must keep the same order and length; names[i] becomes controls[i]'s
    // object name.
    const char *names[] = {"Rectangle1", "cv1", "redslider", "greenslider", "blueslider", "PushButton1",
                           "StaticText1", "StaticText2", "StaticText3", "Separator1", "Separator2",
                           "PushButton2", "Separator3", "colortext", "StaticText4"};
    QWidget *controls[] = {Rectangle1, cv1, redslider, greenslider, blueslider, PushButton1,
                           StaticText1, StaticText2, StaticText3, Separator1, Separator2,
                           PushButton2, Separator3, colortext, StaticText4};
    for (size_t i = 0; i < std::size(names); ++i)
        controls[i]->setObjectName(QString::fromLatin1(names[i]));

    // All three sliders share one slot, which redraws from all three values at once.
    for (QSlider *s : {redslider, greenslider, blueslider})
        connect(s, &QSlider::valueChanged, this, &colorchooser::updatethecolor);
    connect(PushButton1, &QPushButton::clicked, this, &colorchooser::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &colorchooser::PushButton2_Action);
}

Rgb colorchooser::color() const
{
    return store::rgb(redslider->value(), greenslider->value(), blueslider->value());
}

void colorchooser::loadthecolor()
{
    // Black stays the start colour for None, for MainText or Default with no main view, and when
    // the swatch to read is missing.
    Rgb start = store::rgb(0, 0, 0);
    int slot = 0;
    wPrefs *prefs = openPrefs();
    switch (targetOf(whatcolorcalledthewindow, slot)) {
    case Target::TextField:
        start = fillOf(prefs ? prefs->cv2 : nullptr);
        break;
    case Target::MainText:
    case Target::Default:
        if (m_main)
            start = m_main->lastTextColor();
        break;
    case Target::Favorite:
        start = fillOf(prefs ? prefs->customcolorbox[size_t(slot)] : nullptr);
        break;
    case Target::None:
        break;
    }
    {
        // Blocking the signals keeps each setValue from redrawing with some sliders still at their
        // old values; the single call below then redraws once.
        const QSignalBlocker r(redslider), g(greenslider), b(blueslider);
        redslider->setValue(store::red(start));
        greenslider->setValue(store::green(start));
        blueslider->setValue(store::blue(start));
    }
    updatethecolor();
}

void colorchooser::updatethecolor()
{
    cv1->setFillColor(QColor::fromRgb(color()));
    // For example, sliders at 255, 128 and 0 show "255,128,0".
    colortext->setText(QStringLiteral("%1,%2,%3")
                           .arg(redslider->value())
                           .arg(greenslider->value())
                           .arg(blueslider->value()));
}

void colorchooser::PushButton1_Action()
{
    const Rgb c = color();
    int slot = 0;
    wPrefs *prefs = openPrefs();
    switch (targetOf(whatcolorcalledthewindow, slot)) {
    case Target::TextField:
        // The colour goes both to the main view and to the preferences swatch cv2, which the
        // preferences window's Okay later reads.
        if (m_main)
            m_main->setLastTextFieldColor(c);
        if (prefs)
            prefs->cv2->setFillColor(QColor::fromRgb(c));
        break;
    case Target::MainText:
        // The colour is applied to the editor's selection at once.
        if (m_main)
            m_main->colorSelection(c);
        break;
    case Target::Default:
        if (prefs) {
            // The preferences window keeps the colour in defaultcolor and writes it to the
            // settings only when its own Okay runs.
            prefs->defaultcolor = c;
            prefs->rDefaultColor->setFillColor(QColor::fromRgb(c));
        }
        if (m_main)
            m_main->setLastTextColor(c);
        break;
    case Target::Favorite:
        // Only the swatch changes; the preferences window's Okay copies the swatch into the
        // settings.
        if (prefs)
            prefs->customcolorbox[size_t(slot)]->setFillColor(QColor::fromRgb(c));
        break;
    case Target::None:
        break;
    }
    // There is no accept or result code; the chosen colour leaves only through the writes above.
    close();
}

void colorchooser::PushButton2_Action()
{
    close();
}

colorchooser *colorchooser::openFor(QWidget *parent, const QString &target, mainwindow::window::ColorChooserView *main)
{
    colorchooser *c = platform::SharedWindow<colorchooser>::instance();
    platform::showSheet(c, parent);
    // The main view is set before loadthecolor, since the MainText and Default start colours come
    // from it.
    c->setMainWindow(main);
    c->whatcolorcalledthewindow = target;
    c->loadthecolor();
    return c;
}

} // namespace prefs
