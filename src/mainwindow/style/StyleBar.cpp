#include "mainwindow/style/StyleBar.h"
#include "platform/WindowCommands.h"

#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/controls/WindowControls.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "store/EditorText.h"
#include "store/SettingsFile.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <algorithm>
#include <limits>
#include <vector>

using mainwindow::fonts::DocFonts;
using mainwindow::note::OpenNote;

namespace mainwindow::style {

using store::rgb;
using store::Rgb;

using platform::MenuItems;

const std::array<StyleBar::FixedColor, 9> StyleBar::kFixedColors{{
    {&MenuItems::colorBlack, rgb(0, 0, 0)},
    {&MenuItems::colorBlue, rgb(0, 0, 255)},
    {&MenuItems::colorGreen, rgb(0, 150, 0)},
    {&MenuItems::colorNavy, rgb(0, 0, 117)},
    {&MenuItems::colorOrange, rgb(255, 125, 0)},
    {&MenuItems::colorPurple, rgb(125, 0, 255)},
    {&MenuItems::colorRed, rgb(255, 0, 0)},
    {&MenuItems::colorWhite, rgb(255, 255, 255)},
    {&MenuItems::colorYellow, rgb(255, 255, 0)},
}};

namespace {

// One character format's style; what it leaves unset is the editor's font.
struct RunStyle
{
    int size;
    QString font;
    bool bold;
    bool italic;
    bool underline;
    Rgb color;
};

RunStyle runStyle(const QTextCharFormat &f, const QFont &base)
{
    RunStyle r;
    const int baseSize = base.pointSize() > 0 ? base.pointSize() : 12;
    r.size = f.hasProperty(QTextFormat::FontPointSize) ? qRound(f.fontPointSize()) : baseSize;
    const QStringList families = f.fontFamilies().toStringList();
    r.font = families.isEmpty() ? base.family() : families.first();
    r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
    r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : base.italic();
    r.underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                      ? f.fontUnderline()
                      : base.underline();
    const QBrush brush = f.foreground();
    r.color = brush.style() != Qt::NoBrush ? brush.color().rgb() : rgb(0, 0, 0);
    return r;
}

// Calls `visit(format, from, to)` for each piece of text of one format in
// [from, to), walking only the blocks the range touches.
template <typename Visit>
void forEachRun(const QTextDocument &document, int from, int to, Visit visit)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                visit(fragment.charFormat(), start, end);
        }
    }
}

} // namespace

SelectionStyle SelectionStyle::of(const QTextEdit &editor)
{
    const QTextCursor cursor = editor.textCursor();
    const QFont base = editor.document()->defaultFont();
    SelectionStyle s;
    auto take = [&s](const RunStyle &r) {
        s.size = r.size;
        s.font = r.font;
        s.bold = r.bold;
        s.italic = r.italic;
        s.underline = r.underline;
        s.color = r.color;
    };
    if (!cursor.hasSelection()) {
        take(runStyle(cursor.charFormat(), base));
        return s;
    }
    bool first = true;
    forEachRun(*editor.document(), cursor.selectionStart(), cursor.selectionEnd(),
               [&](const QTextCharFormat &format, int, int) {
                   const RunStyle r = runStyle(format, base);
                   if (first) {
                       take(r);
                       first = false;
                       return;
                   }
                   if (r.size != s.size)
                       s.size = -1;
                   if (r.font != s.font)
                       s.font.clear();
                   s.bold = s.bold && r.bold;
                   s.italic = s.italic && r.italic;
                   s.underline = s.underline && r.underline;
               });
    if (first) // only paragraph breaks selected: the style at the selection's end
        take(runStyle(cursor.charFormat(), base));
    return s;
}

StyleBar::StyleBar(const Controls &controls, store::SavedSettings &settings, OpenNote &note,
                   SelectionColorChooser &colorChooser, const platform::MenuItems &menu,
                   platform::WindowCommands &commands)
    : m_c(controls)
    , m_settings(settings)
    , m_note(note)
    , m_colorChooser(colorChooser)
    , m_menu(menu)
    , m_commands(commands)
{
    connectControls();
    bindMenuItems();
}

