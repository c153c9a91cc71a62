// The main window's side of the Statistics window: the recount on every tick
// of its timer, written into the window's number labels by their names.
#include "mainwindow/doc.h"

#include "editing/TextCounts.h"
#include "platform/Text.h"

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
    // The editor's raw text and its selection both end paragraphs with U+2029.
    const QChar paragraphEnd(QChar::ParagraphSeparator);
    const editing::TextCounts all = editing::countText(Field1->document()->toRawText(), paragraphEnd);
    put("word", all.words);
    put("paragraphtext", all.paragraphs);
    put("character", all.characters);
    const QString selected = Field1->textCursor().selectedText();
    editing::TextCounts sel = editing::countText(selected, paragraphEnd);
    put("selword", sel.words);
    put("selparagraphtext", sel.paragraphs);
    put("selcharacter", sel.characters);
}
