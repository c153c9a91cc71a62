// The sheet that asks before the open note is deleted. It names the note
// open when it was shown; its Delete button hands the deletion to the main
// window, Cancel changes nothing. Each showing is a fresh instance.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class doc;

class clearconfirm : public QDialog
{
    Q_OBJECT
public:
    explicit clearconfirm(QWidget *parent = nullptr);

    // Shows the shared instance as a sheet of `w`, asking about its open note.
    static clearconfirm *ask(doc &w);

    QLabel *c = nullptr;
    QLabel *StaticText2 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    // Composes the question from the name of `w`'s open note.
    void Event_Open(doc &w);
    void PushButton1_Action();
    void PushButton2_Action();
    void reject() override;

    // The question for a note of that name, as the sheet shows it.
    static QString question(const QString &noteName);

private:
    QPointer<doc> m_main;
};
