// The main window's frame: its construction in named steps, the content
// area and its size, closing, and the routing of the controls' Qt events to
// the window's handlers.
#include "mainwindow/window/doc.h"

#include "mainwindow/style/DocFonts.h"
#include "mainwindow/window/EditMenus.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/WindowControls.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

using mainwindow::note::EditorSelection;
using mainwindow::note::OpenNote;
using mainwindow::note::OpenNoteHost;

using mainwindow::list::NoteListPane;
using mainwindow::list::NoteSorting;
using mainwindow::search::NoteSearch;
using mainwindow::style::DocFonts;
using mainwindow::style::StyleBar;

// The open note's narrow view of the list and the run.
class doc::OpenNoteLink : public OpenNoteHost
{
public:
    explicit OpenNoteLink(doc &w)
        : m_w(w)
    {
    }
    qint64 openNoteNumber() const override { return m_w.settings.pUniqueNoteNumberForOpenNote; }
    bool namesFollowText() const override { return m_w.settings.pUseAbbreviatedNoteAsName; }
    std::optional<size_t> findNoteRow(qint64 number) const override { return m_w.ListBox1->findNoteRow(number); }
    void setCell(int row, int column, const QString &text) override { m_w.ListBox1->setCell(row, column, text); }
    bool pauseMaySave() const override { return !m_w.isClosed() && m_w.ListBox1->ListCount() > 0; }

private:
    doc &m_w;
};

doc *mainWindow()
{
    return platform::SharedWindow<doc>::instance();
}

// Reads like the window's construction order: the window, its controls and
// the parts that work on them, the controls' Open events, then the window's
// own Open.
doc::doc()
    : m_search(std::make_unique<NoteSearch>(settings, *this))
    , texttosearchfor(m_search->texttosearchfor)
    , thelastresult(m_search->thelastresult)
    , thelasttextsearchedfor(m_search->thelasttextsearchedfor)
    , thelastnotesearchedin(m_search->thelastnotesearchedin)
{
    Layout();
    CreateControls();
    createParts();
    fitWindowToContent();
    ListBox1_Open();
    cSizeBox_Open();
    Event_Open();
}

doc::~doc()
{
    // The parts go before the controls: the editor says nothing more to them.
    if (Field1)
        QObject::disconnect(Field1->document(), nullptr, this, nullptr);
}

NoteSorting &doc::sorting()
{
    return m_notes->sorting();
}

void doc::createParts()
{
    m_fonts = std::make_unique<DocFonts>();
    m_openNoteLink = std::make_unique<OpenNoteLink>(*this);
    m_openNote = std::make_unique<OpenNote>(*Field1, *mUndoBackupTimer, *m_fonts, *m_openNoteLink);
    m_notes = std::make_unique<NoteListPane>(*ListBox1, *Field1, *Rectangle1, settings, *this,
                                             NoteListPane::Window{
                                                 [this]() -> store::XMLPreferences & { return prefs(); },
                                                 [this](const QStringList &files) { importFiles(files); },
                                                 [this] { return convertOlderNotes(); },
                                                 [this] {
                                                     setselectiontofavorite();
                                                     LoadNote(0, false);
                                                 },
                                             },
                                             this);
    m_styleBar = std::make_unique<StyleBar>(
        StyleBar::Controls{Field1, cSizeBox, cFontBox, cBoldBox, cItalicBox, cUnderlineBox, cColorBox,
                           tStyleCheckTimer},
        settings, *this,
        StyleBar::Window{[this] { windowLinks().chooseSelectionColor(*this); }, [this] { setselectiontofavorite(); }});
    m_editMenus = std::make_unique<EditMenus>(EditMenus::Parts{
        this, Field1, tStyleCheckTimer, m_search.get(), m_styleBar.get(), this, &settings,
        [this] { return EditorSelection{pMouseDownSelStart, pMouseDownSelLength}; }});
    m_search->setControls({eFindField, searchpopup, Field1, ListBox1});
    m_interchange = std::make_unique<NoteInterchange>(NoteInterchange::Parts{
        this, ListBox1, Field1, m_fonts.get(), &settings, this, &m_notes->sorting(), [this] { removestyles(); },
        [this] { return mAssignNewFileName(); },
        [this]() -> std::shared_ptr<void> { return std::make_shared<NoteNumberBatch>(*this); }});
    m_alarms = std::make_unique<AlarmCheck>(*ListBox1, settings);
}

void doc::Layout()
{
    setObjectName(QStringLiteral("doc"));
    if (platform::MenuBarModel *bar = platform::applicationMenuBar())
        setMenuBar(bar->createMenuBar(this));
    setWindowTitle(QStringLiteral("Tessaline"));

    // The designed sizes are those of the content area below the menu bar
    // and the toolbar; the window's own minimum follows from the content's.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setMinimumSize(kMinimumContentSize);
    // Controls are placed for the designed content size; the edge locks take
    // them from there to whatever size the content really gets.
    m_laidOutSize = kDesignedContentSize;
    m_content->resize(m_laidOutSize);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
}

void doc::fitWindowToContent()
{
    // Lays out the menu bar and the toolbar now, so the window's size can be
    // what the content needs plus what they take.
    resize(kDesignedContentSize);
    if (layout())
        layout()->activate();
    const QSize bars = size() - m_content->size();
    resize(kDesignedContentSize + bars.expandedTo(QSize(0, 0)));
}

void doc::applyTextFieldColor(store::Rgb color)
{
    const QColor c = QColor::fromRgb(color);
    for (QWidget *w : {static_cast<QWidget *>(Field1), static_cast<QWidget *>(eFindField)}) {
        if (!w)
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, c);
        w->setPalette(p);
    }
}

void doc::closeEvent(QCloseEvent *event)
{
    if (!m_closed && !Event_Close()) {
        event->ignore(); // the open note's text is still only in the editor
        return;
    }
    event->accept();
}

void doc::closeNow()
{
    if (!m_closed)
        finishRun(true);
}

void doc::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Event_Paint();
}

// Routes the Qt events of the controls to the window's handlers.
bool doc::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_content && type == QEvent::Resize) {
        const QSize now = m_content->size();
        applyEdgeLocks(m_laidOutSize, now);
        m_laidOutSize = now;
        Event_Paint();
    } else if (watched == ListBox1 && (type == QEvent::Resize || type == QEvent::Show)) {
        Event_Paint();
    } else if (watched == eFindField) {
        if (type == QEvent::Resize)
            placeSearchArrow();
        // A pop-up menu (the scope arrow's, the contextual menu) leaves the
        // focus with the box while it is up.
        else if (type == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            eFindField_GotFocus();
        else if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            eFindField_LostFocus();
        else if (type == QEvent::KeyPress)
            return eFindField_KeyDown(static_cast<QKeyEvent *>(event)->text());
    } else if (Field1 && watched == Field1->viewport() && type == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        return Field1_MouseDown(p.x(), p.y());
    } else if (watched == cSizeBox || watched == cFontBox) {
        if (type == QEvent::FocusIn) {
            if (watched == cSizeBox)
                cSizeBox_GotFocus();
            else
                cFontBox_GotFocus();
        } else if (type == QEvent::KeyPress) {
            // Return applies what was typed into the box.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == cSizeBox)
                    cSizeBox_Change();
                else
                    cFontBox_Change();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
