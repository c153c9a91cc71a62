/*
 * Builds the main window's toolbar from a fixed table. Each row creates a ToolButton action,
 * stores it in its member through a pointer to member, sets its style, caption and optional
 * picture, and adds it in table order. The toolbar filters the widget made for each action so that
 * items with an empty help tag show no tooltip. ToolButton makes its own widget only for the
 * flexible space and leaves every other style to the toolbar's default button.
 */
#include "mainwindow/window/DocToolbar.h"

#include "platform/Pictures.h"

#include <QEvent>
#include <QPixmap>

namespace mainwindow::window {

ToolButton::ToolButton(QObject *parent)
    : QWidgetAction(parent)
{
}

void ToolButton::setHelpTag(const QString &tag)
{
    // The help tag also serves as the tooltip. An empty tag leaves the tooltip empty, and the
    // toolbar's event filter then hides it.
    m_helpTag = tag;
    setToolTip(tag);
}

QWidget *ToolButton::createWidget(QWidget *parent)
{
    // Returning nullptr makes QToolBar create its ordinary tool button. The expanding spacer
    // pushes the items after it, here Settings, to the toolbar's far end.
    if (m_style != FlexibleSpace)
        return nullptr; // the toolbar makes its own button
    auto *space = new QWidget(parent);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

DocToolbar::DocToolbar(QWidget *parent)
    : QToolBar(parent)
{
    Constructor();
}

void DocToolbar::Constructor()
{
    struct Item
    {
        ToolButton *DocToolbar::*property;
        const char *name;
        int style;
        const char *caption;
        const char *icon; // the picture's name; nullptr for none
    };
    static const Item table[] = {
        {&DocToolbar::AddNote, "AddNote", ToolButton::PushButton, "New Note", "NewDocumentIcon"},
        {&DocToolbar::DeleteNote, "DeleteNote", ToolButton::PushButton, "Delete", "ToolbarDeleteIcon"},
        {&DocToolbar::NoteInfo, "NoteInfo", ToolButton::PushButton, "Note Info", "noteinfoicon"},
        {&DocToolbar::PrintNote, "PrintNote", ToolButton::PushButton, "Print", "PrintIcon"},
        {&DocToolbar::iPodTransfer, "iPodTransfer", ToolButton::PushButton, "iPod Transfer", "iPodTransferIcon"},
        {&DocToolbar::EmailNote, "EmailNote", ToolButton::PushButton, "Email Note", "EmailIcon"},
        {&DocToolbar::ToolItem2, "ToolItem2", ToolButton::FlexibleSpace, "Untitled", nullptr},
        {&DocToolbar::Settings, "Settings", ToolButton::PushButton, "Settings", "settingsicon"},
    };
    // The table's order is the order of the items on the toolbar.
    for (const Item &it : table) {
        auto *b = new ToolButton(this);
        this->*(it.property) = b;
        b->setName(QString::fromLatin1(it.name));
        b->setStyle(it.style);
        b->setEnabled(true);
        b->setText(QString::fromLatin1(it.caption));
        // Every item starts with an empty help tag, so none shows a tooltip until one is given.
        b->setHelpTag(QString());
        // A picture that cannot be found leaves the item with no icon and only its caption.
        if (it.icon)
            if (const QPixmap *pic = platform::picture(QString::fromLatin1(it.icon)))
                b->setIcon(QIcon(*pic));
        addAction(b);
        if (QWidget *w = widgetForAction(b)) {
            // With no focus, a click on a toolbar item leaves the keyboard focus where it was.
            w->setFocusPolicy(Qt::NoFocus);
            w->installEventFilter(this);
        }
    }
}

bool DocToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt would show the caption as the tooltip of an item without a help tag.
    if (event->type() == QEvent::ToolTip)
        for (ToolButton *b : items())
            if (b && widgetForAction(b) == watched && b->HelpTag().isEmpty())
                return true;
    // Events other than tooltips, and tooltips of items that have a help tag, go on to QToolBar.
    return QToolBar::eventFilter(watched, event);
}

QList<ToolButton *> DocToolbar::items() const
{
    // Lists the same members as the constructor's table, in the same order.
    return {AddNote, DeleteNote, NoteInfo, PrintNote, iPodTransfer, EmailNote, ToolItem2, Settings};
}

} // namespace mainwindow::window
