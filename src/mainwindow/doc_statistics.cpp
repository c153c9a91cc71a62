// The main window's side of the Statistics window: the recount on every tick
// of its timer, written into the window's number labels by their names.
#include "mainwindow/doc.h"

#include "editing/TextCounts.h"
#include "platform/Text.h"
#include "store/EditorBlocks.h"

#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void doc::lengthtimer_Action()
{
    checkthelength();
}

void doc::checkthelength()
{
    QWidget *window = findChild<QWidget *>(QStringLiteral("floatinginfo"), Qt::FindDirectChildrenOnly);
    if (!window || !window->isVisible())
        return;
    auto put = [window](const char *name, qint64 value) {
        if (QLabel *label = window->findChild<QLabel *>(QString::fromLatin1(name)))
            label->setText(QString::number(value));
    };
    // The note's text as the editor holds it ends paragraphs with U+2029.
    const QChar paragraphEnd(QChar::ParagraphSeparator);
    const QTextDocument &document = *Field1->document();
    const QString text = store::noteTextOf(document);
    const editing::TextCounts all = editing::countText(text, paragraphEnd);
    put("word", all.words);
    put("paragraphtext", all.paragraphs);
    put("character", all.characters);
    // The selection is a stretch of the same text.
    const QTextCursor cursor = Field1->textCursor();
    const qsizetype from =
        qBound(qsizetype(0), qsizetype(store::notePosition(document, cursor.selectionStart())), text.size());
    const qsizetype to = qBound(from, qsizetype(store::notePosition(document, cursor.selectionEnd())), text.size());
    const editing::TextCounts sel = editing::countText(QStringView(text).sliced(from, to - from), paragraphEnd);
    put("selword", sel.words);
    put("selparagraphtext", sel.paragraphs);
    put("selcharacter", sel.characters);
}
