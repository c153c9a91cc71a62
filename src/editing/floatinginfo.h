// The Statistics window: characters, words and paragraphs of the open note
// and of its selection. The main window's recount timer fills the numbers
// while it is shown; closing it stops that timer and resets the menu item.
#pragma once

#include "editing/TextCounts.h"
#include "mainwindow/window/WindowViews.h"

#include <QWidget>

class QLabel;

namespace editing {

class floatinginfo : public QWidget
{
    Q_OBJECT
public:
    explicit floatinginfo(QWidget *parent = nullptr);

    // The main window it is shown above, whose recount stops when it closes.
    void setOwner(mainwindow::window::StatisticsView *owner) { m_owner = owner; }

    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *selword = nullptr;
    QLabel *selcharacter = nullptr;
    QLabel *StaticText3 = nullptr;
    QLabel *selparagraphtext = nullptr;
    QLabel *paragraphtext = nullptr;
    QLabel *word = nullptr;
    QLabel *character = nullptr;
    QLabel *Header = nullptr;

    // Shows the numbers of the whole note and of its selection.
    void showCounts(const editing::TextCounts &note, const editing::TextCounts &selection);

    // Places the window 10 pixels from the main screen's right edge, 300 down.
    void Event_Open();
    void Event_Close();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    mainwindow::window::ViewPointer<mainwindow::window::StatisticsView> m_owner;
};

} // namespace editing
