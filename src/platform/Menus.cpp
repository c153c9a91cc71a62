#include "platform/Menus.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Strips one leading modifier word ("Cmd+", "OPTION ", ...) from text.
bool takeModifier(QString &text, Qt::KeyboardModifiers &modifiers)
{
    static const struct
    {
        const char *word;
        Qt::KeyboardModifier modifier;
    } words[] = {
        {"Cmd", Qt::ControlModifier},
        {"Shift", Qt::ShiftModifier},
        {"Option", Qt::AltModifier},
    };
    for (const auto &w : words) {
        const QString word = QString::fromLatin1(w.word);
        if (text.size() > word.size() && text.startsWith(word, Qt::CaseInsensitive)
            && (text.at(word.size()) == u'+' || text.at(word.size()) == u' ')) {
            modifiers |= w.modifier;
            text.remove(0, word.size() + 1);
            return true;
        }
    }
    return false;
}

// The standard editing commands act on the focused text field, not on a
// handler of the program.
enum class EditCommand { None, Cut, Copy, Paste, Clear, SelectAll };

EditCommand editCommandOf(const MenuItems &items, const MenuItem *item)
{
    if (!item)
        return EditCommand::None;
    if (item == items.editCut)
        return EditCommand::Cut;
    if (item == items.editCopy)
        return EditCommand::Copy;
    if (item == items.editPaste)
        return EditCommand::Paste;
    if (item == items.editClear)
        return EditCommand::Clear;
    if (item == items.editSelectAll)
        return EditCommand::SelectAll;
    return EditCommand::None;
}

template <typename Edit>
void runOnTextEdit(Edit *edit, EditCommand command)
{
    const bool canChange = !edit->isReadOnly();
    if (command == EditCommand::Cut) {
        if (canChange)
            edit->cut();
    } else if (command == EditCommand::Copy) {
        edit->copy();
    } else if (command == EditCommand::Paste) {
        if (canChange)
            edit->paste();
    } else if (command == EditCommand::Clear) {
        if (canChange)
            edit->textCursor().removeSelectedText();
    } else {
        edit->selectAll();
    }
}

bool runStandardEditCommand(EditCommand command, QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        const bool canChange = !line->isReadOnly();
        if (command == EditCommand::Cut) {
            if (canChange)
                line->cut();
        } else if (command == EditCommand::Copy) {
            line->copy();
        } else if (command == EditCommand::Paste) {
            if (canChange)
                line->paste();
        } else if (command == EditCommand::Clear) {
            // del() without a selection would delete the next character.
            if (canChange && line->hasSelectedText())
                line->del();
        } else {
            line->selectAll();
        }
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        runOnTextEdit(text, command);
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        runOnTextEdit(plain, command);
        return true;
    }
    return false;
}

// A menu's title as the Qt menu bar shows it: an "&" in the caption shows
// as itself, and a top-level menu opens with Alt and its first letter.
QString viewTitle(const MenuItem *item)
{
    QString title = item->text();
    title.replace(u'&', QStringLiteral("&&"));
    if (!item->parentItem() && !title.isEmpty())
        title.prepend(u'&');
    return title;
}

// Fields the user types text into.
bool isTextField(const QObject *o)
{
    if (qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o)
        || qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(o);
    return combo && combo->isEditable();
}

// Alt with a character key belongs to the menus on this desktop: it never
// types. AltGr, which types the third and fourth characters of a key, comes
// without Alt.
bool isAltCharacter(const QKeyEvent *key)
{
    return (key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && key->text().at(0).isPrint();
}

// Quitting closes the windows first; a window that refuses to close (its
// close handler ignores the event) keeps the application running.
void quitApplication()
{
    QApplication::closeAllWindows();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
            && type != Qt::SplashScreen)
            return;
    }
    QCoreApplication::quit();
}

} // namespace

namespace {

// Keys that this desktop gives another meaning, and the keys their items
// take instead. Ctrl+Backspace deletes the previous word in every Qt and GTK
// text field; Ctrl+Alt+T opens a terminal on GNOME, KDE and Xfce, so the
// program never sees it (Ctrl+Alt+Shift+T is bound on none of them).
struct MovedKey
{
    QKeyCombination desktop;
    QKeyCombination ours;
};
const MovedKey kMovedKeys[] = {
    {Qt::ControlModifier | Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backspace},
    {Qt::ControlModifier | Qt::AltModifier | Qt::Key_T,
     Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_T},
};

QKeyCombination onThisDesktop(QKeyCombination key)
{
    for (const MovedKey &m : kMovedKeys)
        if (m.desktop == key)
            return m.ours;
    return key;
}

} // namespace

