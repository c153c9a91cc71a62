/*
 * Finds text in notes, either in the open note's editor or across every row of the note list. The
 * search box handlers put the text in texttosearchfor. findtheitem and findAgain then search
 * either the editor or, through searchAllNotes, the other notes. searchAllNotes reads those notes
 * straight from their body files and opens a note only when it holds a hit. The window's shared
 * state (thelasttextsearchedfor, thelastresult, thelastnotesearchedin) lets the next search start
 * just after the last hit. Positions are 1-based, with 0 meaning not found.
 */
#include "mainwindow/NoteSearch.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/WindowControls.h"
#include "mainwindow/doc.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "store/EditorBlocks.h"
#include "store/NoteList.h"
#include "store/StoredFile.h"

#include <QCursor>
#include <QLineEdit>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

using store::NoteRow;

namespace {

// Positions count UTF-16 units from 1, 0 meaning none (as InStr does).
int find(const QString &text, const QString &what, int start)
{
    // Every search in this file goes through here, so all of them share one position convention:
    // finding "b" in "abc" from 1 gives 2.
    return platform::InStr(start, text, what);
}

} // namespace

namespace {

// The texts of a body file's runs, as byte ranges of `bytes`, read as the
// body codec reads them; nothing when a record is damaged.
std::optional<std::vector<QByteArrayView>> runTexts(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    std::vector<QByteArrayView> texts;
    qint64 p = 0;
    // Each record is at least 13 bytes, holds a big-endian 32-bit length at offset 9, then that
    // many bytes plus one more, then the run's text up to a NUL. E.g. at p = 0 with length 5 the
    // text starts at 19; a NUL at 24 gives a 5-byte text and the next record at 25.
    while (p < size) {
        if (size - p < 13)
            return std::nullopt;
        const qint64 fontLength = qFromBigEndian<qint32>(data + p + 9);
        // A negative length, or one leaving no room for those bytes after the 13-byte header,
        // counts as damage; the sum is in 64 bits so a huge length cannot wrap.
        if (fontLength < 0 || fontLength + 1 > size - (p + 13))
            return std::nullopt;
        const qint64 textStart = p + 14 + fontLength;
        // The text must end in a NUL inside the file; a last record without one fails the whole
        // file rather than giving a cut text.
        const void *nul = textStart < size ? std::memchr(data + textStart, 0, size_t(size - textStart)) : nullptr;
        if (!nul)
            return std::nullopt;
        const qint64 textLength = static_cast<const uchar *>(nul) - (data + textStart);
        // The views point into `bytes`, so the caller's array must outlive the result.
        texts.emplace_back(bytes.constData() + textStart, textLength);
        p = textStart + textLength + 1;
    }
    return texts;
}

// True when no byte has its high bit set, found by OR-ing them all together; an empty view counts
// as ASCII.
bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

unsigned char asciiLower(unsigned char c)
{
    // Only A to Z change; bytes of 0x80 and above are left as they are.
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// 1-based position of `what` in `text` from `start`, ASCII case ignored
// (Horspool's search over lower-cased bytes).
int findAscii(QByteArrayView text, const QByteArray &what, int start)
{
    // A `start` below 1 is taken as 1; an empty pattern, or one longer than what is left of the
    // text, gives 0.
    const qsizetype from = qMax(start, 1) - 1;
    const qsizetype m = what.size();
    const qsizetype n = text.size();
    if (m == 0 || from + m > n)
        return 0;
    unsigned char pattern[256];
    // A pattern of up to 256 bytes is lowered into the stack buffer; a longer one into a heap
    // copy.
    const bool shortPattern = m <= qsizetype(sizeof pattern);
    QByteArray longPattern;
    const unsigned char *pat = pattern;
    if (shortPattern) {
        for (qsizetype i = 0; i < m; ++i)
            pattern[i] = asciiLower(static_cast<unsigned char>(what[i]));
    } else {
        longPattern = what.toLower();
        pat = reinterpret_cast<const unsigned char *>(longPattern.constData());
    }
    qsizetype skip[256];
    // Horspool shift table: a byte not among the pattern's bytes before its last one lets the
    // window jump the whole length. E.g. for "ab" every entry is 2 except 'a' and 'A', which are
    // 1.
    std::fill(std::begin(skip), std::end(skip), m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        skip[pat[i]] = m - 1 - i;
        // Both cases of a letter shift alike.
        if (pat[i] >= 'a' && pat[i] <= 'z')
            skip[pat[i] - ('a' - 'A')] = m - 1 - i;
    }
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    // Worked: "ab" in "xAb". At k = 0 the last byte 'A' lowers to 'a', not 'b', so k moves by
    // skip['A'] = 1. At k = 1, 'b' matches and 'A' matches 'a', giving 2.
    for (qsizetype k = from; k + m <= n;) {
        const unsigned char last = t[k + m - 1];
        if (asciiLower(last) == pat[m - 1]) {
            qsizetype i = m - 2;
            while (i >= 0 && asciiLower(t[k + i]) == pat[i])
                --i;
            if (i < 0)
                return int(k) + 1;
        }
        // The shift is looked up by the window's raw last byte, which is why the upper-case
        // entries were filled as well.
        k += skip[last];
    }
    return 0;
}

} // namespace

std::optional<int> NoteSearch::findInBodyFile(const QString &number, const QString &what, int start)
{
    return findInBodyFile(store::noteFolder(), number, what, start);
}

// Gives nothing when the number cannot name a file in the folder, the file cannot be read, or a
// record is damaged. Otherwise it gives the 1-based hit position, counted as the editor counts, or
// 0 for none.
std::optional<int> NoteSearch::findInBodyFile(const QString &folder, const QString &number, const QString &what,
                                              int start)
{
    // As store::noteBodyPath, with the folder looked up once per search.
    if (folder.isEmpty() || number.isEmpty() || number == QLatin1String(".") || number == QLatin1String("..")
        || number.contains(QLatin1Char('/')) || number.contains(QChar(0)))
        return std::nullopt;
    const QString path = folder + QLatin1Char('/') + number;
    const store::StoredFileRead file = store::readStoredFile(path, platform::Links::Refuse);
    if (!file.ok())
        return std::nullopt;
    const std::optional<std::vector<QByteArrayView>> runs = runTexts(file.bytes);
    if (!runs)
        return std::nullopt;
    // Plain ASCII on both sides (the usual case) is searched in the bytes:
    // no character outside ASCII can then be part of a match.
    const QByteArray asciiWhat = what.toLatin1();
    // `what` must come through Latin-1 unchanged and be all ASCII, so that each of its bytes is
    // one of its UTF-16 units.
    if (!what.isEmpty() && isAscii(asciiWhat) && QString::fromLatin1(asciiWhat) == what) {
        QByteArray joined;
        QByteArrayView text;
        // A single run is searched in place; several are joined first, so a hit may span two runs,
        // as it does in the decoded text below.
        if (runs->size() == 1) {
            text = runs->front();
        } else {
            for (const QByteArrayView run : *runs)
                joined.append(run);
            text = joined;
        }
        // A newline changes the character count below, and a non-ASCII byte decodes to fewer units
        // than bytes; either one sends the search to the decoding path.
        if (isAscii(text) && !text.contains('\n'))
            return findAscii(text, asciiWhat, start);
    }
    // Otherwise as the editor gets it: each run decoded on its own, and
    // "\r\n" and "\n" taken as paragraph ends, like "\r" (one character each).
    QString text;
    for (const QByteArrayView run : *runs)
        text += store::textFromUtf8(run);
    // E.g. "a\r\nb" becomes "a\rb", so 'b' is found at 3, not 4, matching the editor.
    if (text.contains(u'\n')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        text.replace(u'\n', u'\r');
    }
    return find(text, what, start);
}

QString NoteSearch::editorText() const
{
    // The raw text keeps every character as typed (no-break spaces too); a
    // paragraph end is one character, as in the stored text.
    return store::noteTextOf(*w.Field1->document());
}

// -1 when no row holds the open note's number, e.g. when the list is empty.
int NoteSearch::openRow() const
{
    const std::optional<size_t> row = store::findNoteRow(w.ListBox1->rows(), w.settings.pUniqueNoteNumberForOpenNote);
    return row ? int(*row) : -1;
}

// `p` is 1-based. Both ends of the hit are mapped to document positions and clamped to the last
// valid one. E.g. p = 5 for "cat" selects text positions 4 to 7.
void NoteSearch::selectHit(int p)
{
    const QTextDocument &document = *w.Field1->document();
    QTextCursor c(w.Field1->document());
    const int end = int(document.characterCount()) - 1;
    c.setPosition(qBound(0, store::documentPosition(document, p - 1), end));
    c.setPosition(qBound(0, store::documentPosition(document, p - 1 + int(w.texttosearchfor.size())), end),
                  QTextCursor::KeepAnchor);
    w.Field1->setTextCursor(c);
}

void NoteSearch::notFound()
{
    platform::services().msgBox(QStringLiteral("Unable to find '") + w.texttosearchfor + QStringLiteral("'"));
}

bool NoteSearch::findtheitem()
{
    // Searching the same text again continues after the last hit (across notes, from the last note
    // searched); a new text starts from the beginning and from row 0.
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
        // Clearing the resume point makes the next search start again at the top.
        w.thelastresult = 0;
        return false;
    }
    selectHit(p);
    w.thelasttextsearchedfor = w.texttosearchfor;
    // Resuming at p + 1 also finds a next hit that overlaps this one: a hit at 5 resumes at 6.
    w.thelastresult = p + 1;
    return true;
}

