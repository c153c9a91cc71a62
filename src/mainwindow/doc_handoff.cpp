// The open note handed to the mail client, and the editor's selection
// handed to the browser, as URLs through the system services.
#include "mainwindow/doc.h"

#include "interchange/Handoff.h"
#include "mainwindow/NoteListBox.h"
#include "platform/Services.h"
#include "store/EditorText.h"

#include <QTextEdit>

void doc::mEmailTheNote()
{
    const int row = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const QString subject = row >= 0 && row < ListBox1->ListCount() ? ListBox1->Cell(row, store::NoteRow::Name) : QString();
    const QString body = store::plainTextOf(store::styledTextOf(*Field1->document()));
    platform::services().showUrl(interchange::mailtoUrl(subject, body));
}

void doc::mShowSelectionAsURL()
{
    QString selection = Field1->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\r')); // the editor's paragraph ends
    if (selection.isEmpty()) {
        platform::services().beep();
        platform::services().msgBox(interchange::kSelectTextForUrlMessage);
        return;
    }
    platform::services().showUrl(interchange::selectionUrl(selection));
}

bool doc::_FileSendAsEmail_Action()
{
    mEmailTheNote();
    return false;
}

bool doc::_FileOpenURL_Action()
{
    mShowSelectionAsURL();
    return false;
}
