#include "mainwindow/note/NoteEditor.h"

#include "platform/Services.h"
#include "store/EditorBlocks.h"
#include "store/EditorText.h"
#include "store/NoteLimits.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace mainwindow::note {

namespace {

// A paste at least this long is laid into pieces before anything of it is
// laid out.
constexpr qsizetype kLongPaste = store::kLongestBlock;

// The rich forms QTextEdit takes from a paste, most faithful first.
const QString kQtRichText = QStringLiteral("application/x-qrichtext");
const QString kMarkdown = QStringLiteral("text/markdown");

// What a paste from another program brings, reduced into `kept` to what a
// note keeps: text in runs of font, size, bold, italic, underline and colour.
// Pictures, tables, lists, highlight, strike-through and the like would
// show until the next save and then vanish. False for a paste of plain
// text, which takes the typing style as it always has. What the paste
// leaves unset is `base`'s, as in the editor.
bool keepOfRichPaste(const QMimeData &source, const QFont &base, QTextDocument &kept)
{
    const bool markdownFirst = !source.formats().isEmpty() && source.formats().constFirst() == kMarkdown;
    QTextDocument rich;
    rich.setDefaultFont(base);
    if (source.hasFormat(kQtRichText))
        rich.setHtml(QString::fromUtf8(source.data(kQtRichText)));
    else if (markdownFirst)
        rich.setMarkdown(QString::fromUtf8(source.data(kMarkdown)));
    else if (source.hasHtml())
        rich.setHtml(source.html());
    else
        return false;
    kept.setDefaultFont(base);
    QTextCursor into(&kept);
    for (const store::StyleRun &run : store::styledTextOf(rich))
        into.insertText(run.text, store::charFormatOf(run)); // a "\r" starts a paragraph
    return true;
}

} // namespace

NoteEditor::NoteEditor(QWidget *parent)
    : QTextEdit(parent)
{
    store::SoftBreaks::attach(*document());
}

QString NoteEditor::pasteRefusedMessage(const QString &limitText)
{
    return QStringLiteral("The text was not pasted: the note would hold ") + limitText
           + QStringLiteral(", more than a note can hold.");
}

bool NoteEditor::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT pressed();
    return QTextEdit::viewportEvent(event);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    const store::SoftBreaks *soft = store::SoftBreaks::of(*document());
    if (!soft || soft->positions().empty() || isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier && !cursor.hasSelection()) {
        // The note's character next to the caret, past any soft break.
        const int end = document()->characterCount() - 1;
        int at = key == Qt::Key_Backspace ? position - 1 : position;
        const int step = key == Qt::Key_Backspace ? -1 : 1;
        if (soft->contains(at)) {
            while (at >= 0 && at < end && soft->contains(at))
                at += step;
            if (at >= 0 && at < end) {
                QTextCursor edit(document());
                if (key == Qt::Key_Backspace) {
                    edit.setPosition(at + 1);
                    edit.deletePreviousChar();
                } else {
                    edit.setPosition(at);
                    edit.deleteChar();
                }
                setTextCursor(edit);
            }
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !(mods & Qt::ControlModifier)) {
        // The two sides of a soft break are one place of the note: a step
        // that only crossed it goes on by one more.
        const int now = textCursor().position();
        if (now != position
            && store::notePosition(*document(), now) == store::notePosition(*document(), position))
            QTextEdit::keyPressEvent(event);
    }
}

QMimeData *NoteEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const store::SoftBreaks *soft = store::SoftBreaks::of(*document());
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    if (!soft || soft->before(to) == soft->before(from))
        return QTextEdit::createMimeDataFromSelection();
    // The selection without its soft breaks, styles kept.
    QTextDocument copy;
    QTextCursor into(&copy);
    into.insertFragment(cursor.selection());
    const std::vector<int> &breaks = soft->positions();
    const auto first = std::lower_bound(breaks.cbegin(), breaks.cend(), from);
    const auto last = std::lower_bound(first, breaks.cend(), to);
    for (auto it = last; it != first;) {
        --it;
        QTextCursor gone(&copy);
        gone.setPosition(*it - from);
        gone.deleteChar();
    }
    auto *mime = new QMimeData;
    mime->setHtml(copy.toHtml());
    mime->setText(copy.toPlainText());
    return mime;
}

void NoteEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    QTextDocument keptDocument;
    const bool kept = acceptRichText() && keepOfRichPaste(*source, document()->defaultFont(), keptDocument);
    QString pasted;
    if (kept)
        pasted = keptDocument.toPlainText();
    else if (source->hasText())
        pasted = source->text();
    // What the note would hold with the paste in place of the selection.
    const QTextCursor cursor = textCursor();
    const qsizetype selected = store::notePosition(*document(), cursor.selectionEnd())
                               - store::notePosition(*document(), cursor.selectionStart());
    const QString note = store::noteTextOf(*document());
    const qsizetype length = note.size() - selected + pasted.size();
    const qsizetype paragraphs = store::paragraphBreaks(note) + store::paragraphBreaks(pasted) + 1;
    store::NoteLimit limit = store::NoteLimit::None;
    if (length > store::kMaxNoteLength)
        limit = store::NoteLimit::Length;
    else if (paragraphs > store::kMaxParagraphs)
        limit = store::NoteLimit::Paragraphs;
    if (limit != store::NoteLimit::None) {
        platform::services().beep();
        platform::services().msgBox(pasteRefusedMessage(store::beyondLimitText(limit)));
        return;
    }
    const auto insert = [&] {
        if (!kept) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        QTextCursor at = textCursor();
        if (!keptDocument.isEmpty())
            at.insertFragment(QTextDocumentFragment(&keptDocument));
        else
            at.removeSelectedText();
        setTextCursor(at);
        ensureCursorVisible();
    };
    if (pasted.size() < kLongPaste) {
        insert();
        return;
    }
    // Nothing is laid out (a null page size) until the long text is in pieces.
    const int at = cursor.selectionStart();
    const int before = document()->characterCount();
    const QSizeF page = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
    insert();
    const int added = document()->characterCount() - before + (cursor.selectionEnd() - at);
    store::SoftBreaks::attach(*document()).breakLongBlocks(at, at + std::max(added, 0));
    document()->setPageSize(page);
    ensureCursorVisible();
}

} // namespace mainwindow::note
