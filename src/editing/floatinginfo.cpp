/*
 * Builds a fixed-size statistics window of ten labels, fills it with counts and places it on
 * screen. The constructor lays out captions on the left and two number columns: the selection's
 * counts at x 131 and the whole note's at x 185. showCounts fills both columns from two
 * TextCounts. Event_Open positions the window against the primary screen. Every close that reaches
 * closeEvent runs Event_Close, which renames the word-count menu item and calls statisticsClosed
 * on the owner when m_owner is set.
 */
#include "editing/floatinginfo.h"

#include "platform/Menus.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace editing {

floatinginfo::floatinginfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("floatinginfo"));
    setWindowTitle(QStringLiteral("Statistics"));
    // The size is fixed and the minimize and maximize buttons are removed because the labels use
    // absolute geometry and would not reflow on a resize.
    setFixedSize(236, 90);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    // The small system font at its designed size (11), drawn in pixels.
    QFont small = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    small.setPixelSize(11);
    QFont bold = small;
    bold.setBold(true);
    // Each label is 20 pixels tall and a child of this widget. It holds plain text, so a count is
    // never read as markup, and its text is vertically centered in its row.
    auto label = [&](const char *name, int x, int y, int width, const char *text, bool isBold, Qt::Alignment align) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, width, 20);
        // The font shrinks one pixel at a time until the text fits the label's width, stopping at
        // 8 pixels. For example, a caption measuring 104 px at 11 px in a 100 px label drops to 10
        // px and is measured again.
        QFont f = isBold ? bold : small;
        // Wider desktop fonts than the designed one: a smaller size, never clipped text.
        while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > width)
            f.setPixelSize(f.pixelSize() - 1);
        l->setFont(f);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    StaticText1 = label("StaticText1", 12, 44, 100, "Word Count", true, Qt::AlignLeft);
    StaticText2 = label("StaticText2", 12, 22, 100, "Character Count", true, Qt::AlignLeft);
    // The number labels hold two spaces until showCounts writes the first counts.
    selword = label("selword", 131, 44, 40, "  ", false, Qt::AlignHCenter);
    selcharacter = label("selcharacter", 131, 23, 40, "  ", false, Qt::AlignHCenter);
    StaticText3 = label("StaticText3", 12, 66, 100, "Paragraph Count", true, Qt::AlignLeft);
    selparagraphtext = label("selparagraphtext", 131, 66, 40, "  ", false, Qt::AlignHCenter);
    paragraphtext = label("paragraphtext", 185, 65, 40, "  ", false, Qt::AlignHCenter);
    word = label("word", 185, 44, 40, "  ", false, Qt::AlignHCenter);
    character = label("character", 185, 22, 40, "  ", false, Qt::AlignHCenter);
    // The header spans the full 236-pixel width across the top row.
    Header = label("Header", 0, 0, 236, "Selection / Document Information", false, Qt::AlignHCenter);
}

void floatinginfo::showCounts(const editing::TextCounts &note, const editing::TextCounts &selection)
{
    word->setText(QString::number(note.words));
    paragraphtext->setText(QString::number(note.paragraphs));
    character->setText(QString::number(note.characters));
    selword->setText(QString::number(selection.words));
    selparagraphtext->setText(QString::number(selection.paragraphs));
    selcharacter->setText(QString::number(selection.characters));
}

void floatinginfo::Event_Open()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a 1920-pixel-wide primary screen the window goes to x = 1920 - 236 - 10 = 1674. With no
    // primary screen the width counts as 0.
    const int screenWidth = screen ? screen->geometry().width() : 0;
    move(screenWidth - width() - 10, 300);
}

void floatinginfo::Event_Close()
{
    // The menu item is renamed only if the shared menu bar has a word-count item.
    if (platform::MenuItem *item = platform::sharedMenuBar()->items().wordCount)
        item->setText(QStringLiteral("Show Word Count"));
    if (m_owner)
        m_owner->statisticsClosed();
}

void floatinginfo::closeEvent(QCloseEvent *event)
{
    // Event_Close runs before the event is accepted, so the menu and the owner are updated on
    // every close that reaches this widget.
    Event_Close();
    event->accept();
}

} // namespace editing
