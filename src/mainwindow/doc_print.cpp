// Printing the open note through the system services' print dialog, in the
// text's own colours or all in black as the print mode says.
#include "mainwindow/doc.h"

#include "platform/Services.h"
#include "platform/Text.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

void doc::print()
{
    if (!platform::textEquals(settings.printcolor, QStringLiteral("printinblack"))) {
        platform::services().print(this, Field1->document(), settings.PageS);
        return;
    }
    // A copy in black: the editor's own text and colours stay as they are.
    const std::unique_ptr<QTextDocument> black(Field1->document()->clone());
    QTextCursor all(black.get());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(Qt::black);
    all.mergeCharFormat(format);
    platform::services().print(this, black.get(), settings.PageS);
}

bool doc::_FilePrint_Action()
{
    print();
    return false;
}
