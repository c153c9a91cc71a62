// The main window's toolbar: six note commands and Settings at the far end.
// It only builds its items; each item (a QAction) is connected to its command
// by the part that carries the command out.
#pragma once

#include <QToolBar>
#include <QWidgetAction>

namespace mainwindow::window {

// One toolbar item: a push button, or a flexible space that pushes the items
// after it to the far end.
class ToolButton : public QWidgetAction
{
    Q_OBJECT
public:
    enum Style { PushButton = 0, FlexibleSpace = 6 };

    explicit ToolButton(QObject *parent = nullptr);

    QString Name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    QString Caption() const { return text(); }
    // The help tag; empty shows no tooltip at all.
    QString HelpTag() const { return m_helpTag; }
    void setHelpTag(const QString &tag);

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    int m_style = PushButton;
    QString m_helpTag;
};

class DocToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit DocToolbar(QWidget *parent = nullptr);

    ToolButton *AddNote = nullptr;
    ToolButton *DeleteNote = nullptr;
    ToolButton *NoteInfo = nullptr;
    ToolButton *PrintNote = nullptr;
    ToolButton *iPodTransfer = nullptr;
    ToolButton *EmailNote = nullptr;
    ToolButton *ToolItem2 = nullptr;
    ToolButton *Settings = nullptr;

    // The items in toolbar order.
    QList<ToolButton *> items() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Constructor();
};

} // namespace mainwindow::window
