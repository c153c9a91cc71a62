#include "mainwindow/search/NoteSearch.h"

#include "platform/WindowCommands.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/OpenNoteAccess.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "store/EditorBlocks.h"
#include "store/NoteList.h"
#include "store/SettingsFile.h"
#include "store/StoredFile.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using mainwindow::note::OpenNoteAccess;

namespace mainwindow::search {

using store::NoteRow;

namespace {

// Positions count UTF-16 units from 1, 0 meaning none (as InStr does).
int find(const QString &text, const QString &what, int start)
{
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
    while (p < size) {
        if (size - p < 13)
            return std::nullopt;
        const qint64 fontLength = qFromBigEndian<qint32>(data + p + 9);
        if (fontLength < 0 || fontLength + 1 > size - (p + 13))
            return std::nullopt;
        const qint64 textStart = p + 14 + fontLength;
        const void *nul = textStart < size ? std::memchr(data + textStart, 0, size_t(size - textStart)) : nullptr;
        if (!nul)
            return std::nullopt;
        const qint64 textLength = static_cast<const uchar *>(nul) - (data + textStart);
        texts.emplace_back(bytes.constData() + textStart, textLength);
        p = textStart + textLength + 1;
    }
    return texts;
}

bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// 1-based position of `what` in `text` from `start`, ASCII case ignored
// (Horspool's search over lower-cased bytes).
int findAscii(QByteArrayView text, const QByteArray &what, int start)
{
    const qsizetype from = qMax(start, 1) - 1;
    const qsizetype m = what.size();
    const qsizetype n = text.size();
    if (m == 0 || from + m > n)
        return 0;
    unsigned char pattern[256];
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
    std::fill(std::begin(skip), std::end(skip), m);
    for (qsizetype i = 0; i + 1 < m; ++i) {
        skip[pat[i]] = m - 1 - i;
        // Both cases of a letter shift alike.
        if (pat[i] >= 'a' && pat[i] <= 'z')
            skip[pat[i] - ('a' - 'A')] = m - 1 - i;
    }
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    for (qsizetype k = from; k + m <= n;) {
        const unsigned char last = t[k + m - 1];
        if (asciiLower(last) == pat[m - 1]) {
            qsizetype i = m - 2;
            while (i >= 0 && asciiLower(t[k + i]) == pat[i])
                --i;
            if (i < 0)
                return int(k) + 1;
        }
        k += skip[last];
    }
    return 0;
}

} // namespace

NoteSearch::NoteSearch(const Controls &controls, store::SavedSettings &settings, OpenNoteAccess &opener,
                       const platform::MenuItems &menu, platform::WindowCommands &commands)
    : m_settings(settings)
    , m_menu(menu)
    , m_opener(opener)
    , m_c(controls)
{
    m_controlEvents.watch(&m_c.box);
    m_controlEvents.watch(&m_c.scope);
    QObject::connect(&m_c.scope, &mainwindow::controls::PopupArrow::mouseDown, &m_controlEvents,
                     [this](int, int) { showScopeMenu(); });
    commands.bind(menu.editFind, [this] { focusBox(); });
    commands.bind(menu.editFindAgain, [this] { findAgain(); }, {[this] { return hasSearched(); }, {}});
    commands.bind(menu.searchInThisNote, [this] { setSearchInAllNotes(false); });
    commands.bind(menu.searchInAllNotes, [this] { setSearchInAllNotes(true); });
}

bool NoteSearch::boxEvent(QObject *control, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (control == &m_c.scope) {
        // The press that gave the box its focus found the arrow greyed: it
        // is the box's, as any press on the greyed arrow is, though the
        // focus has enabled the arrow on its way.
        if (type == QEvent::MouseButtonPress && std::exchange(m_pressFocusedBox, false)) {
            event->ignore();
            return true;
        }
        return false;
    }
    // A pop-up menu (the scope arrow's, the contextual menu) leaves the focus
    // with the box while it is up.
    if (type == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        m_pressFocusedBox = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        boxGotFocus();
    } else if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        m_pressFocusedBox = false;
        boxLostFocus();
    } else if (type == QEvent::MouseButtonPress) {
        m_pressFocusedBox = false; // the press that focused the box landed on the box itself
    } else if (type == QEvent::KeyPress) {
        return boxKeyDown(static_cast<QKeyEvent *>(event)->text());
    }
    return false;
}

void NoteSearch::setSearchInAllNotes(bool all)
{
    m_settings.findinallnotes = all;
}

std::optional<int> NoteSearch::findInBodyFile(const QString &number, const QString &what, int start)
{
    return findInBodyFile(store::noteFolder(), number, what, start);
}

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
    if (!what.isEmpty() && isAscii(asciiWhat) && QString::fromLatin1(asciiWhat) == what) {
        QByteArray joined;
        QByteArrayView text;
        if (runs->size() == 1) {
            text = runs->front();
        } else {
            for (const QByteArrayView run : *runs)
                joined.append(run);
            text = joined;
        }
        if (isAscii(text) && !text.contains('\n'))
            return findAscii(text, asciiWhat, start);
    }
    // Otherwise as the editor gets it: each run decoded on its own, and
    // "\r\n" and "\n" taken as paragraph ends, like "\r" (one character each).
    QString text;
    for (const QByteArrayView run : *runs)
        text += store::textFromUtf8(run);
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
    return store::noteTextOf(*m_c.editor.document());
}