QKeySequence keySequenceFromShortcutText(const QString &text)
{
    QString rest = text;
    Qt::KeyboardModifiers modifiers;
    while (takeModifier(rest, modifiers)) {
    }
    if (rest.isEmpty())
        return {};
    int key = 0;
    if (rest.size() == 1 && rest.at(0).unicode() > 0x20 && rest.at(0).unicode() < 0x7f) {
        // Qt's key codes of printable ASCII keys are their upper-case codes.
        key = rest.at(0).toUpper().unicode();
    } else if (sameName(rest, QStringLiteral("BACKSPACE"))) {
        key = Qt::Key_Backspace;
    } else {
        const QKeySequence named = QKeySequence::fromString(rest, QKeySequence::PortableText);
        if (named.count() != 1 || named[0].keyboardModifiers() != Qt::NoModifier)
            return {};
        key = named[0].key();
    }
    return QKeySequence(onThisDesktop(QKeyCombination(modifiers, Qt::Key(key))));
}

MenuItem::MenuItem(const QString &text, QObject *parent) : QAction(text, parent)
{
    setSeparator(text == QLatin1String("-"));
}

MenuItem::MenuItem(MenuItemClass itemClass, QObject *parent) : QAction(parent), m_class(itemClass)
{
    switch (itemClass) {
    case MenuItemClass::QuitMenuItem:
        setMenuRole(QAction::QuitRole);
        break;
    case MenuItemClass::PrefsMenuItem:
        setMenuRole(QAction::PreferencesRole);
        break;
    case MenuItemClass::AppleMenuItem:
        setMenuRole(QAction::AboutRole);
        break;
    case MenuItemClass::Plain:
        // Keep "Preferences..." and "About" captions out of guesswork.
        setMenuRole(QAction::NoRole);
        break;
    }
}

void MenuItem::setKeyboardShortcut(const QString &text)
{
    m_shortcutText = text;
    setShortcut(keySequenceFromShortcutText(text));
    // The shortcuts work from every window of the application, as with a
    // menu bar that belongs to the whole application.
    setShortcutContext(Qt::ApplicationShortcut);
}

QAction *MenuItem::viewAction()
{
    return m_submenu ? m_submenu->menuAction() : this;
}

void ItemMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (!qobject_cast<const MenuItem *>(action))
        return; // a submenu's title, already marked as it should show
    // The caption is what comes before the tab that sets off the shortcut.
    const qsizetype tab = option->text.indexOf(u'\t');
    QString caption = action->text();
    caption.replace(u'&', QStringLiteral("&&"));
    option->text = tab < 0 ? caption : caption + option->text.mid(tab);
}

namespace {

// How assistive technology reads one of our items: its caption as it is
// written. Qt's own reading of a menu item takes every "&" for the mark of
// a keyboard mnemonic and drops it ("R&D" read as "RD"), and makes up a key
// from it; our items' captions carry no marks (see ItemMenu), and their only
// key is their shortcut. Otherwise it answers as Qt's reading does.
class AccessibleMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit AccessibleMenuItem(MenuItem *item) : m_item(item) {}

