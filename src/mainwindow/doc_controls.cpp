// The main window's 19 controls: their fonts, bounds, edge locks, tab order
// and the wiring of their events to the window's handlers.
#include "mainwindow/doc.h"

#include "mainwindow/DocToolbar.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/WindowControls.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

namespace {

// A font by name, where "System" and "SmallSystem" (case ignored) are the
// platform's fonts; size 0 keeps the platform's size.
QFont namedFont(const QString &name, int size)
{
    QFont f;
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0) {
        // The smallest readable font of some desktops is tiny; the list and
        // the boxes then use the general font one point smaller.
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (f.pointSize() > 9)
            f.setPointSize(f.pointSize() - 1);
    } else {
        f = QFont(name);
    }
    if (size > 0)
        f.setPointSize(size);
    return f;
}

void setColors(QWidget *w, const QColor &text, const QColor &base)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, base);
    w->setPalette(p);
}

QTextEdit *styledField(QWidget *parent, const QString &name)
{
    auto *f = new QTextEdit(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAcceptRichText(true);
    // The window keeps its own undo history in files; Qt's must not compete.
    f->setUndoRedoEnabled(false);
    f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColors(f, Qt::black, Qt::white);
    return f;
}

} // namespace

void doc::CreateControls()
{
    QWidget *c = m_content;
    auto place = [this](QWidget *w, int x, int y, int width, int height, unsigned locks) {
        w->setGeometry(x, y, width, height);
        if (locks)
            m_locked.push_back({w, locks, QRect(x, y, width, height)});
    };

    // The update-check socket sits idle until a check starts it.
    versionsocket = new QObject(this);
    versionsocket->setObjectName(QStringLiteral("versionsocket"));

    // The note editor.
    Field1 = styledField(c, QStringLiteral("Field1"));
    Field1->setFont(QFont(QStringLiteral("Arial"), 12));
    Field1->setTabChangesFocus(false); // Tab types a tab into the note
    place(Field1, 180, 32, 402, 326, LockLeft | LockTop | LockRight | LockBottom);
    connect(Field1, &QTextEdit::textChanged, this, &doc::Field1_TextChange);
    Field1->viewport()->installEventFilter(this);
    connect(Field1, &QTextEdit::cursorPositionChanged, this, &doc::Field1_SelChange);

    // The note list.
    ListBox1 = new NoteListBox(c);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::StyledPanel);
    ListBox1->setFont(namedFont(QStringLiteral("smallsystem"), 0));
    ListBox1->setDefaultRowHeight(17);
    place(ListBox1, 8, 32, 165, 326, LockLeft | LockTop | LockBottom);
    connect(ListBox1, &NoteListBox::dropObject, this, &doc::ListBox1_DropObject);
    connect(ListBox1, &NoteListBox::gotFocus, this, &doc::ListBox1_GotFocus);
    connect(ListBox1, &NoteListBox::doubleClick, this, &doc::ListBox1_DoubleClick);
    connect(ListBox1, &NoteListBox::cellClick, this,
            [this](int row, int column, int x, int y) { ListBox1_CellClick(row, column, x, y); });
    connect(ListBox1, &NoteListBox::change, this, &doc::ListBox1_Change);
    ListBox1->cellBackgroundPaint = [this](QPainter &g, int row, int column, const QRect &cell) {
        return ListBox1_CellBackgroundPaint(g, row, column, cell);
    };
    // The swatch follows the open note's row whenever the list draws notes.
    ListBox1->noteRowsPainted = [this] { setthelabel(); };
    connect(ListBox1, &NoteListBox::dragRow, this, [this](int row) { ListBox1_DragRow(row); });
    ListBox1->installEventFilter(this);

    // The splitter grip.
    sliderectangle = new RectangleControl(c);
    sliderectangle->setObjectName(QStringLiteral("sliderectangle"));
    sliderectangle->setFillColor(QColor(0x64, 0x64, 0x64));
    sliderectangle->setBorderWidth(0);
    place(sliderectangle, 176, 170, 2, 35, 0);
    connect(sliderectangle, &RectangleControl::mouseDrag, this, [this](int x, int y) {
        m_mouseX = sliderectangle->mapTo(m_content, QPoint(x, y)).x();
        sliderectangle_MouseDrag(x, y);
    });
    connect(sliderectangle, &RectangleControl::mouseExit, this, &doc::sliderectangle_MouseExit);
    connect(sliderectangle, &RectangleControl::mouseDown, this,
            [this](int x, int y) { sliderectangle_MouseDown(x, y); });
    connect(sliderectangle, &RectangleControl::mouseEnter, this, &doc::sliderectangle_MouseEnter);

    // The category swatch.
    Rectangle1 = new RectangleControl(c);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setFillColor(Qt::white);
    Rectangle1->setBorderWidth(1);
    Rectangle1->setBorderColor(QColor(0x3C, 0x3C, 0x3C));
    place(Rectangle1, 562, 6, 20, 20, LockTop | LockRight);
    connect(Rectangle1, &RectangleControl::mouseEnter, this, &doc::Rectangle1_MouseEnter);
    connect(Rectangle1, &RectangleControl::mouseExit, this, &doc::Rectangle1_MouseExit);
    connect(Rectangle1, &RectangleControl::mouseDown, this, [this](int x, int y) { Rectangle1_MouseDown(x, y); });

    // Hidden styled buffer.
    blackfield = styledField(c, QStringLiteral("blackfield"));
    blackfield->setFont(namedFont(QStringLiteral("System"), 12));
    blackfield->setTabChangesFocus(true);
    place(blackfield, 741, 41, 10, 10, LockLeft | LockTop);
    blackfield->setVisible(false);

    // The search box, its grey text the placeholder.
    eFindField = new QLineEdit(c);
    eFindField->setObjectName(QStringLiteral("eFindField"));
    eFindField->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    setColors(eFindField, QColor(0x64, 0x64, 0x64), Qt::white);
    eFindField->setText(QStringLiteral("Search..."));
    eFindField->setTextMargins(0, 0, 10, 0); // room for the scope arrow
    place(eFindField, 8, 8, 165, 19, LockLeft);
    eFindField->installEventFilter(this);

    // The search-scope arrow, inside the search box at its right end.
    searchpopup = new PopupArrow(eFindField);
    searchpopup->setObjectName(QStringLiteral("searchpopup"));
    searchpopup->resize(10, 10);
    searchpopup->setEnabled(false);
    placeSearchArrow();
    connect(searchpopup, &PopupArrow::mouseDown, this, [this](int x, int y) { searchpopup_MouseDown(x, y); });

    // Undo-snapshot and statistics timers, off.
    mUndoBackupTimer = new platform::Timer(this, 450, platform::Timer::Off);
    mUndoBackupTimer->setObjectName(QStringLiteral("mUndoBackupTimer"));
    mUndoBackupTimer->action = [this] { mUndoBackupTimer_Action(); };
    lengthtimer = new platform::Timer(this, 500, platform::Timer::Off);
    lengthtimer->setObjectName(QStringLiteral("lengthtimer"));
    lengthtimer->action = [this] { lengthtimer_Action(); };

    // The toolbar, in the window's toolbar area.
    createToolbar();

    // Size and font boxes: typed into or chosen from; skipped by Tab.
    cSizeBox = new QComboBox(c);
    cSizeBox->setObjectName(QStringLiteral("cSizeBox"));
    cSizeBox->setEditable(true);
    cSizeBox->setInsertPolicy(QComboBox::NoInsert);
    cSizeBox->setCompleter(nullptr);
    cSizeBox->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    cSizeBox->setFocusPolicy(Qt::ClickFocus);
    cSizeBox->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    cSizeBox->setToolTip(QStringLiteral("Size"));
    place(cSizeBox, 516, 6, 40, 20, LockTop | LockRight);
    connect(cSizeBox, &QComboBox::currentTextChanged, this, &doc::cSizeBox_Change);
    cSizeBox->installEventFilter(this);

    cFontBox = new QComboBox(c);
    cFontBox->setObjectName(QStringLiteral("cFontBox"));
    cFontBox->setEditable(true);
    cFontBox->setInsertPolicy(QComboBox::NoInsert);
    cFontBox->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    cFontBox->setFocusPolicy(Qt::ClickFocus);
    cFontBox->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    cFontBox->setToolTip(QStringLiteral("Font"));
    place(cFontBox, 360, 6, 152, 20, LockTop | LockRight);
    connect(cFontBox, &QComboBox::currentTextChanged, this, &doc::cFontBox_Change);
    cFontBox->installEventFilter(this);

    // Italic, underline and bold buttons, each caption in its own style.
    auto bevel = [&](const QString &name, const QString &caption, const QString &tip, int x) {
        auto *b = new BevelButton(c);
        b->setObjectName(name);
        b->setText(caption);
        QFont f(QStringLiteral("Lucidia Grande"), 12);
        f.setItalic(caption == QLatin1String("I"));
        f.setUnderline(caption == QLatin1String("U"));
        f.setBold(caption == QLatin1String("B"));
        b->setFont(f);
        b->setToolTip(tip);
        place(b, x, 6, 22, 22, LockTop | LockRight);
        return b;
    };
    cItalicBox = bevel(QStringLiteral("cItalicBox"), QStringLiteral("I"), QStringLiteral("Italic"), 310);
    connect(cItalicBox, &QToolButton::clicked, this, &doc::cItalicBox_Action);
    cUnderlineBox = bevel(QStringLiteral("cUnderlineBox"), QStringLiteral("U"), QStringLiteral("Underline"), 286);
    connect(cUnderlineBox, &QToolButton::clicked, this, &doc::cUnderlineBox_Action);
    cBoldBox = bevel(QStringLiteral("cBoldBox"), QStringLiteral("B"), QStringLiteral("Bold"), 262);
    connect(cBoldBox, &QToolButton::clicked, this, &doc::cBoldBox_Action);

    // The text-colour swatch.
    cColorBox = new RectangleControl(c);
    cColorBox->setObjectName(QStringLiteral("cColorBox"));
    cColorBox->setCornerOvals(5, 5);
    cColorBox->setFillColor(Qt::black);
    cColorBox->setBorderWidth(0);
    cColorBox->setToolTip(QStringLiteral("Text Color"));
    place(cColorBox, 336, 7, 20, 21, LockTop | LockRight);
    connect(cColorBox, &RectangleControl::mouseDown, this, [this](int x, int y) { cColorBox_MouseDown(x, y); });

    // Hidden field that reports fonts' canonical names.
    FontChecker = styledField(c, QStringLiteral("FontChecker"));
    FontChecker->setFont(namedFont(QStringLiteral("System"), 0));
    FontChecker->setTabChangesFocus(true);
    place(FontChecker, 1001, 244, 178, 70, 0);
    FontChecker->setVisible(false);

    // The style-check timer, armed once now.
    tStyleCheckTimer = new platform::Timer(this, 200, platform::Timer::Single);
    tStyleCheckTimer->setObjectName(QStringLiteral("tStyleCheckTimer"));
    tStyleCheckTimer->action = [this] { tStyleCheckTimer_Action(); };

    // Keyboard focus: the scope arrow (while enabled), the editor, the list,
    // the search box. The hidden fields and the style bar take no Tab.
    for (QWidget *w : {static_cast<QWidget *>(searchpopup), static_cast<QWidget *>(Field1),
                       static_cast<QWidget *>(ListBox1), static_cast<QWidget *>(eFindField)})
        w->setFocusPolicy(Qt::StrongFocus);
    sliderectangle->setFocusPolicy(Qt::NoFocus);
    Rectangle1->setFocusPolicy(Qt::NoFocus);
    cColorBox->setFocusPolicy(Qt::NoFocus);
    blackfield->setFocusPolicy(Qt::NoFocus);
    FontChecker->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(searchpopup, Field1);
    QWidget::setTabOrder(Field1, ListBox1);
    QWidget::setTabOrder(ListBox1, eFindField);
}