int NoteSearch::openRow() const
{
    const std::optional<size_t> row = store::findNoteRow(m_c.list.rows(), m_c.openNote.number());
    return row ? int(*row) : -1;
}

void NoteSearch::selectHit(int p)
{
    const QTextDocument &document = *m_c.editor.document();
    QTextCursor c(m_c.editor.document());
    const int end = int(document.characterCount()) - 1;
    c.setPosition(qBound(0, store::documentPosition(document, p - 1), end));
    c.setPosition(qBound(0, store::documentPosition(document, p - 1 + int(texttosearchfor.size())), end),
                  QTextCursor::KeepAnchor);
    m_c.editor.setTextCursor(c);
}

void NoteSearch::notFound()
{
    platform::services().msgBox(QStringLiteral("Unable to find '") + texttosearchfor + QStringLiteral("'"));
}

bool NoteSearch::findtheitem()
{
    m_openNoteNotLeft = false;
    const bool continuing = platform::textEquals(thelasttextsearchedfor, texttosearchfor);
    const int start = continuing ? thelastresult : 0;
    if (m_settings.findinallnotes) {
        if (searchAllNotes(continuing ? thelastnotesearchedin : 0, start)) {
            thelasttextsearchedfor = texttosearchfor;
            return true;
        }
        return false;
    }
    const int p = find(editorText(), texttosearchfor, start);
    if (p == 0) {
        thelastresult = 0;
        return false;
    }
    selectHit(p);
    thelasttextsearchedfor = texttosearchfor;
    thelastresult = p + 1;
    return true;
}

void NoteSearch::findAgain()
{
    if (m_settings.findinallnotes) {
        if (!searchAllNotes(thelastnotesearchedin, thelastresult) && !m_openNoteNotLeft) {
            platform::services().beep();
            notFound();
        }
        return;
    }
    const int p = find(editorText(), texttosearchfor, thelastresult);
    if (p == 0) {
        thelastresult = 0;
        platform::services().beep();
        notFound();
        return;
    }
    selectHit(p);
    thelasttextsearchedfor = texttosearchfor;
    thelastresult = p + 1;
}

bool NoteSearch::searchAllNotes(int firstRow, int start)
{
    m_openNoteNotLeft = false;
    const int count = m_c.list.ListCount();
    const int open = openRow();
    int lastVisited = -1;
    const QString folder = store::noteFolder();
    for (int r = qMax(firstRow, 0); r < count; ++r, start = 0) {
        lastVisited = r;
        // The open note is searched as it stands in the editor; the others
        // as their files hold them.
        const std::optional<int> inRow = r == open
                                              ? find(editorText(), texttosearchfor, start)
                                              : findInBodyFile(folder, m_c.list.Cell(r, NoteRow::NoteNumber),
                                                               texttosearchfor, start);
        if (!inRow || *inRow == 0)
            continue;
        // A hit: open its note (saving the one open) and select it there.
        // A note that could not be saved stays open; the user was told.
        if (!m_c.openNote.saveOpenNote()) {
            m_openNoteNotLeft = true;
            return false;
        }
        m_opener.LoadNote(r, true);
        if (openRow() != r)
            return false; // the open note could not be saved: it stays open
        const int p = find(editorText(), texttosearchfor, start);
        if (p == 0)
            continue;
        selectHit(p);
        thelastnotesearchedin = r;
        thelastresult = p + 1;
        return true;
    }
    thelastresult = 0;
    thelastnotesearchedin = 0;
    // As after visiting every row: the last row's note is open.
    if (lastVisited >= 0 && m_c.openNote.saveOpenNote())
        m_opener.LoadNote(lastVisited, true);
    return false;
}

void NoteSearch::searchFromBox()
{
    if (m_c.box.text().isEmpty()) {
        platform::services().beep();
        return;
    }
    texttosearchfor = m_c.box.text();
    if (!findtheitem() && !m_openNoteNotLeft)
        notFound();
    m_c.editor.setFocus();
}

// ---- the search box ----

namespace {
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
    if (platform::textEquals(m_c.box.text(), kPlaceholder))
        m_c.box.clear();
    else
        m_c.box.selectAll();
    setTextColor(&m_c.box, Qt::black);
    m_c.scope.setEnabled(true);
}

void NoteSearch::boxLostFocus()
{
    if (m_c.box.text().isEmpty())
        m_c.box.setText(kPlaceholder);
    setTextColor(&m_c.box, QColor(100, 100, 100));
    m_c.scope.setEnabled(false);
}

bool NoteSearch::boxKeyDown(const QString &key)
{
    if (key.isEmpty() || (key.at(0) != QChar(13) && key.at(0) != QChar(3)))
        return false;
    searchFromBox();
    return false;
}

void NoteSearch::focusBox()
{
    m_c.box.setFocus(Qt::ShortcutFocusReason);
}

bool NoteSearch::showScopeMenu()
{
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    if (!bar)
        return false;
    if (m_menu.searchInAllNotes)
        m_menu.searchInAllNotes->setChecked(m_settings.findinallnotes);
    if (m_menu.searchInThisNote)
        m_menu.searchInThisNote->setChecked(!m_settings.findinallnotes);
    bar->popup(m_menu.searchScopeMenu, QCursor::pos());
    return false;
}

} // namespace mainwindow::search
