/*
 * Builds the Update Available sheet at fixed pixel positions: the constructor runs Layout and then
 * CreateControls. Download opens productURL, trimmed, and accepts; Cancel rejects; reject() is
 * routed to Cancel, so Escape and the close box end the same way. The caller sets productURL
 * before the sheet is shown.
 */
#include "update/versionwindow.h"

#include "platform/Services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace update {

versionwindow::versionwindow(QWidget *parent) : QDialog(parent)
{
    Layout();
    CreateControls();
}

void versionwindow::Layout()
{
    setObjectName(QStringLiteral("versionwindow"));
    setWindowTitle(QStringLiteral("Update Available"));
    setFixedSize(360, 100);
    // Qt::Sheet asks for a sheet on the parent window; minimize and maximize are dropped since the
    // size is fixed.
    setWindowFlags((windowFlags() | Qt::Sheet) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

void versionwindow::CreateControls()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    StaticText1 = new QLabel(QStringLiteral("A new version of Tessaline is now available for download."), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setFont(system);
    StaticText1->setStyleSheet(QStringLiteral("color: black"));
    // The text begins right of the 32-pixel icon placed at 14, with a 12-pixel gap: 14 + 32 + 12 =
    // 58.
    StaticText1->setGeometry(58, 14, 300, 35);

    PushButton2 = new QPushButton(QStringLiteral("Download"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setFont(system);
    PushButton2->setGeometry(240, 61, 100, 20);
    // Return downloads; Cancel below has auto-default off, so focusing it does not move Return
    // away from Download.
    PushButton2->setDefault(true);
    connect(PushButton2, &QPushButton::clicked, this, &versionwindow::PushButton2_Action);

    PushButton3 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setFont(system);
    PushButton3->setGeometry(128, 61, 100, 20);
    PushButton3->setAutoDefault(false);
    connect(PushButton3, &QPushButton::clicked, this, &versionwindow::PushButton3_Action);

    // The note alert icon.
    c1 = new QLabel(this);
    c1->setObjectName(QStringLiteral("c1"));
    c1->setGeometry(14, 14, 32, 32);
    c1->setFocusPolicy(Qt::NoFocus);
    c1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));

    // Tab goes from Download to Cancel, although Cancel sits to the left of Download.
    setTabOrder(PushButton2, PushButton3);
}

void versionwindow::PushButton2_Action()
{
    // A feed written by hand may put spaces or line ends around the address;
    // the desktop's URL handler takes such an address for none at all.
    platform::services().showUrl(productURL.trimmed());
    // The page is handed off before the sheet closes, so accepting always follows the request to
    // open it.
    done(QDialog::Accepted);
}

void versionwindow::PushButton3_Action()
{
    done(QDialog::Rejected);
}

void versionwindow::reject()
{
    // Calls the Cancel action instead of QDialog::reject, so any change to Cancel covers Escape
    // and the close box as well.
    PushButton3_Action();
}

} // namespace update