    bool isValid() const override { return m_item; }
    QObject *object() const override { return m_item; }
    QWindow *window() const override
    {
        QWidget *menu = owner();
        return menu ? menu->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        QWidget *menu = owner();
        return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    // A submenu holder shows its menu's own action, never the item: items
    // have no children.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_item || m_item->isSeparator())
            return QString();
        if (t == QAccessible::Name)
            return m_item->text();
        if (t == QAccessible::Accelerator)
            return m_item->shortcut().toString(QKeySequence::NativeText);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        auto *menu = qobject_cast<QMenu *>(owner());
        if (!m_item || !menu)
            return QRect();
        return menu->actionGeometry(m_item).translated(menu->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override
    {
        return m_item && m_item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_item)
            return s;
        QWidget *menu = owner();
        if (!menu || !menu->isVisible() || !m_item->isVisible())
            s.invisible = true;
        if (auto *m = qobject_cast<QMenu *>(menu); m && m->activeAction() == m_item)
            s.focused = true;
        s.focusable = true;
        s.checkable = m_item->isCheckable();
        s.checked = m_item->isChecked();
        s.disabled = !m_item->isEnabled();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_item || m_item->isSeparator())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (m_item && m_item->isEnabled() && actionName == pressAction())
            m_item->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The menu that shows the item.
    QWidget *owner() const
    {
        if (!m_item)
            return nullptr;
        for (QObject *o : m_item->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(o))
                return menu;
        return nullptr;
    }

    QPointer<MenuItem> m_item;
};

// How assistive technology reads the line that opens one of our menus: a
// top-level menu's title in a menu bar, or a holder's line in its menu. The
// same line shows in every window's menu bar (and a holder's in the
// contextual menu too), while Qt keeps one reading per line, bound to the
// view it was first read in: once that view went (the preferences window
// closed), the line read as nothing in every other view. This reading
// belongs to whichever view shows the line now: a shown one, the active
// window's first.
class AccessibleMenuOpener final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit AccessibleMenuOpener(QAction *action) : m_action(action) {}