StyleBar::~StyleBar()
{
    // The connections to the controls go with m_controlEvents; the timer and
    // the menu items are let go here.
    m_c.styleCheckTimer.setMode(platform::Timer::Off);
    m_c.styleCheckTimer.action = nullptr;
    for (platform::MenuItem *item : m_boundItems)
        m_commands.unbind(item);
}

void StyleBar::connectControls()
{
    QObject *context = &m_controlEvents;
    // Only the user's choice of a row, or Return after typing, applies a
    // box's text; the program's own writes into the box apply nothing, and
    // neither does leaving the box (Qt's box would take a text that matches
    // a row as chosen then).
    QObject::connect(&m_c.sizeBox, &QComboBox::activated, context, [this](int) { sizeBoxChanged(); });
    QObject::disconnect(m_c.sizeBox.lineEdit(), &QLineEdit::editingFinished, &m_c.sizeBox, nullptr);
    m_controlEvents.watch(&m_c.sizeBox);
    QObject::connect(&m_c.fontBox, &QComboBox::activated, context, [this](int) { fontBoxChanged(); });
    QObject::disconnect(m_c.fontBox.lineEdit(), &QLineEdit::editingFinished, &m_c.fontBox, nullptr);
    m_controlEvents.watch(&m_c.fontBox);
    // What the user types, cuts or pastes into a box (never the program's own
    // writes) makes it the user's until it is applied or left. The box's
    // inline completion writes its text as the program's and clears the line
    // edit's own modified mark, so that mark cannot tell.
    QObject::connect(m_c.sizeBox.lineEdit(), &QLineEdit::textEdited, context, [this] { m_sizeBoxEdited = true; });
    QObject::connect(m_c.fontBox.lineEdit(), &QLineEdit::textEdited, context, [this] { m_fontBoxEdited = true; });
    QObject::connect(&m_c.italicBox, &QToolButton::clicked, context, [this] { italicButton(); });
    QObject::connect(&m_c.underlineBox, &QToolButton::clicked, context, [this] { underlineButton(); });
    QObject::connect(&m_c.boldBox, &QToolButton::clicked, context, [this] { boldButton(); });
    QObject::connect(&m_c.colorBox, &mainwindow::controls::RectangleControl::mouseDown, context,
                     [this](int x, int y) { colorSwatchPressed(x, y); });
    // A selection change can leave the caret where it was (Select All with
    // the caret at the end), so both signals count as a selection change.
    QObject::connect(&m_c.editor, &QTextEdit::cursorPositionChanged, context, [this] { selectionChanged(); });
    QObject::connect(&m_c.editor, &QTextEdit::selectionChanged, context, [this] { selectionChanged(); });
    m_c.styleCheckTimer.action = [this] { stylecheck(); };
}

bool StyleBar::boxEvent(QObject *box, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        if (box == &m_c.sizeBox)
            sizeBoxGotFocus();
        else
            fontBoxGotFocus();
    } else if (type == QEvent::FocusOut) {
        // A pop-up (the box's list, a menu) or another window leaves the
        // focus with the box, which keeps what was typed until it is back.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            boxLostFocus(static_cast<QComboBox *>(box));
    } else if (type == QEvent::KeyPress) {
        // Return applies what was typed into the box.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box == &m_c.sizeBox)
                sizeBoxChanged();
            else
                fontBoxChanged();
            return true;
        }
    }
    return false;
}

bool &StyleBar::editedMark(QComboBox *box)
{
    return box == &m_c.sizeBox ? m_sizeBoxEdited : m_fontBoxEdited;
}

void StyleBar::setBoxText(QComboBox *box, const QString &text)
{
    {
        const QSignalBlocker quiet(box);
        box->setEditText(text);
    }
    editedMark(box) = false;
}