void doc::createToolbar()
{
    DocToolbar1 = new DocToolbar(this);
    DocToolbar1->setObjectName(QStringLiteral("DocToolbar1"));
    DocToolbar1->setMovable(false);
    DocToolbar1->setFloatable(false);
    DocToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    DocToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    DocToolbar1->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, DocToolbar1);
    connect(DocToolbar1, &DocToolbar::itemAction, this, &doc::DocToolbar1_Action);
}

void doc::placeSearchArrow()
{
    if (searchpopup && eFindField)
        searchpopup->move(eFindField->width() - searchpopup->width(), 8);
}

// The toolbar runs its commands by item name, case ignored.
void doc::DocToolbar1_Action(ToolButton *item)
{
    if (!item)
        return;
    const QString name = item->Name();
    auto is = [&](const char *text) { return platform::textEquals(name, QString::fromLatin1(text)); };
    if (is("AddNote")) {
        createblanknote();
    } else if (is("DeleteNote")) {
        // Without confirmation the note goes at once; the confirmation sheet
        // comes with the note store's sheets.
        if (!showconfirmdialog)
            deletethecurrentfile();
    } else if (is("NoteInfo")) {
        // The note information sheet comes with the note store's sheets.
    } else if (is("PrintNote")) {
        // Printing comes with the editing services.
    } else if (is("iPodTransfer")) {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (ListBox1->ListCount() >= 1)
            closecurrentnote();
    } else if (is("Emailnote")) {
        // E-mail comes with the editing services.
    } else if (is("Settings")) {
        // The preferences window comes with its own work.
    }
}

// ---- handlers whose behaviour arrives with the editor, style bar, search
// and update check; the events are wired so those only fill the bodies ----

void doc::versionsocket_Finished(int) {}
void doc::Field1_TextChange() {}
bool doc::Field1_MouseDown(int, int) { return false; }
void doc::Field1_SelChange() {}
void doc::eFindField_GotFocus() {}
void doc::eFindField_LostFocus() {}
bool doc::eFindField_KeyDown(const QString &) { return false; }
bool doc::searchpopup_MouseDown(int, int) { return false; }
void doc::mUndoBackupTimer_Action() {}
void doc::lengthtimer_Action() {}
void doc::cSizeBox_Open() {}
void doc::cSizeBox_Change() {}
void doc::cSizeBox_GotFocus() {}
void doc::cFontBox_Change() {}
void doc::cFontBox_GotFocus() {}
void doc::cItalicBox_Action() {}
void doc::cUnderlineBox_Action() {}
void doc::cBoldBox_Action() {}
bool doc::cColorBox_MouseDown(int, int) { return false; }
void doc::tStyleCheckTimer_Action() {}