void NoteSearch::findAgain()
{
    // Unlike findtheitem, this always resumes where the last search stopped, whatever text was
    // searched last.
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
    const QString folder = store::noteFolder();
    // `start` holds only for the first row searched; every later row is searched from 0.
    for (int r = qMax(firstRow, 0); r < count; ++r, start = 0) {
        lastVisited = r;
        // The open note is searched as it stands in the editor; the others
        // as their files hold them.
        const std::optional<int> inRow = r == open
                                              ? find(editorText(), w.texttosearchfor, start)
                                              : findInBodyFile(folder, w.ListBox1->Cell(r, NoteRow::NoteNumber),
                                                               w.texttosearchfor, start);
        // An unreadable or damaged file counts as no hit.
        if (!inRow || *inRow == 0)
            continue;
        // A hit: open its note (saving the one open) and select it there.
        w.closecurrentnote();
        w.LoadNote(r, true);
        if (openRow() != r)
            return false; // the open note could not be saved: it stays open
        // Only the editor's text gets selected, so the hit is found again there after loading; if
        // it is not there, the search goes on with the next row.
        const int p = find(editorText(), w.texttosearchfor, start);
        if (p == 0)
            continue;
        selectHit(p);
        w.thelastnotesearchedin = r;
        w.thelastresult = p + 1;
        return true;
    }
    // With no hit left, the resume state is cleared, so the next search starts over at row 0.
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
    // An empty box only beeps; the previous search text is kept.
    if (w.eFindField->text().isEmpty()) {
        platform::services().beep();
        return;
    }
    w.texttosearchfor = w.eFindField->text();
    if (!findtheitem())
        notFound();
    // The editor takes the focus whether or not anything was found, so a selected hit shows there.
    w.Field1->setFocus();
}