void StyleBar::showInBox(QComboBox *box, const QString &text)
{
    // Only a text that changes is written, so a box the user has just
    // clicked into keeps what it selected; a box the user is typing into
    // keeps what was typed (completed or not) until Return applies it or the
    // focus leaves the box.
    if (editedMark(box) || box->currentText() == text)
        return;
    setBoxText(box, text);
}

void StyleBar::showFavoriteColorNames()
{
    for (int i = 0; i < 6; ++i) {
        if (platform::MenuItem *item = m_menu.favoriteColor[size_t(i)])
            item->setText(m_settings.customcolorname[size_t(i)]);
    }
}

namespace {

QTextCharFormat sizeFormat(int size)
{
    QTextCharFormat format;
    format.setFontPointSize(size);
    return format;
}

QTextCharFormat fontFormat(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{store::fontFamilyFor(name)});
    return format;
}

QTextCharFormat boldFormat(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    return format;
}

QTextCharFormat italicFormat(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    return format;
}

QTextCharFormat underlineFormat(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    return format;
}

QTextCharFormat colorFormat(Rgb color)
{
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(color));
    return format;
}

// Bold, italic and underline off.
QTextCharFormat plainFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    return format;
}

} // namespace

void StyleBar::merge(const QTextCharFormat &format)
{
    const OpenNote::ProgramEdit programEdit = m_note.programEdit();
    m_c.editor.mergeCurrentCharFormat(format);
}

void StyleBar::rearm()
{
    m_c.styleCheckTimer.setMode(platform::Timer::Single);
}

void StyleBar::snapshot()
{
    m_note.takeUndoSnapshot();
}

void StyleBar::applyCommand(const QTextCharFormat &format)
{
    m_note.applyStyle(format);
    rearm();
}

bool StyleBar::setSize(int size)
{
    if (size < 1) {
        platform::services().beep();
        return false;
    }
    merge(sizeFormat(size));
    return true;
}

