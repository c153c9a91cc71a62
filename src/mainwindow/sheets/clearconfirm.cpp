/*
 * Builds and runs the sheet that asks before a note is deleted. ask takes the shared instance from
 * SharedWindow; only when it did not exist yet does it record the window and the deletion callback
 * and write the note's name into the question, so an instance already up is shown again as it
 * stands. Delete runs the callback only while the window still lives, then closes the sheet unless
 * the callback destroyed it. Cancel and the cancel key close it without running anything.
 */
#include "mainwindow/sheets/clearconfirm.h"

#include "platform/SharedWindow.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace mainwindow::sheets {

clearconfirm::clearconfirm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("clearconfirm"));
    setFixedSize(300, 120);
    setWindowTitle(QStringLiteral("Clear"));

    c = new QLabel(this);
    c->setObjectName(QStringLiteral("c"));
    c->setGeometry(10, 10, 32, 32);
    c->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    // Built with an empty name; Event_Open puts in the real one before the sheet is first shown.
    StaticText2 = new QLabel(question(QString()), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(50, 10, 230, 65);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2->setTextFormat(Qt::PlainText);
    // The system fonts at their designed sizes (11 and 13), drawn in pixels.
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPixelSize(13);
    QFont small = system;
    small.setPixelSize(11);
    StaticText2->setFont(small);

    PushButton1 = new QPushButton(QStringLiteral("Delete"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(212, 87, 68, 20);
    // Delete is the default button, so Return confirms; Cancel is kept from becoming default when
    // it has the focus.
    PushButton1->setDefault(true);
    PushButton1->setFont(system);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(132, 87, 68, 20);
    PushButton2->setAutoDefault(false);
    PushButton2->setFont(system);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    setTabOrder(PushButton1, PushButton2);
}

QString clearconfirm::question(const QString &noteName)
{
    return QStringLiteral("Are you sure you want to delete the note '") + noteName + QStringLiteral("'?\n\n")
           + QStringLiteral("This move cannot be undone.");
}

clearconfirm *clearconfirm::ask(QWidget &window, const QString &noteName, std::function<void()> deleteNote)
{
    // Asked before instance(), which makes the sheet when there is none, so `fresh` tells whether
    // this call made it.
    const bool fresh = !platform::SharedWindow<clearconfirm>::existing();
    clearconfirm *sheet = platform::SharedWindow<clearconfirm>::instance();
    if (fresh) {
        sheet->m_main = &window;
        sheet->m_deleteNote = std::move(deleteNote);
        sheet->Event_Open(noteName);
    }
    platform::showSheet(sheet, &window);
    return sheet;
}

void clearconfirm::Event_Open(const QString &noteName)
{
    StaticText2->setText(question(noteName));
}

// Deletes the open note, then closes whatever the deletion reported.
void clearconfirm::PushButton1_Action()
{
    // The callback may destroy this sheet; the guard turns null then, and close() is skipped.
    QPointer<clearconfirm> self(this);
    if (m_main && m_deleteNote)
        m_deleteNote();
    // Cleared so that a second press, before the close takes effect, deletes nothing more.
    m_main = nullptr;
    if (self)
        close();
}

void clearconfirm::PushButton2_Action()
{
    close();
}

// The cancel key, like Cancel, ends this instance without deleting anything.
void clearconfirm::reject()
{
    // Cleared here too, so a Delete that still arrives after the cancel does not run the callback.
    m_main = nullptr;
    QDialog::reject();
    close();
}

} // namespace mainwindow::sheets
