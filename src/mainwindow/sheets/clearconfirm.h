// The sheet that asks before the open note is deleted. It names the note
// open when it was shown; its Delete button hands the deletion to the main
// window, Cancel changes nothing. Each showing is a fresh instance.
#pragma once

#include "mainwindow/list/NoteLifeCycle.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

namespace mainwindow::sheets {

class clearconfirm : public QDialog
{
    Q_OBJECT
public:
    explicit clearconfirm(QWidget *parent = nullptr);

    // Shows the shared instance as a sheet of `window`, asking about its open
    // note `noteName`; Delete runs `deleteNote` while the window lives.
    static clearconfirm *ask(QWidget &window, const QString &noteName, std::function<void()> deleteNote);

    QLabel *c = nullptr;
    QLabel *StaticText2 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    // Composes the question from the name of the open note.
    void Event_Open(const QString &noteName);
    void PushButton1_Action();
    void PushButton2_Action();
    void reject() override;

    // The question for a note of that name, as the sheet shows it.
    static QString question(const QString &noteName);

private:
    QPointer<QWidget> m_main;
    std::function<void()> m_deleteNote;
};

// The note life cycle's confirmation, asked with this sheet over `window`.
class DeleteConfirmationSheet final : public mainwindow::list::DeleteConfirmation
{
public:
    explicit DeleteConfirmationSheet(QWidget &window) : m_window(window) {}
    void confirmDelete(const QString &noteName, std::function<void()> deleteNote) override
    {
        clearconfirm::ask(m_window, noteName, std::move(deleteNote));
    }

private:
    QWidget &m_window;
};

} // namespace mainwindow::sheets