    bool isValid() const override { return m_action && owner(); }
    QObject *object() const override { return m_action; }
    QWindow *window() const override
    {
        QWidget *view = owner();
        return view ? view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        QWidget *view = owner();
        return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }
    // The one child is the menu the line opens.
    QAccessibleInterface *child(int index) const override
    {
        QMenu *m = menu();
        return index == 0 && m ? QAccessible::queryAccessibleInterface(m) : nullptr;
    }
    int childCount() const override { return menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *opened = child(0);
        return opened && opened->rect().contains(x, y) ? opened : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return QString();
        if (t == QAccessible::Name)
            return caption(m_action->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(m_action->text()).toString(QKeySequence::NativeText);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        QWidget *view = owner();
        if (!m_action || !view)
            return QRect();
        QRect r;
        if (auto *bar = qobject_cast<QMenuBar *>(view))
            r = bar->actionGeometry(m_action);
        else if (auto *m = qobject_cast<QMenu *>(view))
            r = m->actionGeometry(m_action);
        return r.translated(view->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_action)
            return s;
        QWidget *view = owner();
        if (!view || !view->isVisible() || !m_action->isVisible())
            s.invisible = true;
        if (auto *bar = qobject_cast<QMenuBar *>(view); bar && bar->activeAction() == m_action)
            s.focused = true;
        if (auto *m = qobject_cast<QMenu *>(view); m && m->activeAction() == m_action)
            s.focused = true;
        s.focusable = true;
        s.disabled = !m_action->isEnabled();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return m_action ? QStringList{showMenuAction()} : QStringList(); }
    // Opens the menu in the view that shows the line, or closes it when open.
    void doAction(const QString &actionName) override
    {
        QMenu *m = menu();
        if (!m || !m_action->isEnabled() || actionName != showMenuAction())
            return;
        if (m->isVisible()) {
            m->hide();
        } else if (auto *bar = qobject_cast<QMenuBar *>(owner())) {
            bar->setActiveAction(m_action);
        } else if (auto *parentMenu = qobject_cast<QMenu *>(owner())) {
            parentMenu->setActiveAction(m_action);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QMenu *menu() const { return m_action ? m_action->menu<QMenu *>() : nullptr; }

    // A menu's title as written: without the mark of its key, "&&" as "&".
    static QString caption(const QString &title)
    {
        QString out;
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title.at(i) == u'&' && i + 1 < title.size())
                ++i;
            out += title.at(i);
        }
        return out;
    }

    // The menu bar or menu that shows the line: a shown one in the active
    // window first, then any shown one, then any at all.
    QWidget *owner() const
    {
        if (!m_action)
            return nullptr;
        QWidget *shown = nullptr;
        QWidget *any = nullptr;
        for (QObject *o : m_action->associatedObjects()) {
            auto *view = qobject_cast<QWidget *>(o);
            if (!view || !(qobject_cast<QMenuBar *>(view) || qobject_cast<QMenu *>(view))
                || !view->actions().contains(m_action))
                continue;
            if (view->isVisible() && view->isActiveWindow())
                return view;
            if (!shown && view->isVisible())
                shown = view;
            if (!any)
                any = view;
        }
        return shown ? shown : any;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface *menuItemReading(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<MenuItem *>(object))
        return new AccessibleMenuItem(item);
    // The line that opens one of our menus (the contextual menu opens from
    // no line).
    if (auto *action = qobject_cast<QAction *>(object); action && qobject_cast<ItemMenu *>(action->menu<QMenu *>()))
        return new AccessibleMenuOpener(action);
    return nullptr;
}

} // namespace

MenuBarModel::MenuBarModel(QObject *parent) : QObject(parent)
{
    static const bool readingInstalled = [] {
        QAccessible::installFactory(menuItemReading);
        return true;
    }();
    Q_UNUSED(readingInstalled);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

MenuBarModel::~MenuBarModel()
{
    // Items first, while their menus still exist; the menus (and with them
    // their menuActions in the views) afterwards.
    const QList<MenuItem *> items = findChildren<MenuItem *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(items);
    m_menus.clear();
}

void MenuBarModel::adopt(MenuItem *item)
{
    item->setParent(this);
    if (item->text() == QLatin1String("-"))
        item->setSeparator(true);
    // A command item shows a check mark only when it is checkable; choosing
    // it must not flip the mark by itself (see onItemTriggered).
    item->setCheckable(!item->isSeparator() && !item->m_submenu);
    item->setEnabled(item->autoEnable() || item->m_submenu);
    connect(item, &QAction::triggered, this, &MenuBarModel::onItemTriggered, Qt::UniqueConnection);
}

void MenuBarModel::giveSubmenu(MenuItem *item)
{
    auto menu = std::make_unique<ItemMenu>();
    QMenu *m = menu.get();
    m->setTitle(item->text());
    m_menus.push_back(std::move(menu));
    item->m_submenu = m;
    m_byMenuAction.insert(m->menuAction(), item);
    // Menu titles and holders keep their menus usable whatever their own
    // auto-enable flag says.
    item->setCheckable(false);
    item->setEnabled(true);
    auto sync = [item, m] {
        m->setTitle(viewTitle(item));
        m->menuAction()->setVisible(item->isVisible());
        m->menuAction()->setEnabled(item->isEnabled());
    };
    sync();
    connect(item, &QAction::changed, m, sync);
    connect(m, &QMenu::aboutToShow, this, [this] {
        fillDeferred();
        enableMenuItems();
    });
}

void MenuBarModel::append(MenuItem *parent, MenuItem *item)
{
    if (!item)
        return;
    adopt(item);
    item->m_parentItem = parent;
    if (!parent) {
        giveSubmenu(item);
        m_topLevel.append(item);
        for (const QPointer<QMenuBar> &view : std::as_const(m_views))
            if (view)
                view->addAction(item->viewAction());
        return;
    }
    if (!parent->m_submenu) {
        // The item becomes a holder: show its menu where the item stood.
        giveSubmenu(parent);
        if (MenuItem *grand = parent->m_parentItem) {
            grand->m_submenu->insertAction(parent, parent->viewAction());
            grand->m_submenu->removeAction(parent);
        }
    }
    parent->m_submenu->addAction(item);
}

bool MenuBarModel::install(MenuItem *head, MenuItem *item)
{
    if (!item)
        return false;
    if (head && head == m_deferredHead)
        fillDeferred();
    MenuItem *last = nullptr;
    if (head)
        for (MenuItem *m : elementsNow(head))
            if (m != item && (!last || m->index() > last->index()))
                last = m;
    adopt(item);
    if (!last || !last->m_parentItem) {
        item->setIndex(0);
        return false;
    }
    item->setIndex(last->index() + 1);
    item->setArrayHead(head);
    item->m_parentItem = last->m_parentItem;
    QMenu *menu = last->m_parentItem->m_submenu;
    const QList<QAction *> actions = menu->actions();
    const qsizetype at = actions.indexOf(last->viewAction());
    menu->insertAction(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, item);
    return true;
}

QList<MenuItem *> MenuBarModel::elements(MenuItem *head) const
{
    if (head && head == m_deferredHead)
        fillDeferred();
    return elementsNow(head);
}

QList<MenuItem *> MenuBarModel::elementsNow(MenuItem *head) const
{
    QList<MenuItem *> result;
    if (!head)
        return result;
    // An array's elements share one menu: the head's.
    const QList<MenuItem *> siblings = childrenNow(head->m_parentItem);
    for (MenuItem *m : siblings)
        if (m->arrayHead() == head)
            result.append(m);
    std::stable_sort(result.begin(), result.end(),
                     [](const MenuItem *a, const MenuItem *b) { return a->index() < b->index(); });
    return result;
}

MenuItem *MenuBarModel::itemForViewAction(QAction *action) const
{
    if (MenuItem *holder = m_byMenuAction.value(action))
        return holder;
    return qobject_cast<MenuItem *>(action);
}

void MenuBarModel::deferItems(MenuItem *head, std::function<void()> fill)
{
    m_deferredHead = head;
    m_deferredFill = std::move(fill);
}

void MenuBarModel::fillDeferred() const
{
    if (!m_deferredFill)
        return;
    // Taken first: the fill looks items up itself.
    const std::function<void()> fill = std::exchange(m_deferredFill, nullptr);
    m_deferredHead = nullptr;
    fill();
}

QList<MenuItem *> MenuBarModel::children(MenuItem *parent) const
{
    fillDeferred();
    return childrenNow(parent);
}

QList<MenuItem *> MenuBarModel::allItems() const
{
    fillDeferred();
    return allItemsNow();
}

QList<MenuItem *> MenuBarModel::childrenNow(MenuItem *parent) const
{
    if (!parent)
        return m_topLevel;
    QList<MenuItem *> result;
    if (!parent->m_submenu)
        return result;
    const QList<QAction *> actions = parent->m_submenu->actions();
    for (QAction *a : actions)
        if (MenuItem *m = itemForViewAction(a))
            result.append(m);
    return result;
}

QList<MenuItem *> MenuBarModel::allItemsNow() const
{
    QList<MenuItem *> result;
    std::function<void(MenuItem *)> walk = [&](MenuItem *parent) {
        const QList<MenuItem *> kids = childrenNow(parent);
        for (MenuItem *m : kids) {
            result.append(m);
            walk(m);
        }
    };
    walk(nullptr);
    return result;
}

QMenuBar *MenuBarModel::createMenuBar(QWidget *parent) const
{
    auto *bar = new QMenuBar(parent);
    for (MenuItem *top : m_topLevel)
        bar->addAction(top->viewAction());
    m_views.removeAll(nullptr);
    m_views.append(bar);
    return bar;
}

bool MenuBarModel::popup(MenuItem *menu, const QPoint &globalPos) const
{
    fillDeferred(); // a menu opens
    if (!menu || !menu->m_submenu)
        return false;
    menu->m_submenu->popup(globalPos);
    return true;
}

void MenuBarModel::bind(MenuItem *item, std::function<void(int)> handler)
{
    if (!item)
        return;
    if (handler)
        m_handlers.insert(item, std::move(handler));
    else
        m_handlers.remove(item);
}

bool MenuBarModel::choose(MenuItem *item)
{
    if (!item || item->isSeparator() || item->m_submenu || !item->isEnabled())
        return false;
    return dispatch(item);
}

namespace {

// What the focused text field offers: {has text field, editable, has selection}.
struct FieldState
{
    bool field = false;
    bool editable = false;
    bool selection = false;
};

FieldState fieldState(QWidget *focus)
{
    FieldState s;
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        s = {true, !line->isReadOnly(), line->hasSelectedText()};
    } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        s = {true, !text->isReadOnly(), text->textCursor().hasSelection()};
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        s = {true, !plain->isReadOnly(), plain->textCursor().hasSelection()};
    }
    return s;
}

} // namespace

