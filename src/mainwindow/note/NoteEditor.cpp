#include "mainwindow/note/NoteEditor.h"

#include "platform/Services.h"
#include "store/EditorBlocks.h"
#include "store/EditorPaste.h"
#include "store/EditorText.h"
#include "store/NoteLimits.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>
#include <utility>

namespace mainwindow::note {

namespace {

// A paste at least this long is laid into pieces before anything of it is
// laid out.
constexpr qsizetype kLongPaste = store::kLongestBlock;

// The rich forms QTextEdit takes from a paste, most faithful first.
const QString kQtRichText = QStringLiteral("application/x-qrichtext");
const QString kMarkdown = QStringLiteral("text/markdown");

// What a paste from another program brings, reduced to what a note keeps:
// text in runs of font, size, bold, italic, underline and colour. Pictures,
// tables, lists, highlight, strike-through and the like would show until
// the next save and then vanish. Nothing for a paste of plain text, which
// takes the typing style as it always has. What the paste leaves unset is
// `base`'s, as in the editor.
std::optional<store::StyledText> keepOfRichPaste(const QMimeData &source, const QFont &base)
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
        return std::nullopt;
    return store::styledTextOf(rich);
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
    QTextCursor cursor = textCursor();
    std::optional<store::StyledText> pasted;
    if (acceptRichText())
        pasted = keepOfRichPaste(*source, document()->defaultFont());
    if (!pasted) {
        // Plain text takes the style typed text would take.
        const QString text = source->hasText() ? source->text() : QString();
        if (text.isEmpty())
            return;
        store::StyleRun run = store::styleRunOf(cursor.charFormat(), document()->defaultFont());
        run.text = text;
        pasted = store::StyledText{std::move(run)};
    }
    // Refused whole, before anything goes in, when the note would go beyond
    // what it may hold: it could not be opened again once saved.
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const store::PastePlan plan = store::planPaste(*document(), from, to, *pasted);
    if (plan.exceeded != store::NoteLimit::None && m_inOwnMove) {
        m_refusedInOwnMove = plan.exceeded;
        return;
    }
    if (plan.exceeded != store::NoteLimit::None) {
        platform::services().beep();
        platform::services().msgBox(pasteRefusedMessage(store::beyondLimitText(plan.exceeded)));
        return;
    }
    qsizetype length = 0;
    for (const store::StyleRun &run : plan.runs)
        length += run.text.size();
    // The runs go in with one edit, never one fragment at a time: each
    // insertion into a long paragraph would cost the whole paragraph again.
    if (length < kLongPaste) {
        store::insertStyledText(cursor, plan.runs);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // Nothing is laid out (a null page size) until the long text is in pieces.
    const int before = document()->characterCount();
    const QSizeF page = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
    store::insertStyledText(cursor, plan.runs);
    const int added = document()->characterCount() - before + (to - from);
    store::SoftBreaks::attach(*document()).breakLongBlocks(from, from + std::max(added, 0));
    document()->setPageSize(page);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void NoteEditor::dropEvent(QDropEvent *event)
{
    const bool ownMove = (event->source() == viewport() || event->source() == this)
                         && event->dropAction() == Qt::MoveAction && !isReadOnly();
    if (!ownMove) {
        QTextEdit::dropEvent(event);
        return;
    }
    const store::StyledText before = store::styledTextOf(*document());
    // The selection in the note's text: the soft breaks may fall elsewhere
    // once the note is put back.
    const QTextCursor selection = textCursor();
    const int anchor = store::notePosition(*document(), selection.anchor());
    const int position = store::notePosition(*document(), selection.position());
    m_inOwnMove = true;
    m_refusedInOwnMove = store::NoteLimit::None;
    QTextEdit::dropEvent(event);
    m_inOwnMove = false;
    const store::NoteLimit refused = std::exchange(m_refusedInOwnMove, store::NoteLimit::None);
    if (refused == store::NoteLimit::None)
        return;
    store::setStyledText(*document(), before);
    QTextCursor back(document());
    back.setPosition(store::documentPosition(*document(), anchor));
    back.setPosition(store::documentPosition(*document(), position), QTextCursor::KeepAnchor);
    setTextCursor(back);
    platform::services().beep();
    platform::services().msgBox(pasteRefusedMessage(store::beyondLimitText(refused)));
}

} // namespace mainwindow::note
