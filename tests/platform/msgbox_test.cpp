// The message box as it shows: wide enough for its title beside the window
// manager's buttons, its text whole, and closed by the user's Return or click.
#include "platform/QtServices.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What a shown box looked like, read while it waits for the user.
struct Seen
{
    bool shown = false;
    QString title;
    QSize size;
    bool textWhole = false;
};

// Runs msgBox(text); once the box shows, reads it and closes it as a user
// does: Return, or a click on its button.
Seen showAndAnswer(const QString &text, bool byClick)
{
    Seen seen;
    bool busy = false; // the wait below turns the event loop, and this timer with it
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (busy || !box || !box->isVisible())
            return;
        busy = true;
        if (!seen.shown && QTest::qWaitForWindowExposed(box)) {
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.size = box->size();
            const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            seen.textWhole = label && label->text() == text && box->rect().contains(label->geometry())
                             && (label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                                   : label->width() >= label->sizeHint().width());
        }
        if (byClick) {
            QPushButton *ok = box->findChild<QPushButton *>();
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            QTest::keyClick(box, Qt::Key_Return);
        }
        busy = false;
    });
    poll.start();
    // Whatever happens above, the box never stays up.
    QTimer::singleShot(10000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    platform::QtServices().msgBox(text);
    return seen;
}

int titleWidthInBold(const QString &title)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title);
}

} // namespace

TEST(MessageBox, ShowsItsTitleAndTextWholeAndClosesOnReturnOrClick)
{
    const QString oldName = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaline"));
    const QString path = QStringLiteral("/home/someone/") + QString(300, u'x') + QStringLiteral(".rtf");
    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        {"a word", "Done."},
        {"a short sentence", "Please choose a file to view."},
        {"a long message", "Tessaline cannot open your notes: it could not make its lock file, which keeps a second "
                           "copy of Tessaline from changing the same notes. Nothing was opened or changed. Check "
                           "that this folder can be written to and try again."},
        {"an unbroken path", "The file \"" + path + "\" could not be read."},
    };
    for (const auto &c : cases)
        for (bool byClick : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byClick ? ", clicked" : ", Return"));
            const Seen seen = showAndAnswer(c.text, byClick);
            ASSERT_TRUE(seen.shown);
            EXPECT_EQ(seen.title, "Tessaline");
            // The title and, beside it, room for the title bar's icon and
            // three buttons of about a line and a half each.
            const int lineHeight = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).height();
            EXPECT_GE(seen.size.width(), titleWidthInBold(seen.title) + 6 * lineHeight) << seen.size.width();
            EXPECT_TRUE(seen.textWhole);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // the answer closed it
        }
    QApplication::setApplicationDisplayName(oldName);
}