// ---- the search box ----

namespace {
// While the box is empty and unfocused it shows this as its own text, in grey.
const QString kPlaceholder = QStringLiteral("Search...");

void setTextColor(QLineEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, color);
    box->setPalette(p);
}
} // namespace

void NoteSearch::boxGotFocus()
{
    // On entering, the placeholder is cleared, or else the text is selected so typing replaces it;
    // the scope pop-up is enabled only while the box has the focus.
    if (platform::textEquals(w.eFindField->text(), kPlaceholder))
        w.eFindField->clear();
    else
        w.eFindField->selectAll();
    setTextColor(w.eFindField, Qt::black);
    w.searchpopup->setEnabled(true);
}

void NoteSearch::boxLostFocus()
{
    if (w.eFindField->text().isEmpty())
        w.eFindField->setText(kPlaceholder);
    setTextColor(w.eFindField, QColor(100, 100, 100));
    w.searchpopup->setEnabled(false);
}

bool NoteSearch::boxKeyDown(const QString &key)
{
    // Only a key whose first character is 13 or 3 starts a search; any other key, and an empty
    // one, is left alone.
    if (key.isEmpty() || (key.at(0) != QChar(13) && key.at(0) != QChar(3)))
        return false;
    searchFromBox();
    // It returns false after a search too, so the key still reaches the box.
    return false;
}

void NoteSearch::focusBox()
{
    w.eFindField->setFocus(Qt::ShortcutFocusReason);
}

bool NoteSearch::showScopeMenu()
{
    // Without a menu bar nothing is shown; otherwise the scope item matching findinallnotes is
    // ticked before the hidden menu opens at the mouse.
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    if (!bar)
        return false;
    if (platform::MenuItem *all = bar->find(QStringLiteral("SearchInAllNotes")))
        all->setChecked(w.settings.findinallnotes);
    if (platform::MenuItem *one = bar->find(QStringLiteral("SearchInThisNote")))
        one->setChecked(!w.settings.findinallnotes);
    bar->popup(QStringLiteral("HiddenContextualMenu"), QCursor::pos());
    return false;
}
