// The welcome and donation reminder: shown at start-up when due, it says
// that the program is donationware and offers the donation page. Its check
// box lets the user turn it off until a new version is installed.
#pragma once

#include "mainwindow/window/WindowViews.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace update {

class startwin : public QDialog
{
    Q_OBJECT
public:
    explicit startwin(QWidget *parent = nullptr);

    // The main window whose do-not-show flag the check box sets. When it is
    // gone (the run is ending) a ticked box changes nothing.
    void setOwner(mainwindow::window::ReminderView *owner) { m_owner = owner; }

    QLabel *s = nullptr;
    QPushButton *b = nullptr;  // Donate...
    QPushButton *b3 = nullptr; // Close
    QLabel *Canvas1 = nullptr;
    QFrame *Separator1 = nullptr;
    QFrame *Separator2 = nullptr;
    QCheckBox *cDoNotShowReminder = nullptr;

    void b_Action();
    void b3_Action();
    // Runs once, however the window closes: either button, the close box,
    // Escape, or the end of the run.
    void Event_Close();

    void done(int result) override;

private:
    void Layout();
    void CreateControls();

    mainwindow::window::ViewPointer<mainwindow::window::ReminderView> m_owner;
    bool m_closed = false;
};

} // namespace update
