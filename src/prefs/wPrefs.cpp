/*
 * A preferences window with five panes stacked in one fixed 556 by 380 content area, switched by
 * exclusive toolbar buttons: the shown pane sits at 0,0 and the rest are moved to kHiddenTop. The
 * constructor builds the controls, fills the font and list-size menus, loads the main view's
 * edited settings into the controls through Event_Open, and shows itself. The colour buttons open
 * the shared colour chooser, which writes back into this window's swatches and defaultcolor. Okay
 * copies every control into the edited settings and applies them on the main view, while Cancel
 * only closes. An event filter on the contact label makes it act as a mail link.
 */
#include "prefs/wPrefs.h"

#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/controls/WindowControls.h"
#include "platform/MakerLinks.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/SharedWindow.h"
#include "platform/Text.h"
#include "platform/UrlBuilder.h"
#include "platform/Windows.h"
#include "prefs/colorchooser.h"
#include "store/SettingsFile.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using mainwindow::fonts::plainFontFamilies;
using mainwindow::controls::RectangleControl;
using mainwindow::window::ToolButton;

using store::Rgb;

namespace prefs {

// The contact address ends the sentence, and a click on the label that shows it opens a mail to
// the same address.
const QString wPrefs::kContactText =
    QStringLiteral("Tessaline is a donationware notepad application for Linux produced by Varnholt. "
                   "If you have any queries regarding the use of this application, please email ")
    + platform::kMakerContactAddress;

const QString wPrefs::kDonationText = QStringLiteral(
    "Tessaline is a donationware application, with donations helping towards development costs. "
    "There is no suggested donation amount, but if you would like to donate, press the button above to "
    "visit the website. Although payments (including all major cards) are handled via PayPal, it is not "
    "necessary to be a PayPal user.");

namespace {

// The colours the Categories pane's swatches show, categories 1 to 10.
constexpr std::array<Rgb, 10> kCategoryColors{
    store::rgb(0xFC, 0x78, 0x78), store::rgb(0xFF, 0xC8, 0x8C), store::rgb(0xFF, 0xFF, 0xB4),
    store::rgb(0xC8, 0xFF, 0xC8), store::rgb(0xD2, 0xE6, 0xF5), store::rgb(0xDC, 0xC8, 0xFF),
    store::rgb(0x7F, 0x7F, 0x7F), store::rgb(0xBE, 0x8C, 0x7E), store::rgb(0x64, 0xD8, 0xD0),
    store::rgb(0x44, 0x77, 0xD7)};

// The list text sizes on offer, in menu order; Event_Open matches the saved size against these
// strings, so a size not listed here leaves the menu with nothing selected.
const char *const kListTextSizes[] = {"9", "10", "11", "12", "14"};

QColor colorOf(Rgb c)
{
    return QColor::fromRgb(c);
}

Rgb fillOf(const RectangleControl *r)
{
    // Reads a swatch's current fill as an Rgb; here the control must exist.
    return Rgb(r->fillColor().rgb());
}

void setLeft(QWidget *w, int left)
{
    // Moves only sideways and keeps y; panes are hidden through their top alone, so a pane being
    // shown also needs its left set back to 0.
    w->move(left, w->y());
}

void setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

template <typename T>
T *named(T *control, const char *name)
{
    // Sets the object name and hands the control back, so that it can be created, named and stored
    // in one expression.
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

void setTextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    // Both roles are set so that labels, which draw with WindowText, and text widgets, which draw
    // with Text, take the colour.
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

// ---- the pane toolbar ----

TopToolBar::TopToolBar(QWidget *parent)
    : QToolBar(parent)
{
    // The toolbar is complete once constructed, so wPrefs can reach its buttons right away.
    Constructor();
}

void TopToolBar::Constructor()
{
    setObjectName(QStringLiteral("TopToolBar1"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    setFloatable(false);
    // Each row names the member it fills through a pointer to member, so one loop fills all eight
    // members without code for each item.
    struct Item
    {
        ToolButton *TopToolBar::*property;
        const char *name;
        int style;
        const char *caption;
        const char *icon;
    };
    // Rows are in display order: flexible spaces flank the buttons, and the separator splits
    // Colors from About.
    static const Item table[] = {
        {&TopToolBar::ToolItem1, "ToolItem1", FlexibleSpace, "Untitled", nullptr},
        {&TopToolBar::General, "General", ToggleButton, "General", "settingsicon"},
        {&TopToolBar::Categories, "Categories", ToggleButton, "Categories", "Categoriesicon"},
        {&TopToolBar::DefaultStyle, "DefaultStyle", ToggleButton, "Default Style", "Stylesicon"},
        {&TopToolBar::Colors, "Colors", ToggleButton, "Colors", "coloredtick"},
        {&TopToolBar::ToolItem3, "ToolItem3", Separator, "Untitled", nullptr},
        {&TopToolBar::About, "About", ToggleButton, "Tessaline", "NewPencil32"},
        {&TopToolBar::ToolItem2, "ToolItem2", FlexibleSpace, "Untitled", nullptr},
    };
    // In an exclusive group, checking one button unchecks the others, so only one pane button
    // stays pushed.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (const Item &it : table) {
        auto *b = new ToolButton(this);
        this->*(it.property) = b;
        b->setName(QString::fromLatin1(it.name));
        b->setStyle(it.style);
        b->setEnabled(true);
        b->setText(QString::fromLatin1(it.caption));
        b->setHelpTag(QString());
        if (it.style == ToggleButton) {
            b->setCheckable(true);
            group->addAction(b);
            // A picture that cannot be found leaves the button with its text only.
            if (const QPixmap *pic = platform::picture(QString::fromLatin1(it.icon)))
                b->setIcon(QIcon(*pic));
        }
        addAction(b);
        if (it.style == Separator) {
            // Drawn as the toolbar's own separator line; the item stays for its name.
            insertSeparator(b);
            // Hiding the action hides only its own widget; the separator inserted before it stays
            // drawn.
            b->setVisible(false);
        }
        // The toolbar's widgets take no focus, so Tab stays among the pane's controls.
        if (QWidget *w = widgetForAction(b))
            w->setFocusPolicy(Qt::NoFocus);
        // Every item emits itemAction, the spaces and the separator too; TopToolBar1_Action
        // ignores names that are not panes.
        connect(b, &QAction::triggered, this, [this, b] { Q_EMIT itemAction(b); });
    }
}

QList<ToolButton *> TopToolBar::items() const
{
    // The same order as the table in Constructor.
    return {ToolItem1, General, Categories, DefaultStyle, Colors, ToolItem3, About, ToolItem2};
}

// ---- the window ----

wPrefs::wPrefs(mainwindow::window::PreferencesView &main)
    : m_main(&main)
{
    // Layout runs first because CreateControls adds to the layout it makes.
    Layout();
    CreateControls();
    // The controls' Open events, then the window's.
    fontmenu_Open();
    StaticText14_Open();
    notetitlesizemenu_Open();
    // Event_Open runs after the menus are filled, because it selects the saved font and list size
    // among their items.
    Event_Open();
    // The window shows itself at the end of construction, so callers get a visible window.
    show();
}

void wPrefs::Layout()
{
    setObjectName(QStringLiteral("wPrefs"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // SetFixedSize gives the window exactly the layout's size: the menu bar, if any, then the
    // toolbar over the content.
    box->setSizeConstraint(QLayout::SetFixedSize);
    // The menu bar is added only when an application menu bar model exists.
    if (platform::MenuBarModel *bar = platform::applicationMenuBar())
        box->setMenuBar(bar->createMenuBar(this));
    setWindowTitle(QStringLiteral("Preferences"));
    // With only the title hint kept there is no close button, so the window is left through Okay
    // or Cancel.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Not modal, so the main window stays usable while the preferences are open.
    setModal(false);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
}

void wPrefs::CreateControls()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    // Every pane is 556 by 320 inside this area, which leaves room below for Okay and Cancel at y
    // 340.
    m_content->setFixedSize(556, 380);
    QWidget *const c = m_content;

    // Every pane has the same size; the position given here holds only until Event_Open or a
    // toolbar choice moves it.
    auto pane = [&](const char *name, int x, int y, const QColor &fill, int border, const QColor &borderColor) {
        auto *r = named(new RectangleControl(c), name);
        r->setGeometry(x, y, 556, 320);
        r->setFillColor(fill);
        r->setBorderWidth(border);
        r->setBorderColor(borderColor);
        return r;
    };
    auto label = [](QWidget *in, const char *name, const QString &text, const QRect &r) {
        auto *l = named(new QLabel(text, in), name);
        l->setGeometry(r);
        return l;
    };
    auto button = [](QWidget *in, const char *name, const QString &text, const QRect &r) {
        auto *b = named(new QPushButton(text, in), name);
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    auto check = [](QWidget *in, const char *name, const QString &text, const QRect &r, bool on) {
        auto *b = named(new QCheckBox(text, in), name);
        // Never narrower than its caption needs in this desktop's font.
        b->setGeometry(QRect(r.topLeft(), QSize(std::max(r.width(), b->sizeHint().width()), r.height())));
        b->setChecked(on);
        return b;
    };
    auto field = [](QWidget *in, const char *name, const QRect &r) {
        auto *e = named(new QLineEdit(in), name);
        e->setGeometry(r);
        return e;
    };
    auto swatch = [](QWidget *in, const char *name, const QRect &r, const QColor &fill, int border,
                     const QColor &borderColor) {
        auto *s = named(new RectangleControl(in), name);
        s->setGeometry(r);
        s->setFillColor(fill);
        s->setBorderWidth(border);
        s->setBorderColor(borderColor);
        return s;
    };
    const QColor white(0xFF, 0xFF, 0xFF), grey(0x7F, 0x7F, 0x7F), black(0, 0, 0);

    // Default Style
    rDefaultStyleRectangle = pane("rDefaultStyleRectangle", 568, 719, white, 1, white);
    // Created at 568,719, outside the content area, so it stays out of sight until it is moved to
    // 0,0.
    QWidget *p = rDefaultStyleRectangle;
    GroupBox5 = named(new QGroupBox(QStringLiteral("Size, Color and Font"), p), "GroupBox5");
    GroupBox5->setGeometry(66, 93, 260, 165);
    // Controls inside a group box are placed relative to it.
    auto inBox5 = [](int x, int y, int w, int h) { return QRect(x - 66, y - 93, w, h); };
    fontmenu = named(new QComboBox(GroupBox5), "fontmenu");
    // For example, the font menu at 178,211 in pane terms lands at 112,118 inside the group box.
    fontmenu->setGeometry(inBox5(178, 211, 130, 18 + 4));
    // A placeholder, cleared and refilled by fontmenu_Open.
    fontmenu->addItem(QStringLiteral("Fonts"));
    StaticText11 = label(GroupBox5, "StaticText11", QStringLiteral("Default Font"), inBox5(85, 211, 100, 20));
    StaticText6 = label(GroupBox5, "StaticText6", QStringLiteral("Default Color"), inBox5(85, 171, 100, 20));
    PushButton3 = button(GroupBox5, "PushButton3", QStringLiteral("Choose"), inBox5(237, 171, 71, 20));
    defaultsize = field(GroupBox5, "defaultsize", inBox5(178, 131, 130, 22));
    defaultsize->setMaxLength(3);
    // The pattern allows at most three digits, so no sign, point or letter can be typed.
    defaultsize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), defaultsize));
    StaticText1 = label(GroupBox5, "StaticText1", QStringLiteral("Default Size"), inBox5(85, 131, 100, 20));
    rDefaultColor = swatch(GroupBox5, "rDefaultColor", inBox5(178, 171, 47, 20), white, 1, grey);
    GroupBox4 = named(new QGroupBox(QStringLiteral("Styles"), p), "GroupBox4");
    GroupBox4->setGeometry(350, 93, 140, 165);
    auto inBox4 = [](int x, int y, int w, int h) { return QRect(x - 350, y - 93, w, h); };
    boldbox = check(GroupBox4, "boldbox", QStringLiteral("Bold"), inBox4(372, 131, 80, 20), false);
    underlinebox = check(GroupBox4, "underlinebox", QStringLiteral("Underline"), inBox4(372, 171, 80, 20), false);
    italicbox = check(GroupBox4, "italicbox", QStringLiteral("Italic"), inBox4(372, 211, 80, 20), false);
    StaticText17 = label(p, "StaticText17", QStringLiteral("Choose the default text style for new notes:"),
                         {48, 65, 461, 20});
    StaticText17->setAlignment(Qt::AlignCenter);

    // Colors
    rColoursRectangle = pane("rColoursRectangle", 0, 816, white, 0, white);
    // The Colors pane starts at 0,816, below the content area, until it is shown.
    p = rColoursRectangle;
    // Six favourite slot positions, the left column first and then the right, rows about 33 pixels
    // apart; slot i here is favourite slot i of the colour chooser.
    static const int slotAt[6][2] = {{44, 62}, {44, 95}, {44, 128}, {299, 62}, {299, 94}, {299, 127}};
    static const char *const boxNames[6] = {"customcolorbox(0)", "customcolorbox(1)", "customcolorbox(2)",
                                            "customcolorbox(3)", "customcolorbox(4)", "customcolorbox(5)"};
    static const char *const fieldNames[6] = {"customcolorfield(0)", "customcolorfield(1)",
                                              "customcolorfield(2)", "customcolorfield(3)",
                                              "customcolorfield(4)", "customcolorfield(5)"};
    static const char *const editNames[6] = {"PushButton6", "PushButton7", "PushButton8",
                                             "PushButton9", "PushButton10", "PushButton11"};
    // Event_Open replaces these starting fills with the saved custom colours.
    for (int i = 0; i < 6; ++i)
        customcolorbox[size_t(i)] = swatch(p, boxNames[i], {slotAt[i][0], slotAt[i][1], 22, 22},
                                           i == 0 ? QColor(0xFC, 0xFF, 0xFF) : white, 0, white);
    // Each name field sits 83 pixels right of its swatch; the Edit button placed below sits 28
    // pixels right of it, between the two.
    for (int i = 0; i < 6; ++i)
        customcolorfield[size_t(i)] = field(p, fieldNames[i], {slotAt[i][0] + 83, slotAt[i][1], 120, 22});
    StaticText12 = label(p, "StaticText12", QStringLiteral("Custom Colors"), {28, 30, 460, 20});
    // The two radio buttons share the pane as parent, so checking one unchecks the other.
    textfieldcolors = named(new QRadioButton(QStringLiteral("Print colors as they are in the text field"), p),
                            "textfieldcolors");
    textfieldcolors->setGeometry(44, 268, 285, 20);
    blackcolors = named(new QRadioButton(QStringLiteral("Convert all text to black for printing"), p),
                        "blackcolors");
    blackcolors->setGeometry(44, 236, 285, 20);
    StaticText13 = label(p, "StaticText13", QStringLiteral("Print Colors"), {28, 204, 161, 20});
    Separator1 = named(new QFrame(p), "Separator1");
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setGeometry(28, 175, 499, 2);
    // The Edit button in slot i opens the chooser on favourite slot i, through the index captured
    // in CreateControls' connections.
    for (int i = 0; i < 6; ++i)
        editColorButtons[size_t(i)] =
            button(p, editNames[i], QStringLiteral("Edit"), {slotAt[i][0] + 28, slotAt[i][1] + 1, 50, 20});

    // Categories
    rCategoriesRectangle = pane("rCategoriesRectangle", 0, 407, white, 1, white);
    // Categories 1 to 10 are laid out by index, not one by one.
    p = rCategoriesRectangle;
    static const char *const rectNames[10] = {"Rectangle1", "Rectangle2", "Rectangle3", "Rectangle4",
                                              "Rectangle5", "Rectangle6", "Rectangle7", "Rectangle8",
                                              "Rectangle9", "Rectangle10"};
    static const char *const fieldNames10[10] = {"edit1", "edit2", "edit3", "edit4", "edit5",
                                                 "edit6", "edit7", "edit8", "edit9", "edit10"};
    for (int k = 0; k < 10; ++k) {
        // Categories 1 to 5 go in the left column at x 52 and 6 to 10 in the right at x 314; for
        // example k = 7 gives x 314, y 117 + 33·2 = 183.
        const int x = k < 5 ? 52 : 314;
        const int y = 117 + 33 * (k % 5);
        Rectangle[size_t(k)] = swatch(p, rectNames[k], {x, y, 50, 22}, white, 1, grey);
        edit[size_t(k)] = field(p, fieldNames10[k], {x + 70, y, 120, 22});
    }
    StaticText7 = label(p, "StaticText7", QStringLiteral("Use the following category names when labeling notes:"),
                        {53, 80, 451, 20});
    StaticText7->setAlignment(Qt::AlignCenter);
    // Tab runs down the left column and then on down the right one, edit1 through edit10.
    for (int k = 0; k + 1 < 10; ++k)
        QWidget::setTabOrder(edit[size_t(k)], edit[size_t(k + 1)]);

    // The pane toolbar
    TopToolBar1 = new TopToolBar(this);
    // The toolbar is sized to the content's width so that the fixed layout lines them up.
    TopToolBar1->setFixedSize(556, 60);

    // About
    rAboutRectangle = pane("rAboutRectangle", 568, 0, black, 1, black);
    // The About pane is black and its labels are set light grey below, so the text stays readable.
    p = rAboutRectangle;
    const QColor lightGrey(0xC8, 0xC8, 0xC8);
    auto canvas = [&](const char *name, const QRect &r, const char *picture) {
        auto *l = label(p, name, QString(), r);
        l->setFocusPolicy(Qt::NoFocus);
        if (const QPixmap *pic = platform::picture(QString::fromLatin1(picture)))
            l->setPixmap(*pic);
        return l;
    };
    Canvas2 = canvas("Canvas2", {17, 159, 32, 32}, "donatecard");
    StaticText15 = label(p, "StaticText15", QStringLiteral("Tessaline Donations"), {61, 171, 475, 20});
    // The Donate button is a child of the StaticText15 label, so its x is relative to the label:
    // 227 − 61 = 166.
    howtobutton11 = button(StaticText15, "howtobutton11", QStringLiteral("Donate..."), {227 - 61, 0, 100, 20});
    Canvas1 = canvas("Canvas1", {17, 32, 32, 32}, "NewPencil32");
    StaticText14 = label(p, "StaticText14", QStringLiteral("About Tessaline"), {61, 44, 300, 20});
    StaticText16 = label(p, "StaticText16", kDonationText, {17, 199, 519, 80});
    registrationtext111 = label(p, "registrationtext111", kContactText, {17, 72, 519, 63});
    for (QLabel *l : {StaticText14, StaticText15, StaticText16, registrationtext111})
        setTextColor(l, lightGrey);
    for (QLabel *l : {StaticText14, StaticText15}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    for (QLabel *l : {StaticText16, registrationtext111}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The filter lets eventFilter turn hover and press on the contact text into cursor changes and
    // a mail link.
    registrationtext111->installEventFilter(this);

    // General
    rGeneralRectangle = pane("rGeneralRectangle", 568, 352, white, 0, white);
    // The General pane is shown first; Event_Open moves it to 0,0.
    p = rGeneralRectangle;
    t3 = label(p, "t3", QStringLiteral("Color for the text area backgrounds"), {53, 50, 279, 16});
    StaticText8 = label(p, "StaticText8", QStringLiteral("Choose the text size for the note list"), {53, 88, 279, 20});
    notetitlesizemenu = named(new QComboBox(p), "notetitlesizemenu");
    notetitlesizemenu->setGeometry(329, 90, 120, 22);
    PushButton4 = button(p, "PushButton4", QStringLiteral("Choose Color..."), {329, 50, 120, 20});
    cv2 = swatch(p, "cv2", {463, 52, 38, 20}, white, 1, black);
    showconfirmceckbox = check(p, "showconfirmceckbox", QStringLiteral("Show confirm dialog when deleting notes"),
                               {53, 132, 300, 20}, true);
    versioncheckcheckbox = check(p, "versioncheckcheckbox",
                                 QStringLiteral("Check for updates to Tessaline automatically"), {53, 252, 335, 20},
                                 false);
    PushButton5 = button(p, "PushButton5", QStringLiteral("Check Now"), {400, 252, 97, 20});
    cPlayAlarmSound = check(p, "cPlayAlarmSound", QStringLiteral("Play alarm sound for note reminders"),
                            {53, 172, 273, 20}, true);
    cUseAbbreviatedNoteTextForTitle =
        check(p, "cUseAbbreviatedNoteTextForTitle", QStringLiteral("Use abbreviated note text for note titles"),
              {53, 212, 300, 20}, false);

    // Okay and Cancel
    but1 = button(c, "but1", QStringLiteral("Okay"), {282, 340, 69, 20});
    // Enter presses Okay; the other buttons have auto-default off, so focus does not move the
    // default to them.
    but1->setDefault(true);
    PushButton1 = button(c, "PushButton1", QStringLiteral("Cancel"), {189, 340, 69, 20});

    // layout() is the box made in Layout(): the toolbar goes above the content.
    layout()->addWidget(TopToolBar1);
    layout()->addWidget(m_content);

    // Events
    connect(TopToolBar1, &TopToolBar::itemAction, this, &wPrefs::TopToolBar1_Action);
    connect(but1, &QPushButton::clicked, this, &wPrefs::but1_Action);
    connect(PushButton1, &QPushButton::clicked, this, &wPrefs::PushButton1_Action);
    connect(PushButton4, &QPushButton::clicked, this, &wPrefs::PushButton4_Action);
    connect(PushButton3, &QPushButton::clicked, this, &wPrefs::PushButton3_Action);
    // Each Edit button's lambda captures its own slot index by value.
    for (int i = 0; i < 6; ++i)
        connect(editColorButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { editFavoriteColor(i); });
    // Only the user's choice runs a radio button's action.
    connect(textfieldcolors, &QRadioButton::clicked, this, &wPrefs::textfieldcolors_Action);
    // Because only clicked is connected, setting the radio buttons in Event_Open does not change
    // printcolors.
    connect(blackcolors, &QRadioButton::clicked, this, &wPrefs::blackcolors_Action);
    connect(PushButton5, &QPushButton::clicked, this, &wPrefs::PushButton5_Action);
    connect(howtobutton11, &QPushButton::clicked, this, &wPrefs::howtobutton11_Action);
}

// ---- the controls' Open events ----

void wPrefs::fontmenu_Open()
{
    // Clearing first means a second call does not list the fonts twice.
    fontmenu->clear();
    // Font 0 is left out: the list starts at the second installed font.
    const QStringList fonts = plainFontFamilies(QFontDatabase::families());
    // The loop starts at index 1, so the first family is left out as the comment above says.
    for (int i = 1; i < fonts.size(); ++i)
        fontmenu->addItem(fonts[i]);
    // No font is selected until Event_Open finds the saved one; when none matches, the text stays
    // empty and Okay keeps the saved font.
    fontmenu->setCurrentIndex(-1);
}

void wPrefs::notetitlesizemenu_Open()
{
    notetitlesizemenu->clear();
    for (const char *size : kListTextSizes)
        notetitlesizemenu->addItem(QString::fromLatin1(size));
    // With no size selected, Okay reads empty text and leaves the list size unchanged.
    notetitlesizemenu->setCurrentIndex(-1);
}

void wPrefs::StaticText14_Open()
{
    // The application's version is appended to the heading, for example "v" followed by the value
    // set on QApplication.
    StaticText14->setText(QStringLiteral("About Tessaline v") + QApplication::applicationVersion());
}

// ---- panes ----

std::array<RectangleControl *, 5> wPrefs::panes() const
{
    // This order is the pane index that showPane and TopToolBar1_Action use: About 0, General 1,
    // Categories 2, DefaultStyle 3, Colors 4.
    return {rAboutRectangle, rGeneralRectangle, rCategoriesRectangle, rDefaultStyleRectangle, rColoursRectangle};
}

int wPrefs::shownPane() const
{
    const auto all = panes();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->pos() == QPoint(0, 0))
            return int(i);
    return -1;
}

void wPrefs::TopToolBar1_Action(ToolButton *item)
{
    if (!item)
        return;
    // The names follow panes() order, so the index found picks the pane directly.
    static const char *const names[] = {"About", "General", "Categories", "DefaultStyle", "Colors"};
    int chosen = -1;
    // Names are compared through platform::textEquals, the same as the other name checks in this
    // code.
    for (int i = 0; i < 5 && chosen < 0; ++i)
        if (platform::textEquals(item->Name(), QLatin1String(names[i])))
            chosen = i;
    // The spaces and the separator match no name and leave the panes where they are.
    if (chosen < 0)
        return;
    const auto all = panes();
    for (int i = 0; i < 5; ++i) {
        if (i == chosen) {
            setLeft(all[size_t(i)], 0);
            setTop(all[size_t(i)], 0);
        } else {
            // Hidden panes keep their left; only the pane being shown has its left reset.
            setTop(all[size_t(i)], kHiddenTop);
        }
    }
}

void wPrefs::showPane(Pane pane)
{
    const auto all = panes();
    const std::array<ToolButton *, 5> buttons{TopToolBar1->About, TopToolBar1->General, TopToolBar1->Categories,
                                              TopToolBar1->DefaultStyle, TopToolBar1->Colors};
    for (size_t i = 0; i < all.size(); ++i) {
        // Unlike TopToolBar1_Action, this call does not come from the toolbar, so it also checks
        // the matching button, and the exclusive group unchecks the rest. A pane value outside 0
        // to 4 hides every pane and checks none.
        if (int(i) == pane) {
            setLeft(all[i], 0);
            setTop(all[i], 0);
            buttons[i]->setChecked(true);
        } else {
            setTop(all[i], kHiddenTop);
        }
    }
}

// ---- loading and applying ----

void wPrefs::Event_Open()
{
    // Without a main view the controls keep the defaults they were built with.
    if (!m_main)
        return;
    mainwindow::window::PreferencesView &w = *m_main.get();
    const store::SavedSettings &s = w.editedSettings();
    cv2->setFillColor(w.editorBackground());
    showconfirmceckbox->setChecked(s.showconfirmdialog);
    cPlayAlarmSound->setChecked(s.pPlayAlarmSound);
    printcolors = s.printcolor;
    // Any value other than "printinblack" selects printing in colour; setChecked here does not
    // emit clicked, so printcolors keeps the saved string.
    if (platform::textEquals(printcolors, QStringLiteral("printinblack")))
        blackcolors->setChecked(true);
    else
        textfieldcolors->setChecked(true);
    // For example, a saved size of 12 gives "12", which selects menu index 3.
    const QString listSize = QString::number(w.listTextSize());
    for (int i = 0; i < int(std::size(kListTextSizes)); ++i)
        if (listSize == QLatin1String(kListTextSizes[i])) {
            notetitlesizemenu->setCurrentIndex(i);
            break;
        }
    for (int i = 0; i < fontmenu->count(); ++i)
        if (platform::textEquals(fontmenu->itemText(i), s.defaultfont)) {
            fontmenu->setCurrentIndex(i);
            break;
        }
    defaultsize->setText(QString::number(s.defaultsize));
    // The pending default colour is kept apart from the settings, so the chooser can change it and
    // Okay saves it.
    defaultcolor = s.thelastdefaultcolor;
    rDefaultColor->setFillColor(colorOf(defaultcolor));
    const QString yes = QStringLiteral("true");
    // Only "true" checks a box; any other value leaves the box unchecked, as it was built.
    if (platform::textEquals(s.defaultunderline, yes))
        underlinebox->setChecked(true);
    if (platform::textEquals(s.defaultbold, yes))
        boldbox->setChecked(true);
    if (platform::textEquals(s.defaultitalic, yes))
        italicbox->setChecked(true);
    if (s.pUseAbbreviatedNoteAsName)
        cUseAbbreviatedNoteTextForTitle->setChecked(true);
    if (s.autoversioncheck)
        versioncheckcheckbox->setChecked(true);
    // The category swatches always show the fixed colours from kCategoryColors, not saved ones.
    for (size_t k = 0; k < 10; ++k)
        Rectangle[k]->setFillColor(colorOf(kCategoryColors[k]));
    // The names are read here as copies; Okay writes them back through labelNames' pointers.
    const std::array<QString, 10> names = s.labelNameTexts();
    for (size_t k = 0; k < 10; ++k)
        edit[k]->setText(names[k]);
    for (size_t i = 0; i < 6; ++i) {
        customcolorfield[i]->setText(s.customcolorname[i]);
        customcolorbox[i]->setFillColor(colorOf(s.customcolor[i]));
    }
    // The General pane, its button pushed.
    setTop(rAboutRectangle, kHiddenTop);
    setLeft(rGeneralRectangle, 0);
    setTop(rGeneralRectangle, 0);
    TopToolBar1->General->setChecked(true);
    setTop(rCategoriesRectangle, kHiddenTop);
    setTop(rDefaultStyleRectangle, kHiddenTop);
    setTop(rColoursRectangle, kHiddenTop);
}

void wPrefs::but1_Action()
{
    // Without a main view, Okay only closes and saves nothing.
    if (!m_main) {
        close();
        return;
    }
    mainwindow::window::PreferencesView &w = *m_main.get();
    store::SavedSettings &s = w.editedSettings();
    // The open note is saved before any setting changes.
    w.saveOpenNote();
    const Rgb background = fillOf(cv2);
    s.thelasttextfieldcolor = background;
    s.printcolor = printcolors;
    // The background colour is applied to the text fields at once, as well as stored.
    w.applyTextFieldColor(background);
    for (size_t i = 0; i < 6; ++i) {
        s.customcolorname[i] = customcolorfield[i]->text();
        s.customcolor[i] = fillOf(customcolorbox[i]);
    }
    // Val of empty text, when nothing is selected, is not above 0, so the list size then stays as
    // it is.
    const int listSize = int(platform::Val(notetitlesizemenu->currentText()));
    if (listSize > 0)
        w.setListTextSize(listSize);
    s.showconfirmdialog = showconfirmceckbox->isChecked();
    // An empty font text, left when no saved font matched, keeps the saved font.
    if (!fontmenu->currentText().isEmpty())
        s.defaultfont = fontmenu->currentText();
    s.defaultsize = int(platform::Val(defaultsize->text()));
    s.thelastdefaultcolor = defaultcolor;
    auto flag = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); };
    s.defaultunderline = flag(underlinebox);
    s.defaultitalic = flag(italicbox);
    s.defaultbold = flag(boldbox);
    s.pPlayAlarmSound = cPlayAlarmSound->isChecked();
    s.pUseAbbreviatedNoteAsName = cUseAbbreviatedNoteTextForTitle->isChecked();
    s.autoversioncheck = versioncheckcheckbox->isChecked();
    // These are pointers into the settings, so writing through them replaces the ten category
    // names in place.
    const std::array<QString *, 10> names = s.labelNames();
    for (size_t k = 0; k < 10; ++k)
        *names[k] = edit[k]->text();
    // The window is closed before settingsApplied, so it is already hidden when the main view
    // reacts.
    close();
    w.settingsApplied();
}

void wPrefs::PushButton1_Action()
{
    close();
}

// ---- buttons and links ----

void wPrefs::openColorChooser(const QString &target)
{
    // With no main view the chooser gets null and changes only this window's controls.
    colorchooser::openFor(this, target, m_main ? &m_main->colorChooserView() : nullptr);
}

void wPrefs::PushButton4_Action()
{
    colorchooser *c = platform::SharedWindow<colorchooser>::instance();
    platform::showSheet(c, this);
    // The swatch's current colour is recorded as the last text field colour before the chooser
    // starts, and the chooser loads its start colour from cv2.
    if (m_main)
        m_main->editedSettings().thelasttextfieldcolor = fillOf(cv2);
    openColorChooser(colorchooser::kTextFieldColor);
}

void wPrefs::PushButton3_Action()
{
    openColorChooser(colorchooser::kDefaultColor);
}

void wPrefs::editFavoriteColor(int slot)
{
    openColorChooser(colorchooser::favoriteColorTarget(slot));
}

void wPrefs::textfieldcolors_Action()
{
    // The string is stored as printcolors and reaches the settings only when Okay runs.
    printcolors = QStringLiteral("printincolor");
}

void wPrefs::blackcolors_Action()
{
    printcolors = QStringLiteral("printinblack");
}

void wPrefs::PushButton5_Action()
{
    // Without a main view the button does nothing.
    if (m_main)
        m_main->checkForUpdateNow();
}

void wPrefs::howtobutton11_Action()
{
    // The donation page is encoded by webUrl before it is handed to the system's URL handler.
    platform::services().showUrl(platform::webUrl(platform::kMakerDonationPage));
}

bool wPrefs::registrationtext111_MouseDown(int, int)
{
    // The mail carries only the address, with no subject or body.
    platform::services().showUrl(platform::mailtoUrl(platform::kMakerContactAddress));
    // Returning false lets the label still receive the press.
    return false;
}

void wPrefs::registrationtext111_MouseEnter()
{
    // The cursor is set on the whole window while the pointer is over the label, and unset when it
    // leaves.
    setCursor(Qt::PointingHandCursor);
}

void wPrefs::registrationtext111_MouseExit()
{
    unsetCursor();
}

bool wPrefs::eventFilter(QObject *watched, QEvent *event)
{
    // Only the contact label is handled; every other event passes on to QDialog.
    if (watched == registrationtext111) {
        switch (event->type()) {
        case QEvent::Enter:
            registrationtext111_MouseEnter();
            break;
        case QEvent::Leave:
            registrationtext111_MouseExit();
            break;
        case QEvent::MouseButtonPress: {
            // The press position is in the label's coordinates, and the handler ignores it.
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            return registrationtext111_MouseDown(at.x(), at.y());
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace prefs
