#include "mainwindow/NoteSearch.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/doc.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "store/NoteList.h"
#include "store/StoredFile.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstring>

using store::NoteRow;

namespace {

// Positions count UTF-16 units from 1, 0 meaning none (as InStr does).
int find(const QString &text, const QString &what, int start)
{
    return platform::InStr(start, text, what);
}

} // namespace

std::optional<QString> NoteSearch::bodyFileText(const QString &number)
{
    const QString path = store::noteBodyPath(number);
    if (path.isEmpty())
        return std::nullopt;
    const store::StoredFileRead file = store::readStoredFile(path);
    if (!file.ok())
        return std::nullopt;
    const std::optional<store::StyledText> runs = store::decodeNoteBody(file.bytes);
    if (!runs)
        return std::nullopt;
    QString text;
    for (const store::StyleRun &run : *runs)
        text += run.text;
    // The editor takes "\r\n" and "\n" as paragraph ends, like "\r": one
    // character each.
    if (text.contains(u'\n')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        text.replace(u'\n', u'\r');
    }
    return text;
}

QString NoteSearch::editorText() const
{
    // The raw text keeps every character as typed (no-break spaces too); a
    // paragraph end is one character, as in the stored text.
    return w.Field1->document()->toRawText();
}

int NoteSearch::openRow() const
{
    const std::optional<size_t> row = store::findNoteRow(w.ListBox1->rows(), w.settings.pUniqueNoteNumberForOpenNote);
    return row ? int(*row) : -1;
}

void NoteSearch::selectHit(int p)
{
    QTextCursor c(w.Field1->document());
    const int end = int(w.Field1->document()->characterCount()) - 1;
    c.setPosition(qBound(0, p - 1, end));
    c.setPosition(qBound(0, p - 1 + int(w.texttosearchfor.size()), end), QTextCursor::KeepAnchor);
    w.Field1->setTextCursor(c);
}

void NoteSearch::notFound()
{
    platform::services().msgBox(QStringLiteral("Unable to find '") + w.texttosearchfor + QStringLiteral("'"));
}

bool NoteSearch::findtheitem()
{
    const bool continuing = platform::textEquals(w.thelasttextsearchedfor, w.texttosearchfor);
    const int start = continuing ? w.thelastresult : 0;
    if (w.settings.findinallnotes) {
        if (searchAllNotes(continuing ? w.thelastnotesearchedin : 0, start)) {
            w.thelasttextsearchedfor = w.texttosearchfor;
            return true;
        }
        return false;
    }
    const int p = find(editorText(), w.texttosearchfor, start);
    if (p == 0) {
        w.thelastresult = 0;
        return false;
    }
    selectHit(p);
    w.thelasttextsearchedfor = w.texttosearchfor;
    w.thelastresult = p + 1;
    return true;
}

void NoteSearch::findAgain()
{
    if (w.settings.findinallnotes) {
        if (!searchAllNotes(w.thelastnotesearchedin, w.thelastresult)) {
            platform::services().beep();
            notFound();
        }
        return;
    }
    const int p = find(editorText(), w.texttosearchfor, w.thelastresult);
    if (p == 0) {
        w.thelastresult = 0;
        platform::services().beep();
        notFound();
        return;
    }
    selectHit(p);
    w.thelasttextsearchedfor = w.texttosearchfor;
    w.thelastresult = p + 1;
}

bool NoteSearch::searchAllNotes(int firstRow, int start)
{
    const int count = w.ListBox1->ListCount();
    const int open = openRow();
    int lastVisited = -1;
    for (int r = qMax(firstRow, 0); r < count; ++r, start = 0) {
        lastVisited = r;
        // The open note is searched as it stands in the editor; the others
        // as their files hold them.
        std::optional<QString> text;
        if (r == open)
            text = editorText();
        else
            text = bodyFileText(w.ListBox1->Cell(r, NoteRow::NoteNumber));
        if (!text || find(*text, w.texttosearchfor, start) == 0)
            continue;
        // A hit: open its note (saving the one open) and select it there.
        w.closecurrentnote();
        w.LoadNote(r, true);
        if (openRow() != r)
            return false; // the open note could not be saved: it stays open
        const int p = find(editorText(), w.texttosearchfor, start);
        if (p == 0)
            continue;
        selectHit(p);
        w.thelastnotesearchedin = r;
        w.thelastresult = p + 1;
        return true;
    }
    w.thelastresult = 0;
    w.thelastnotesearchedin = 0;
    // As after visiting every row: the last row's note is open.
    if (lastVisited >= 0) {
        w.closecurrentnote();
        w.LoadNote(lastVisited, true);
    }
    return false;
}

void NoteSearch::searchFromBox()
{
    if (w.eFindField->text().isEmpty()) {
        platform::services().beep();
        return;
    }
    w.texttosearchfor = w.eFindField->text();
    if (!findtheitem())
        notFound();
    w.Field1->setFocus();
}
