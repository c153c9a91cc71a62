/*
 * A confirmation sheet shown before the main window's open note is deleted. ask shows the shared
 * instance as a sheet of the window; only a newly made instance gets the note's name, through
 * Event_Open. Delete hands the deletion to the window, while Cancel or the cancel key closes the
 * sheet with nothing deleted. m_main links the sheet to the window only until one of these
 * answers.
 */
#include "mainwindow/clearconfirm.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/doc.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"
#include "store/NoteRow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

clearconfirm::clearconfirm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("clearconfirm"));
    setFixedSize(300, 120);
    setWindowTitle(QStringLiteral("Clear"));

    c = new QLabel(this);
    c->setObjectName(QStringLiteral("c"));
    c->setGeometry(10, 10, 32, 32);
    c->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    // It starts with an empty name; Event_Open puts in the real one.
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
    // Delete is the default, so Return confirms; Cancel never becomes the default, even when
    // focused.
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

clearconfirm *clearconfirm::ask(doc &w)
{
    const bool fresh = !platform::SharedWindow<clearconfirm>::existing();
    clearconfirm *sheet = platform::SharedWindow<clearconfirm>::instance();
    // An instance that already existed is shown as it stands, without its question being composed
    // again.
    if (fresh)
        sheet->Event_Open(w);
    platform::showSheet(sheet, &w);
    return sheet;
}

void clearconfirm::Event_Open(doc &w)
{
    m_main = &w;
    const int row = w.mGetListboxRow(w.settings.pUniqueNoteNumberForOpenNote);
    // With an empty list the question names no note; otherwise the name comes from the row found
    // for the open note's number.
    const QString name = w.ListBox1->ListCount() > 0 ? w.ListBox1->Cell(row, store::NoteRow::Name) : QString();
    StaticText2->setText(question(name));
}

// Deletes the open note, then closes whatever the deletion reported.
void clearconfirm::PushButton1_Action()
{
    // The deletion may destroy this sheet, so the guard pointer checks it still exists before
    // closing; clearing m_main makes a second click delete nothing.
    QPointer<clearconfirm> self(this);
    if (m_main)
        m_main->deletethecurrentfile();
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
    // m_main is cleared first, so nothing can reach the window's deletion after a cancel.
    m_main = nullptr;
    QDialog::reject();
    close();
}
