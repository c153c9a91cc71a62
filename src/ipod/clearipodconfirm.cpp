/*
 * Builds a fixed 250x100 confirmation dialog with an information icon, the question and Delete and
 * Cancel buttons at fixed positions. Delete looks up the shared transfer window and, when one
 * exists, has it delete whatever row is selected there at that moment, then closes. Cancel only
 * closes. The dialog keeps no file of its own, so the selection at the time of the click decides
 * what goes.
 */
#include "ipod/clearipodconfirm.h"

#include "ipod/ipodexportwin.h"
#include "platform/SharedWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ipod {

clearipodconfirm::clearipodconfirm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("clearipodconfirm"));
    setFixedSize(250, 100);
    setWindowTitle(QString());

    c = new QLabel(this);
    c->setGeometry(10, 10, 32, 32);
    c->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    StaticText2 = new QLabel(QStringLiteral("Are you sure you want to delete this note from your iPod?"), this);
    StaticText2->setGeometry(54, 10, 176, 45);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));

    PushButton1 = new QPushButton(QStringLiteral("Delete"), this);
    PushButton1->setGeometry(162, 67, 68, 20);
    // Delete is the default, so Return confirms the deletion.
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(82, 67, 68, 20);
    // Cancel never becomes the default, not even while it has the focus.
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

// Deletes the file selected in the iPod window now, then closes.
void clearipodconfirm::PushButton1_Action()
{
    // With the transfer window gone nothing is deleted, but the dialog still closes.
    if (ipodexportwin *w = platform::SharedWindow<ipodexportwin>::existing())
        w->clearipodfile();
    close();
}

void clearipodconfirm::PushButton2_Action()
{
    close();
}

} // namespace ipod