QWidget *MenuBarModel::editFocus(QWidget *front) const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus && front)
        focus = front->focusWidget();
    // A menu bar navigated by the keyboard keeps the focus until it is left;
    // the commands are still the field's it came from.
    if (qobject_cast<QMenuBar *>(focus) && m_beforeMenuBar && m_beforeMenuBar->window() == focus->window())
        focus = m_beforeMenuBar;
    // An editable combo box holds the focus for its text box: the commands
    // are that box's.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->isEditable() && combo->lineEdit())
        return combo->lineEdit();
    return focus;
}

bool MenuBarModel::applicationHandles(const MenuItem *item) const
{
    if (item == m_items.fileQuit)
        return true;
    const auto bound = [this](const MenuItem *m) {
        const auto it = m_handlers.constFind(m);
        return it != m_handlers.constEnd() && *it;
    };
    return bound(item) || (item->arrayHead() && bound(item->arrayHead()));
}

void MenuBarModel::enableMenuItems(QWidget *window)
{
    QWidget *front = window ? window : frontWindow();
    auto *target = dynamic_cast<MenuHandlerTarget *>(front);
    // A command that neither the front window nor the application carries
    // out is greyed, and its key with it. (Items still waiting to be made
    // are made before a menu opens or a key is matched, and a pass follows.)
    const QList<MenuItem *> items = allItemsNow();
    for (MenuItem *item : items)
        if (!item->isSeparator() && !item->m_submenu)
            item->setEnabled(item->autoEnable()
                             && (applicationHandles(item) || (target && target->handlesMenuItem(item))));
    if (target)
        target->enableMenuItems();
    const FieldState s = fieldState(editFocus(front));
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const bool canPaste = s.editable && clipboard && !clipboard->text().isEmpty();
    const struct
    {
        MenuItem *item;
        bool enabled;
    } states[] = {
        {m_items.editCut, s.editable && s.selection},   {m_items.editCopy, s.selection},
        {m_items.editPaste, canPaste},                  {m_items.editClear, s.editable && s.selection},
        {m_items.editSelectAll, s.field},
    };
    for (const auto &st : states)
        if (st.item)
            st.item->setEnabled(st.enabled);
}