bool StyleBar::stepSize(int delta)
{
    QTextCursor cursor = m_c.editor.textCursor();
    const QFont base = m_c.editor.document()->defaultFont();
    if (!cursor.hasSelection())
        return setSize(SelectionStyle::of(m_c.editor).size + delta);
    // Each run by its own size; nothing changes when one would go below 1.
    struct Piece
    {
        int from, to, size;
    };
    std::vector<Piece> pieces;
    bool tooSmall = false;
    forEachRun(*m_c.editor.document(), cursor.selectionStart(), cursor.selectionEnd(),
               [&](const QTextCharFormat &format, int from, int to) {
                   const int size = runStyle(format, base).size + delta;
                   tooSmall = tooSmall || size < 1;
                   pieces.push_back({from, to, size});
               });
    if (tooSmall) {
        platform::services().beep();
        return false;
    }
    const OpenNote::ProgramEdit programEdit = m_note.programEdit();
    QTextCursor edit(m_c.editor.document());
    edit.beginEditBlock();
    for (const Piece &p : pieces) {
        edit.setPosition(p.from);
        edit.setPosition(p.to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontPointSize(p.size);
        edit.mergeCharFormat(format);
    }
    edit.endEditBlock();
    return true;
}

void StyleBar::setFont(const QString &name)
{
    merge(fontFormat(name));
}

void StyleBar::setColor(Rgb color)
{
    merge(colorFormat(color));
}

void StyleBar::sizeBoxChanged()
{
    // A size below 1 (a text without a number reads 0) applies nothing and
    // makes no sound: only Decrease Size beeps. The box then shows the size
    // the selection has.
    const double typed = platform::Val(m_c.sizeBox.currentText());
    const bool applied = typed >= 1 && setSize(int(std::min(typed, double(std::numeric_limits<int>::max()))));
    {
        const QSignalBlocker quiet(&m_c.sizeBox);
        m_c.sizeBox.setCurrentIndex(-1);
    }
    const int size = SelectionStyle::of(m_c.editor).size;
    if (size >= 0)
        setBoxText(&m_c.sizeBox, platform::Str(size));
    m_c.editor.setFocus();
    if (applied)
        snapshot();
}

void StyleBar::fontBoxChanged()
{
    setFont(m_c.fontBox.currentText());
    {
        const QSignalBlocker quiet(&m_c.fontBox);
        m_c.fontBox.setCurrentIndex(-1);
    }
    setBoxText(&m_c.fontBox, SelectionStyle::of(m_c.editor).font);
    snapshot();
}

void StyleBar::boldButton()
{
    applyCommand(boldFormat(!SelectionStyle::of(m_c.editor).bold));
}

void StyleBar::italicButton()
{
    applyCommand(italicFormat(!SelectionStyle::of(m_c.editor).italic));
}

void StyleBar::underlineButton()
{
    applyCommand(underlineFormat(!SelectionStyle::of(m_c.editor).underline));
}

void StyleBar::colorSwatch(const QPoint &globalPos)
{
    showFavoriteColorNames();
    QMenu *menu = m_menu.colorMenu ? m_menu.colorMenu->submenu() : nullptr;
    if (!menu) {
        rearm();
        snapshot();
        return;
    }
    // The chosen item's command runs after the menu hides: the swatch's
    // snapshot comes after it, so the newest level holds the new colour.
    // Neither reaches a style bar gone meanwhile.
    QObject::connect(
        menu, &QMenu::aboutToHide, &m_controlEvents,
        [this] {
            QMetaObject::invokeMethod(
                &m_controlEvents,
                [this] {
                    rearm();
                    snapshot();
                },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    platform::sharedMenuBar()->popup(m_menu.colorMenu, globalPos);
}

void StyleBar::bindMenuItems()
{
    const MenuItems &m = m_menu;
    // Each item bound is let go again when the style bar goes.
    const auto bind = [this](platform::MenuItem *item, auto command) {
        m_commands.bind(item, std::move(command));
        m_boundItems.push_back(item);
    };
    bind(m.fontName, [this](platform::MenuItem &font) { applyCommand(fontFormat(font.text())); });
    bind(m.size[0], [this](platform::MenuItem &size) {
        const int index = size.index();
        if (index < 0 || index >= int(kSizes.size()))
            return;
        applyCommand(sizeFormat(kSizes[size_t(index)])); // every listed size is at least 1
    });
    bind(m.sizeOther, [this] {
        m_c.sizeBox.setFocus();
        m_c.sizeBox.lineEdit()->selectAll();
    });
    const auto step = [this](int delta) {
        if (!stepSize(delta))
            return; // beeped: nothing changed
        snapshot();
        rearm();
    };
    bind(m.sizeIncrease, [step] { step(1); });
    bind(m.sizeDecrease, [step] { step(-1); });
    bind(m.plainText, [this] { applyCommand(plainFormat()); });
    bind(m.styleBold, [this] { applyCommand(boldFormat(!SelectionStyle::of(m_c.editor).bold)); });
    bind(m.styleItalic, [this] { applyCommand(italicFormat(!SelectionStyle::of(m_c.editor).italic)); });
    bind(m.styleUnderline, [this] { applyCommand(underlineFormat(!SelectionStyle::of(m_c.editor).underline)); });
    bind(m.favoriteColor[0], [this](platform::MenuItem &favorite) {
        const int index = favorite.index();
        if (index < 0 || index >= int(m_settings.customcolor.size()))
            return;
        applyCommand(colorFormat(m_settings.customcolor[size_t(index)]));
    });
    for (const FixedColor &c : kFixedColors)
        bind(m.*c.item, [this, color = c.color] { applyCommand(colorFormat(color)); });
    // The colour chooser sheet edits the selection colour; its Okay sets it,
    // re-arms the read-out and takes the snapshot.
    bind(m.otherColor, [this] { m_colorChooser.chooseSelectionColor(); });
    bind(m.setToFavorite, [this] {
        setSelectionToFavorite(); // takes its own snapshot
        rearm();
    });
}

void StyleBar::stylecheck()
{
    const SelectionStyle s = SelectionStyle::of(m_c.editor);
    const MenuItems &menu = m_menu;
    const QList<platform::MenuItem *> fontItems = platform::sharedMenuBar()->elements(menu.fontName);
    auto check = [](platform::MenuItem *m, bool on) {
        if (m)
            m->setChecked(on);
    };

    for (platform::MenuItem *m : std::as_const(fontItems))
        check(m, false);
    for (const FixedColor &c : kFixedColors)
        check(menu.*c.item, false);
    for (platform::MenuItem *m : menu.favoriteColor)
        check(m, false);

    bool listed = false;
    for (int k = 0; k < int(kSizes.size()); ++k) {
        const bool on = s.size == kSizes[size_t(k)];
        check(menu.size[size_t(k)], on);
        listed = listed || on;
    }
    check(menu.sizeOther, !listed);
    showInBox(&m_c.sizeBox, s.size == -1 ? QString() : platform::Str(s.size));
    check(menu.styleBold, s.bold);
    m_c.boldBox.setValue(s.bold);
    check(menu.styleUnderline, s.underline);
    m_c.underlineBox.setValue(s.underline);
    check(menu.styleItalic, s.italic);
    m_c.italicBox.setValue(s.italic);
    check(menu.plainText, !s.bold && !s.underline && !s.italic);
    for (const FixedColor &c : kFixedColors)
        check(menu.*c.item, store::sameRgb(s.color, c.color));
    for (int i = 0; i < 6; ++i)
        check(menu.favoriteColor[size_t(i)], store::sameRgb(s.color, m_settings.customcolor[size_t(i)]));
    showInBox(&m_c.fontBox, s.font);
    if (!s.font.isEmpty()) {
        for (platform::MenuItem *m : std::as_const(fontItems)) {
            if (m && (platform::textEquals(m->text(), s.font) || platform::textEquals(m->tag(), s.font))) {
                m->setChecked(true);
                break;
            }
        }
    }
    m_c.colorBox.setFillColor(QColor::fromRgb(s.color));
}

// ---- the default style ----

void StyleBar::setSelectionToFavorite()
{
    // The default style on the editor's selection, then an undo snapshot.
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(m_settings.thelastdefaultcolor));
    // A stored size of 0 (an emptied size field) is never a point size.
    format.setFontPointSize(m_settings.defaultsize > 0 ? m_settings.defaultsize : 12);
    format.setFontUnderline(platform::textEquals(m_settings.defaultunderline, QStringLiteral("true")));
    const bool bold = platform::textEquals(m_settings.defaultbold, QStringLiteral("true"));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(platform::textEquals(m_settings.defaultitalic, QStringLiteral("true")));
    if (!m_settings.defaultfont.isEmpty())
        format.setFontFamilies(QStringList{DocFonts::installedFamilyFor(m_settings.defaultfont)});
    m_note.applyStyle(format);
}

// ---- the controls' own events ----

void StyleBar::fillSizeBox()
{
    for (int size : kSizes)
        m_c.sizeBox.addItem(platform::Str(size));
}

void StyleBar::sizeBoxGotFocus()
{
    m_c.sizeBox.lineEdit()->selectAll();
}

void StyleBar::fontBoxGotFocus()
{
    m_c.fontBox.lineEdit()->selectAll();
}

void StyleBar::boxLostFocus(QComboBox *box)
{
    // What was typed and not applied goes: the box shows the selection's
    // value again (empty for a selection that mixes them).
    const SelectionStyle s = SelectionStyle::of(m_c.editor);
    QString shown;
    if (box == &m_c.sizeBox)
        shown = s.size == -1 ? QString() : platform::Str(s.size);
    else if (box == &m_c.fontBox)
        shown = s.font;
    else
        return;
    setBoxText(box, shown);
}

void StyleBar::colorSwatchPressed(int x, int y)
{
    colorSwatch(m_c.colorBox.mapToGlobal(QPoint(x, y)));
}

void StyleBar::selectionChanged()
{
    m_c.styleCheckTimer.setMode(platform::Timer::Single);
}
} // namespace mainwindow::style
