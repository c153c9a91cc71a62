// The program's one menu bar, whose items the application reaches through
// their typed members (MenuItems), whose handlers are bound to the items
// themselves, and which every window that has a menu bar shows. It turns the stored shortcut texts into keys that fit
// this desktop and keeps Alt for the menus.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/MenuItems.h"

#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class QStyleOptionMenuItem;
class QPoint;
class QWidget;

namespace platform {

// The key combination of a stored shortcut text such as "Cmd+Shift+S",
// "Cmd+OPTION S", "Cmd+BACKSPACE" or "Cmd+Option++": Cmd is Ctrl, Option is
// Alt. Modifier words ignore case and may be followed by "+" or a blank.
// Two combinations that mean something else on the Linux desktop move:
// "Cmd+BACKSPACE" is Ctrl+Shift+Backspace (Ctrl+Backspace deletes a word in
// a text field) and "Cmd+Option+T" is Ctrl+Alt+Shift+T (Ctrl+Alt+T opens a
// terminal). Empty for an empty or unreadable text.
QKeySequence keySequenceFromShortcutText(const QString &text);

// The platform shows these in its application menu where it has one.
enum class MenuItemClass { Plain, QuitMenuItem, PrefsMenuItem, AppleMenuItem };

class MenuBarModel;

// One menu item. Its caption, check mark, enabled state and visibility are
// QAction's (text(), isChecked(), isEnabled(), isVisible() and setters); a
// caption of "-" makes a separator once the item is appended to a menu.
// A top-level menu or an item that has children (a submenu holder) carries
// a QMenu; views show that menu's menuAction(), kept in step with the item.
class MenuItem : public QAction
{
    Q_OBJECT
public:
    explicit MenuItem(const QString &text = QString(), QObject *parent = nullptr);
    explicit MenuItem(MenuItemClass itemClass, QObject *parent = nullptr);

    // The item's name (also the objectName), for tests and accessibility
    // tools; the program reaches its items through MenuItems.
    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    // The element's index in its menu array; -1 for an item of no array.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The first element of the menu array this item belongs to (itself for
    // that element); nullptr for an item of no array.
    MenuItem *arrayHead() const { return m_arrayHead; }
    void setArrayHead(MenuItem *head) { m_arrayHead = head; }
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // The shortcut text exactly as stored; the key sequence follows it.
    QString keyboardShortcut() const { return m_shortcutText; }
    void setKeyboardShortcut(const QString &text);

    MenuItemClass itemClass() const { return m_class; }
    // The menu of a top-level menu or submenu holder, else nullptr.
    QMenu *submenu() const { return m_submenu; }
    // The item this one was appended to; nullptr for a top-level menu.
    MenuItem *parentItem() const { return m_parentItem; }
    // What to add to a QMenu to show this item (the submenu's menuAction()
    // for a holder, else the item itself).
    QAction *viewAction();

private:
    friend class MenuBarModel;
    int m_index = -1;
    MenuItem *m_arrayHead = nullptr;
    bool m_autoEnable = true;
    QString m_tag;
    QString m_shortcutText;
    MenuItemClass m_class = MenuItemClass::Plain;
    QMenu *m_submenu = nullptr;
    MenuItem *m_parentItem = nullptr;
};

// A menu that draws its items' captions as they are written: an "&" in a
// category or font name is a character, not the mark of a keyboard mnemonic.
// Only submenu titles, made by the menu bar model, carry marks of their own.
class ItemMenu : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

// Implemented by windows whose menu handlers take commands while they are in
// front. Returns true when the window handled the command; false passes it
// on to the handler bound by the application.
class MenuHandlerTarget
{
public:
    virtual ~MenuHandlerTarget() = default;
    // `item` is the chosen item; an array element's index is item->index().
    virtual bool menuAction(MenuItem *item) = 0;
    // Whether menuAction carries out `item`. While the window is in front,
    // the menu-enabling pass enables only the items it or the application
    // carries out.
    virtual bool handlesMenuItem(const MenuItem *item) const = 0;
    // The window's own part of the menu-enabling pass, run once the items
    // are enabled by who carries them out.
    virtual void enableMenuItems() {}
};

// The one menu bar object of a run: the top-level menus in order, the items
// by type, handler binding and dispatch, and QMenuBar views sharing its menus.
class MenuBarModel : public QObject
{
    Q_OBJECT
public:
    explicit MenuBarModel(QObject *parent = nullptr);
    ~MenuBarModel() override;

    // The items by type, filled by whoever builds the bar.
    MenuItems &items() { return m_items; }
    const MenuItems &items() const { return m_items; }

