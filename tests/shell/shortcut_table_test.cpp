// The whole shortcut table, read from the menu bar as built: every key is
// taken once, none is a key with which the Linux desktop edits text in a
// field (as Qt binds them under the X11, KDE and GNOME key schemes) unless
// its item only acts on the text, and none is a key the desktops keep.
#include "platform/Menus.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMetaEnum>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

using platform::MenuItem;
using shell::Menu;
using shell::releaseMenu;

namespace {

// A platform theme that differs from the running one only in its key scheme.
class KeySchemeTheme : public QPlatformTheme
{
public:
    explicit KeySchemeTheme(KeyboardSchemes scheme) : m_scheme(scheme) {}
    QVariant themeHint(ThemeHint hint) const override
    {
        return hint == KeyboardScheme ? QVariant(int(m_scheme)) : QPlatformTheme::themeHint(hint);
    }

private:
    KeyboardSchemes m_scheme;
};

// What a text field does with keys of its own: moving, selecting, deleting,
// breaking lines, undo and the clipboard.
constexpr QKeySequence::StandardKey kFieldKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToNextLine,
    QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage,
    QKeySequence::MoveToPreviousPage,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectNextLine,
    QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage,
    QKeySequence::SelectPreviousPage,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

// The keys text fields edit with under one key scheme, each with what it does
// there ("DeleteStartOfWord"), as Qt's own key bindings give them.
QMap<int, QString> fieldKeys(QPlatformTheme::KeyboardSchemes scheme)
{
    QPlatformTheme *running = QGuiApplicationPrivate::platform_theme;
    KeySchemeTheme theme(scheme);
    QGuiApplicationPrivate::platform_theme = &theme;
    QMap<int, QString> keys;
    const QMetaEnum names = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (QKeySequence::StandardKey k : kFieldKeys)
        for (const QKeySequence &seq : QKeySequence::keyBindings(k))
            if (seq.count() == 1)
                keys.insert(seq[0].toCombined(), QString::fromLatin1(names.valueToKey(k)));
    QGuiApplicationPrivate::platform_theme = running;
    return keys;
}

// Every item of the bar that carries a key, by key.
QMultiMap<int, MenuItem *> itemsByKey()
{
    QMultiMap<int, MenuItem *> items;
    for (MenuItem *m : Menu()->allItems())
        if (!m->shortcut().isEmpty())
            items.insert(m->shortcut()[0].toCombined(), m);
    return items;
}

QString keyText(int combined)
{
    return QKeySequence(QKeyCombination::fromCombined(combined)).toString(QKeySequence::PortableText);
}

class ShortcutTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts();
        releaseMenu();
    }
    void TearDown() override { releaseMenu(); }
};

} // namespace

TEST_F(ShortcutTable, EveryKeyIsTakenOnceAndNeverByAMenuTitle)
{
    const QMultiMap<int, MenuItem *> items = itemsByKey();
    ASSERT_EQ(items.size(), 32); // the keys the stored texts name
    for (int key : items.uniqueKeys()) {
        QStringList names;
        for (MenuItem *m : items.values(key))
            names << m->name();
        EXPECT_EQ(names.size(), 1) << keyText(key).toStdString() << ": " << names.join(", ").toStdString();
        EXPECT_EQ(items.value(key)->shortcut().count(), 1);
    }
    // The menu titles open with Alt and their first letter.
    for (MenuItem *top : Menu()->topLevelMenus()) {
        if (top->text().isEmpty())
            continue;
        const int alt = QKeyCombination(Qt::AltModifier, Qt::Key(top->text().at(0).toUpper().unicode())).toCombined();
        EXPECT_FALSE(items.contains(alt)) << top->text().toStdString();
    }
}

