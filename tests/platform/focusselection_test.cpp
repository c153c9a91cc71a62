// The selection a box makes when the focus comes into it survives the click
// that brought the focus; a drag in that click and later clicks act as usual.
#include "platform/FocusSelection.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Selects a box's whole text whenever the focus comes into it, as the
// windows' focus-in handlers do.
class SelectAllOnFocusIn : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            static_cast<QLineEdit *>(watched)->selectAll();
        return false;
    }
};

} // namespace

TEST(FocusSelection, TheFocusingClickKeepsTheSelectionADragOrALaterClickDoNot)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(QStringLiteral("elsewhere"), &window);
    auto *box = new QLineEdit(QStringLiteral("earlier text"), &window);
    layout->addWidget(other);
    layout->addWidget(box);
    SelectAllOnFocusIn handler;
    box->installEventFilter(&handler);
    platform::keepFocusSelectionOnClick(box);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    const QPoint start(4, box->height() / 2);
    // Within "earlier", the box's first word.
    const QPoint end(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("earl")) + 4, box->height() / 2);
    // The click that brings the focus: the whole text stays selected.
    QTest::mouseClick(box, Qt::LeftButton, {}, end);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "earlier text");
    // A later click into the box places the caret.
    QTest::mouseClick(box, Qt::LeftButton, {}, end);
    EXPECT_FALSE(box->hasSelectedText());

    // A drag in the focusing click selects what it covers.
    other->setFocus();
    QTest::mousePress(box, Qt::LeftButton, {}, start);
    QTest::mouseMove(box, end);
    QTest::mouseRelease(box, Qt::LeftButton, {}, end);
    EXPECT_TRUE(box->hasSelectedText());
    EXPECT_TRUE(QStringLiteral("earlier").startsWith(box->selectedText())) << qPrintable(box->selectedText());
}