    // Appends item after parent's present children; parent nullptr appends
    // a top-level menu. The model takes ownership of the item.
    void append(MenuItem *parent, MenuItem *item);
    // Installs item as the next element of the menu array that `head`
    // begins: it takes the next free index and stands after the array's
    // last element. Returns false (and keeps the item out of every menu)
    // when there is no such array (head nullptr).
    bool install(MenuItem *head, MenuItem *item);
    // The elements of the array that `head` begins, in index order.
    QList<MenuItem *> elements(MenuItem *head) const;

    // Items that need not exist before anyone looks at them: `fill` makes
    // the elements of the array that `head` begins (setting or installing
    // them). It runs once, before any menu opens and before that array's
    // elements, any item's children or all items are asked for; lookups of
    // other items leave it waiting. A second deferral replaces one that has
    // not run yet.
    void deferItems(MenuItem *head, std::function<void()> fill);

    // The first element of the array whose fill waits; nullptr when none
    // does. Asking for that array's elements makes them.
    MenuItem *deferredHead() const { return m_deferredFill ? m_deferredHead.data() : nullptr; }

    QList<MenuItem *> topLevelMenus() const { return m_topLevel; }
    QList<MenuItem *> children(MenuItem *parent) const;
    // The same as children(), as the items stand now: a waiting fill stays
    // waiting.
    QList<MenuItem *> childrenNow(MenuItem *parent) const;
    // Every item below the bar in menu order (each menu before its items).
    QList<MenuItem *> allItems() const;

    // A menu bar widget for a window, showing this model's menus and items
    // (shared, so a change made once shows in every view).
    QMenuBar *createMenuBar(QWidget *parent) const;
    // Pops up the menu of a top-level menu or holder at a global position,
    // also when that menu is hidden in the bar. False when it has no menu.
    bool popup(MenuItem *menu, const QPoint &globalPos) const;

    // Binds an application-level handler to an item; bound to an array's
    // first element, it takes every element of the array. It receives the
    // chosen element's index (-1 for plain items). nullptr unbinds.
    void bind(MenuItem *item, std::function<void(int index)> handler);
    // Runs the item as a click does. False when it is no enabled command
    // item or nothing took the command.
    bool choose(MenuItem *item);

    // The menu-enabling pass for `window`, else the front window: every
    // command item whose auto-enable flag is on is enabled when that window
    // or the application carries it out, and disabled otherwise; the items
    // whose flag is off are disabled. Then the window's own part, then Cut,
    // Copy, Paste, Clear and Select All from the focused text field. Runs
    // when a window becomes active, before any menu opens and before a key
    // that is an item's shortcut is matched.
    void enableMenuItems(QWidget *window = nullptr);

    // The window that gets commands first: the one set here (for tests),
    // else the application's active window.
    QWidget *frontWindow() const;
    void setFrontWindowForTesting(QWidget *window);

protected:
    // A key that is one of the items' shortcuts goes to the item, not to
    // the focused text field's own binding (its own undo, for one).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the deferred fill, if one is waiting.
    void fillDeferred() const;
    // The elements of head's array as they stand now.
    QList<MenuItem *> elementsNow(MenuItem *head) const;
    // The same as allItems(), as the items stand now.
    QList<MenuItem *> allItemsNow() const;
    bool isItemShortcut(const QKeyCombination &key) const;
    void adopt(MenuItem *item);
    void giveSubmenu(MenuItem *item);
    MenuItem *itemForViewAction(QAction *action) const;
    void onItemTriggered(bool checked);
    bool dispatch(MenuItem *item);
    // Whether the application, or this model itself (Quit), carries out item.
    bool applicationHandles(const MenuItem *item) const;
    // The widget the edit commands act on: the focused one, or the one a
    // menu bar took the keyboard from while it holds it; for an editable
    // combo box, its text box.
    QWidget *editFocus(QWidget *front) const;

    QList<MenuItem *> m_topLevel;
    std::vector<std::unique_ptr<QMenu>> m_menus;
    QHash<const QAction *, MenuItem *> m_byMenuAction;
    mutable QList<QPointer<QMenuBar>> m_views;
    MenuItems m_items;
    QHash<const MenuItem *, std::function<void(int)>> m_handlers;
    QPointer<QWidget> m_frontOverride;
    // The widget that had the focus before a menu bar took the keyboard
    // (Alt, or a menu opened by its key and closed by Escape).
    QPointer<QWidget> m_beforeMenuBar;
    mutable QPointer<MenuItem> m_deferredHead;
    mutable std::function<void()> m_deferredFill;
};

// The run's shared menu bar as the windows reach it, without knowing its
// contents: the application installs its accessor, which builds the bar on
// first use, before any window opens. Calling sharedMenuBar() before that is
// a programming error and stops the program.
void installMenuBarAccessor(MenuBarModel *(*accessor)());
MenuBarModel *sharedMenuBar();

// The menu bar of the registered application object, which a window with a
// menu bar shows; nullptr while no application object is registered.
void setApplicationMenuBar(MenuBarModel *bar);
MenuBarModel *applicationMenuBar();

} // namespace platform