bool MenuBarModel::isItemShortcut(const QKeyCombination &key) const
{
    const QList<MenuItem *> items = allItems();
    for (MenuItem *m : items) {
        const QKeySequence seq = m->shortcut();
        if (seq.count() == 1 && seq[0] == key)
            return true;
    }
    return false;
}

bool MenuBarModel::eventFilter(QObject *watched, QEvent *event)
{
    // The items follow the window that comes to the front.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        enableMenuItems();
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason
        && watched->isWidgetType() && !qobject_cast<QMenuBar *>(watched))
        m_beforeMenuBar = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && isAltCharacter(static_cast<QKeyEvent *>(event))
        && isTextField(watched))
        return true; // the menus had their turn at it as a shortcut
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && isItemShortcut(QKeyCombination(mods, Qt::Key(key->key())))) {
            enableMenuItems();
            event->ignore(); // not the field's: the item's shortcut takes the key
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget *MenuBarModel::frontWindow() const
{
    if (m_frontOverride)
        return m_frontOverride;
    return QApplication::activeWindow();
}

void MenuBarModel::setFrontWindowForTesting(QWidget *window)
{
    m_frontOverride = window;
}

void MenuBarModel::onItemTriggered(bool checked)
{
    auto *item = qobject_cast<MenuItem *>(sender());
    if (!item)
        return;
    // QAction flips a checkable action's mark when it is chosen; the
    // program's handlers set the marks themselves, so put it back.
    if (item->isCheckable())
        item->setChecked(!checked);
    dispatch(item);
}

bool MenuBarModel::dispatch(MenuItem *item)
{
    QWidget *front = frontWindow();

    if (const EditCommand edit = editCommandOf(m_items, item); edit != EditCommand::None)
        return runStandardEditCommand(edit, editFocus(front));
    if (item == m_items.fileQuit) {
        quitApplication();
        return true;
    }
    if (auto *target = dynamic_cast<MenuHandlerTarget *>(front))
        if (target->menuAction(item))
            return true;
    auto it = m_handlers.constFind(item);
    if (it == m_handlers.constEnd() && item->arrayHead())
        it = m_handlers.constFind(item->arrayHead());
    if (it == m_handlers.constEnd() || !*it)
        return false;
    // A copy: the handler may bind anew while it runs.
    const std::function<void(int)> handler = *it;
    handler(item->index());
    return true;
}

namespace {
MenuBarModel *(*menuBarAccessor)() = nullptr;
QPointer<MenuBarModel> applicationBar;
} // namespace

void installMenuBarAccessor(MenuBarModel *(*accessor)())
{
    menuBarAccessor = accessor;
}

MenuBarModel *sharedMenuBar()
{
    if (!menuBarAccessor)
        qFatal("The shared menu bar was asked for before the application installed it.");
    return menuBarAccessor();
}

void setApplicationMenuBar(MenuBarModel *bar)
{
    applicationBar = bar;
}

MenuBarModel *applicationMenuBar()
{
    return applicationBar;
}

} // namespace platform