// A key that a text field edits with goes to the menus only where the item
// acts on the text the same way or hands the note on without changing it.
TEST_F(ShortcutTable, NoKeyThatEditsTextInAFieldDoesMoreThanChangeTextOrStyles)
{
    const QMap<QString, QString> mayShare = {
        {"EditUndo", "Undo"},         // the note's own undo
        {"EditRedo", "Redo"},         // and redo
        {"EditCut", "Cut"},           // the focused field's own clipboard commands
        {"EditCopy", "Copy"},
        {"EditPaste", "Paste"},
        {"EditSelectAll", "SelectAll"},
        {"mUnderline", "DeleteCompleteLine"}, // X11's Ctrl+U: a style
        {"FileSendAsEmail", "MoveToEndOfLine"}, // X11's Ctrl+E: a mail message, nothing changed
    };
    const QMultiMap<int, MenuItem *> items = itemsByKey();
    const struct
    {
        const char *name;
        QPlatformTheme::KeyboardSchemes scheme;
    } schemes[] = {
        {"X11", QPlatformTheme::X11KeyboardScheme},
        {"KDE", QPlatformTheme::KdeKeyboardScheme},
        {"GNOME", QPlatformTheme::GnomeKeyboardScheme},
    };
    QSet<QString> shared;
    for (const auto &s : schemes) {
        SCOPED_TRACE(s.name);
        const QMap<int, QString> field = fieldKeys(s.scheme);
        ASSERT_GT(field.size(), 40);
        // Qt's bindings as the desktop's fields know them.
        EXPECT_EQ(field.value(QKeyCombination(Qt::ControlModifier, Qt::Key_Backspace).toCombined()),
                  "DeleteStartOfWord");
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            if (!field.contains(it.key()))
                continue;
            const QString name = it.value()->name();
            shared << name;
            EXPECT_TRUE(mayShare.contains(name)) << name.toStdString() << " takes " << keyText(it.key()).toStdString()
                                                 << ", the fields' " << field.value(it.key()).toStdString();
        }
    }
    EXPECT_EQ(shared, QSet<QString>(mayShare.keyBegin(), mayShare.keyEnd()));
}

// Keys that GNOME, KDE Plasma or Xfce bind for themselves by default: the
// program would never see them.
TEST_F(ShortcutTable, NoKeyIsOneTheDesktopsKeep)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlAltShift = ctrlAlt | Qt::ShiftModifier;
    QList<QKeyCombination> desktop = {
        ctrlAlt | Qt::Key_T,        // a terminal: GNOME, KDE, Xfce
        ctrlAlt | Qt::Key_Delete,   // log out
        ctrlAlt | Qt::Key_L,        // lock: Xfce, KDE
        ctrlAlt | Qt::Key_D,        // the desktop: Xfce
        ctrlAlt | Qt::Key_F,        // the file manager: Xfce
        ctrlAlt | Qt::Key_Escape,   // kill a window: KDE, Xfce; GNOME's panels
        ctrlAlt | Qt::Key_Tab,      // GNOME's panels
        ctrlAlt | Qt::Key_V,        // the clipboard history: KDE
        ctrlAlt | Qt::Key_R,        // clipboard actions: KDE
        ctrlAlt | Qt::Key_X,
        ctrlAlt | Qt::Key_Home,     // a window to another workspace: Xfce
        ctrlAlt | Qt::Key_End,
        ctrlAltShift | Qt::Key_Delete, // log out at once, shut down, restart: KDE
        ctrlAltShift | Qt::Key_PageUp,
        ctrlAltShift | Qt::Key_PageDown,
        ctrlAltShift | Qt::Key_R,      // screen recording: GNOME
        Qt::ControlModifier | Qt::Key_Escape,                 // the desktop menu: Xfce
        Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Escape, // the task manager: Xfce
        Qt::AltModifier | Qt::Key_Tab,
        Qt::AltModifier | Qt::Key_Space, // the window menu
    };
    for (Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        desktop << (ctrlAlt | arrow) << (ctrlAltShift | arrow); // workspaces
    }
    for (int f = 0; f < 12; ++f) {
        desktop << (Qt::AltModifier | Qt::Key(Qt::Key_F1 + f)) << (Qt::ControlModifier | Qt::Key(Qt::Key_F1 + f));
    }
    const QMultiMap<int, MenuItem *> items = itemsByKey();
    for (const QKeyCombination &key : desktop)
        EXPECT_FALSE(items.contains(key.toCombined()))
            << items.value(key.toCombined())->name().toStdString() << " takes " << keyText(key.toCombined()).toStdString();
}
