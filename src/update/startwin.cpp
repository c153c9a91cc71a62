/*
 * Builds the welcome and donation reminder at fixed pixel positions: the constructor runs Layout
 * (size, title, window flags) and then CreateControls (text, icon, separators, buttons, check
 * box). Donate opens the donation page and closes; Close only closes. Every way out passes through
 * done(), which runs Event_Close once, so a ticked box reaches the owner's do-not-show flag while
 * the owner still exists.
 */
#include "update/startwin.h"

#include "platform/MakerLinks.h"
#include "platform/Pictures.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace update {

startwin::startwin(QWidget *parent) : QDialog(parent)
{
    Layout();
    CreateControls();
}

void startwin::Layout()
{
    setObjectName(QStringLiteral("startwin"));
    setWindowTitle(QStringLiteral("Welcome to Tessaline"));
    // Fixed at 401 by 237, because every control below is placed by absolute pixel geometry and
    // the separators span exactly this width.
    setFixedSize(401, 237);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void startwin::CreateControls()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    s = new QLabel(QStringLiteral("Tessaline is a donationware application for Linux. Please consider donating to "
                                  "help towards development costs and ensure future support.\n\n"
                                  "Thank you to those who have donated in the past."),
                   this);
    s->setObjectName(QStringLiteral("s"));
    s->setWordWrap(true);
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Window layouts measure text in screen pixels (a point is a pixel at the
    // 72 dpi they were drawn for), so the label's 12 points are 12 pixels.
    QFont twelve = system;
    twelve.setPixelSize(12);
    s->setFont(twelve);
    s->setStyleSheet(QStringLiteral("color: black"));
    // The text starts right of the 128-pixel icon placed at 14, with a 12-pixel gap: 14 + 128 + 12
    // = 154.
    s->setGeometry(154, 24, 237, 128);

    b = new QPushButton(QStringLiteral("Donate..."), this);
    b->setObjectName(QStringLiteral("b"));
    b->setFont(system);
    b->setGeometry(94, 196, 100, 21);
    // With auto-default off, a focused Donate does not take over Return, which stays with Close.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, &startwin::b_Action);

    b3 = new QPushButton(QStringLiteral("Close"), this);
    b3->setObjectName(QStringLiteral("b3"));
    b3->setFont(system);
    b3->setGeometry(206, 196, 100, 21);
    b3->setDefault(true); // Return; Escape closes the dialog as well
    connect(b3, &QPushButton::clicked, this, &startwin::b3_Action);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(14, 14, 128, 128);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // When the picture is not found the label simply stays empty.
    if (const QPixmap *icon = platform::picture(QStringLiteral("NewPencilIcon128")))
        Canvas1->setPixmap(*icon);

    auto separator = [this](const char *name, int top) {
        auto *line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        // One pixel high and as wide as the window, 401, so the line runs edge to edge.
        line->setGeometry(0, top, 401, 1);
        return line;
    };
    Separator1 = separator("Separator1", 145);
    Separator2 = separator("Separator2", 183);

    cDoNotShowReminder = new QCheckBox(QStringLiteral("Do not show reminder again for this version"), this);
    cDoNotShowReminder->setObjectName(QStringLiteral("cDoNotShowReminder"));
    cDoNotShowReminder->setFont(system);
    cDoNotShowReminder->setGeometry(52, 155, 329, 20);

    setTabOrder(b, b3);
    setTabOrder(b3, cDoNotShowReminder);
}

void startwin::b_Action()
{
    platform::services().showUrl(platform::kMakerDonationPage);
    // close() reaches done() like the other ways out, so the check box still counts after a
    // donation.
    close();
}

void startwin::b3_Action()
{
    close();
}

void startwin::Event_Close()
{
    if (cDoNotShowReminder->isChecked() && m_owner)
        m_owner->setDoNotShowReminder();
}

void startwin::done(int result)
{
    // Every way of closing a dialog ends here: its buttons, the close box
    // and Escape (both through reject()).
    if (!m_closed) {
        // Set before Event_Close, so any later done() on this dialog skips it and the owner is
        // told at most once.
        m_closed = true;
        Event_Close();
    }
    // QDialog::done still runs on every call, hiding the dialog and setting its result.
    QDialog::done(result);
}

} // namespace update
