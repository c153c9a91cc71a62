/*
 * Builds the read-only sheet that shows a note: a text field in the smallest readable system font,
 * black on white with no horizontal scroll bar, a centred bold title above it, and a default Okay
 * button that only closes the sheet. The constructor gives the controls no bounds; resizeEvent
 * places them all, so they take their places at the sheet's first resize.
 */
#include "ipod/ipodviewer.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>

namespace ipod {

ipodviewer::ipodviewer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ipodviewer"));
    resize(300, 300);
    setMinimumWidth(200);
    const QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);

    field1 = new QTextEdit(this);
    field1->setReadOnly(true);
    field1->setUndoRedoEnabled(false);
    field1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field1->setFont(small);
    field1->setStyleSheet(QStringLiteral("QTextEdit { background: white; color: black; }"));

    PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    titletext = new QLabel(this);
    QFont bold = small;
    bold.setBold(true);
    titletext->setFont(bold);
    titletext->setAlignment(Qt::AlignCenter);
}

void ipodviewer::PushButton1_Action()
{
    close();
}

// The text grows with the sheet; the button keeps its distance from the bottom.
void ipodviewer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize s = size();
    titletext->setGeometry(8, 6, 284, 18);
    // At the starting 300 by 300 the field is 284 by 230 from y 30, leaving 40 pixels below it,
    // and the button sits at y 269, 11 pixels above the bottom edge; title and button keep fixed x
    // and widths.
    field1->setGeometry(8, 30, s.width() - 16, s.height() - 70);
    PushButton1->setGeometry(116, s.height() - 31, 69, 20);
}

} // namespace ipod
