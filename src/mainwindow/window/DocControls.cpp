#include "mainwindow/window/DocControls.h"

#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/note/NoteEditor.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/WindowPanes.h"
#include "platform/FocusSelection.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QMainWindow>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTextEdit>

using mainwindow::note::NoteEditor;

using mainwindow::list::NoteListBox;
using mainwindow::controls::BevelButton;
using mainwindow::controls::PopupArrow;
using mainwindow::controls::RectangleControl;
using mainwindow::controls::WideListComboBox;

namespace mainwindow::window {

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

QTextEdit *styledField(QWidget *parent, const QString &name, QTextEdit *f = nullptr)
{
    if (!f)
        f = new QTextEdit(parent);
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

// What the steps below build on, and the controls they make.
struct DocControls::Build : Controls
{
    QMainWindow &window;
    QWidget *m_content;
    std::vector<LockedControl> &edgeLocks;
};

Controls DocControls::create(QMainWindow &window, QWidget &content, std::vector<LockedControl> &edgeLocks)
{
    Build w{{}, window, &content, edgeLocks};
    createEditor(w);
    createNoteList(w);
    createGripAndSwatch(w);
    createSearch(w);
    createTimers(w);
    createToolbar(w);
    createStyleBar(w);
    createFontChecker(w);
    setTabOrder(w);
    return w;
}

void DocControls::place(Build &w, QWidget *control, const QRect &bounds, unsigned locks)
{
    control->setGeometry(bounds);
    if (locks)
        w.edgeLocks.push_back({control, locks, bounds});
}

void DocControls::createEditor(Build &w)
{
    // The update-check socket sits idle until a check starts it.
    w.versionsocket = new update::MacPADVersionCheckSocket(&w.window);
    w.versionsocket->setObjectName(QStringLiteral("versionsocket"));

    // The note editor.
    w.Field1 = styledField(w.m_content, QStringLiteral("Field1"), new NoteEditor(w.m_content));
    w.Field1->setFont(QFont(QStringLiteral("Arial"), 12));
    w.Field1->setTabChangesFocus(false); // Tab types a tab into the note
    w.Field1->setContextMenuPolicy(Qt::NoContextMenu); // the window's own contextual menu
    place(w, w.Field1, QRect(180, 32, 402, 326), LockLeft | LockTop | LockRight | LockBottom);
}

void DocControls::createNoteList(Build &w)
{
    // The note list.
    w.ListBox1 = new NoteListBox(w.m_content);
    w.ListBox1->setObjectName(QStringLiteral("ListBox1"));
    w.ListBox1->setFrameShape(QFrame::StyledPanel);
    w.ListBox1->setFont(namedFont(QStringLiteral("smallsystem"), 0));
    w.ListBox1->setDefaultRowHeight(17);
    place(w, w.ListBox1, QRect(8, 32, 165, 326), LockLeft | LockTop | LockBottom);
}

void DocControls::createGripAndSwatch(Build &w)
{
    // The splitter grip.
    w.sliderectangle = new RectangleControl(w.m_content);
    w.sliderectangle->setObjectName(QStringLiteral("sliderectangle"));
    w.sliderectangle->setFillColor(QColor(0x64, 0x64, 0x64));
    w.sliderectangle->setBorderWidth(0);
    place(w, w.sliderectangle, QRect(176, 170, 2, 35), 0);

    // The category swatch.
    w.Rectangle1 = new RectangleControl(w.m_content);
    w.Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    w.Rectangle1->setFillColor(Qt::white);
    w.Rectangle1->setBorderWidth(1);
    w.Rectangle1->setBorderColor(QColor(0x3C, 0x3C, 0x3C));
    place(w, w.Rectangle1, QRect(562, 6, 20, 20), LockTop | LockRight);
}

void DocControls::createSearch(Build &w)
{
    // Hidden styled buffer.
    w.blackfield = styledField(w.m_content, QStringLiteral("blackfield"));
    w.blackfield->setFont(namedFont(QStringLiteral("System"), 12));
    w.blackfield->setTabChangesFocus(true);
    place(w, w.blackfield, QRect(741, 41, 10, 10), LockLeft | LockTop);
    w.blackfield->setVisible(false);

    // The search box, its grey text the placeholder.
    w.eFindField = new QLineEdit(w.m_content);
    w.eFindField->setObjectName(QStringLiteral("eFindField"));
    w.eFindField->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    setColors(w.eFindField, QColor(0x64, 0x64, 0x64), Qt::white);
    w.eFindField->setText(QStringLiteral("Search..."));
    w.eFindField->setTextMargins(0, 0, 10, 0); // room for the scope arrow
    place(w, w.eFindField, QRect(8, 8, 165, 19), LockLeft);
    w.eFindField->setContextMenuPolicy(Qt::NoContextMenu); // the window's own contextual menu
    platform::keepFocusSelectionOnClick(w.eFindField);

    // The search-scope arrow, inside the search box at its right end.
    w.searchpopup = new PopupArrow(w.eFindField);
    w.searchpopup->setObjectName(QStringLiteral("searchpopup"));
    w.searchpopup->resize(10, 10);
    w.searchpopup->setEnabled(false);
    WindowPanes::placeSearchArrow(w.eFindField, w.searchpopup);
}

void DocControls::createTimers(Build &w)
{
    // The statistics timer, off. (The undo snapshot's timer is the open
    // note's undo's own.)
    w.lengthtimer = new platform::Timer(&w.window, 500, platform::Timer::Off);
    w.lengthtimer->setObjectName(QStringLiteral("lengthtimer"));
}

void DocControls::createStyleBar(Build &w)
{
    // Size and font boxes: typed into or chosen from; skipped by Tab. Each
    // shows the selection's style, and its list opens at that entry.
    w.cSizeBox = new WideListComboBox(w.m_content);
    w.cSizeBox->setObjectName(QStringLiteral("cSizeBox"));
    w.cSizeBox->setEditable(true);
    w.cSizeBox->setInsertPolicy(QComboBox::NoInsert);
    w.cSizeBox->setCompleter(nullptr);
    w.cSizeBox->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    w.cSizeBox->setFocusPolicy(Qt::ClickFocus);
    w.cSizeBox->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    w.cSizeBox->setToolTip(QStringLiteral("Size"));
    place(w, w.cSizeBox, QRect(516, 6, 40, 20), LockTop | LockRight);
    platform::keepFocusSelectionOnClick(w.cSizeBox->lineEdit());

    // Its list opens as wide as the longest family name, so that "DejaVu Sans
    // Condensed" and "DejaVu Serif Condensed" do not read the same.
    w.cFontBox = new WideListComboBox(w.m_content);
    w.cFontBox->setObjectName(QStringLiteral("cFontBox"));
    w.cFontBox->setEditable(true);
    w.cFontBox->setInsertPolicy(QComboBox::NoInsert);
    w.cFontBox->setFont(namedFont(QStringLiteral("SmallSystem"), 0));
    w.cFontBox->setFocusPolicy(Qt::ClickFocus);
    w.cFontBox->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    w.cFontBox->setToolTip(QStringLiteral("Font"));
    place(w, w.cFontBox, QRect(360, 6, 152, 20), LockTop | LockRight);
    platform::keepFocusSelectionOnClick(w.cFontBox->lineEdit());

    // Italic, underline and bold buttons, each caption in its own style.
    auto bevel = [&](const QString &name, const QString &caption, const QString &tip, int x) {
        auto *b = new BevelButton(w.m_content, BevelButton::Kind::PressedLook);
        b->setObjectName(name);
        b->setText(caption);
        // The desktop's interface face ("System"), at 12 points.
        QFont f = namedFont(QStringLiteral("System"), 12);
        f.setItalic(caption == QLatin1String("I"));
        f.setUnderline(caption == QLatin1String("U"));
        f.setBold(caption == QLatin1String("B"));
        b->setFont(f);
        b->setToolTip(tip);
        place(w, b, QRect(x, 6, 22, 22), LockTop | LockRight);
        return b;
    };
    w.cItalicBox = bevel(QStringLiteral("cItalicBox"), QStringLiteral("I"), QStringLiteral("Italic"), 310);
    w.cUnderlineBox = bevel(QStringLiteral("cUnderlineBox"), QStringLiteral("U"), QStringLiteral("Underline"), 286);
    w.cBoldBox = bevel(QStringLiteral("cBoldBox"), QStringLiteral("B"), QStringLiteral("Bold"), 262);

    // The text-colour swatch.
    w.cColorBox = new RectangleControl(w.m_content);
    w.cColorBox->setObjectName(QStringLiteral("cColorBox"));
    w.cColorBox->setCornerOvals(5, 5);
    w.cColorBox->setFillColor(Qt::black);
    w.cColorBox->setBorderWidth(0);
    w.cColorBox->setToolTip(QStringLiteral("Text Color"));
    place(w, w.cColorBox, QRect(336, 7, 20, 21), LockTop | LockRight);
    // The window's one contextual menu comes up over every control, never a
    // control's own.
    for (QWidget *control : {static_cast<QWidget *>(w.cSizeBox), static_cast<QWidget *>(w.cFontBox)}) {
        control->setContextMenuPolicy(Qt::NoContextMenu);
        if (auto *box = qobject_cast<QComboBox *>(control); box && box->lineEdit())
            box->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void DocControls::createFontChecker(Build &w)
{
    // Hidden field that reports fonts' canonical names.
    w.FontChecker = styledField(w.m_content, QStringLiteral("FontChecker"));
    w.FontChecker->setFont(namedFont(QStringLiteral("System"), 0));
    w.FontChecker->setTabChangesFocus(true);
    place(w, w.FontChecker, QRect(1001, 244, 178, 70), 0);
    w.FontChecker->setVisible(false);

    // The style-check timer, armed once now.
    w.tStyleCheckTimer = new platform::Timer(&w.window, 200, platform::Timer::Single);
    w.tStyleCheckTimer->setObjectName(QStringLiteral("tStyleCheckTimer"));
}

void DocControls::setTabOrder(Build &w)
{
    // Keyboard focus: the editor, the list, the search box. The hidden
    // fields and the style bar take no Tab. The scope arrow takes no focus
    // at all: it is enabled only while the search box has the focus, and a
    // press that moved the focus would disable it before it could open.
    for (QWidget *control : {static_cast<QWidget *>(w.Field1), static_cast<QWidget *>(w.ListBox1),
                             static_cast<QWidget *>(w.eFindField)})
        control->setFocusPolicy(Qt::StrongFocus);
    w.searchpopup->setFocusPolicy(Qt::NoFocus);
    w.sliderectangle->setFocusPolicy(Qt::NoFocus);
    w.Rectangle1->setFocusPolicy(Qt::NoFocus);
    w.cColorBox->setFocusPolicy(Qt::NoFocus);
    w.blackfield->setFocusPolicy(Qt::NoFocus);
    w.FontChecker->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(w.Field1, w.ListBox1);
    QWidget::setTabOrder(w.ListBox1, w.eFindField);
}

void DocControls::createToolbar(Build &w)
{
    w.DocToolbar1 = new DocToolbar(&w.window);
    w.DocToolbar1->setObjectName(QStringLiteral("DocToolbar1"));
    w.DocToolbar1->setMovable(false);
    w.DocToolbar1->setFloatable(false);
    w.DocToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    w.DocToolbar1->setIconSize(QSize(32, 32));
    w.window.addToolBar(Qt::TopToolBarArea, w.DocToolbar1);
}

} // namespace mainwindow::window
