// The note information sheet: opened from the menu, the toolbar and the
// category swatch; filled from the open note's row; the alarm fields'
// corrections; Okay's writing, its refusal of an alarm that is not a future
// moment, and Cancel.
#include "support/MainWindowFixture.h"

#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/doc.h"
#include "mainwindow/sheets/noteinfowin.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteRow.h"
#include "support/HeldClock.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using mainwindow::sheets::noteinfowin;
using shell::Menu;

using store::NoteRow;

namespace {

class NoteInfo : public MainWindowTest
{
protected:
    void TearDown() override
    {
        closeSheet();
        MainWindowTest::TearDown();
    }
    static noteinfowin *sheet() { return platform::SharedWindow<noteinfowin>::existing(); }
    static void closeSheet()
    {
        if (sheet())
            sheet()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString cell(int column) const { return ui(w).ListBox1->Cell(0, column); }

    // Opens the sheet, ticks the reminder, types the alarm fields and presses Okay.
    void okayWithAlarm(const QString &h, const QString &mi, const QString &d, const QString &mo, const QString &y)
    {
        chooseFromMenuBar("FileMenu", "FileEditNoteInformation");
        ASSERT_NE(sheet(), nullptr);
        sheet()->remindercheckbox->click();
        sheet()->hoursfield->setText(h);
        sheet()->minutesfield->setText(mi);
        sheet()->datefield->setText(d);
        sheet()->monthfield->setText(mo);
        sheet()->yearfield->setText(y);
        sheet()->bOkayButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

};

TEST_F(NoteInfo, OpensFromMenuToolbarAndSwatchFilledFromTheRow)
{
    ui(w).ListBox1->setCell(0, NoteRow::Name, "Shopping");
    ui(w).ListBox1->setCell(0, NoteRow::DateCreated, "Saturday, March 14, 2026");
    ui(w).ListBox1->setCell(0, NoteRow::Category, "");
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "FileEditNoteInformation"));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_TRUE(sheet()->isModal());
    EXPECT_EQ(sheet()->notenamefield->text(), "Shopping");
    EXPECT_EQ(sheet()->datecreatedfield->text(), "Saturday, March 14, 2026");
    // No alarm: the box unticked, the fields disabled, showing now (10:30, 14/03/2026).
    EXPECT_FALSE(sheet()->remindercheckbox->isChecked());
    EXPECT_FALSE(sheet()->hoursfield->isEnabled());
    EXPECT_EQ(sheet()->hoursfield->text(), "10");
    EXPECT_EQ(sheet()->minutesfield->text(), "30");
    EXPECT_EQ(sheet()->datefield->text(), "14");
    EXPECT_EQ(sheet()->monthfield->text(), "03");
    EXPECT_EQ(sheet()->yearfield->text(), "2026");
    EXPECT_EQ(sheet()->PopupMenu1->currentIndex(), 0);
    EXPECT_EQ(sheet()->PopupMenu1->count(), 11);
    EXPECT_FALSE(sheet()->popupchanged);
    sheet()->remindercheckbox->click();
    EXPECT_TRUE(sheet()->hoursfield->isEnabled());
    // Okay without touching the pop-up leaves the empty category alone.
    sheet()->remindercheckbox->click();
    sheet()->bOkayButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(cell(NoteRow::Category), "");
    EXPECT_EQ(cell(NoteRow::AlarmTime), "No Time");

    // The toolbar's Note Info and the swatch open a fresh sheet with the row as it is now.
    ui(w).ListBox1->setCell(0, NoteRow::Category, "3");
    ui(w).ListBox1->setCell(0, NoteRow::AlarmTime, "08:05;24/12/2026");
    QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->NoteInfo), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->remindercheckbox->isChecked());
    EXPECT_EQ(sheet()->hoursfield->text() + ":" + sheet()->minutesfield->text() + ";" + sheet()->datefield->text()
                  + "/" + sheet()->monthfield->text() + "/" + sheet()->yearfield->text(),
              "08:05;24/12/2026");
    EXPECT_EQ(sheet()->PopupMenu1->currentIndex(), 3);
    EXPECT_EQ(sheet()->oval1->fillColor(), QColor(0xFF, 0xFF, 0xB4));
    sheet()->bCancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);

    QTest::mouseClick(ui(w).Rectangle1, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(sheet(), nullptr);
    // Choosing a category writes it at Okay, "0" for None.
    sheet()->PopupMenu1->setCurrentIndex(0);
    EXPECT_TRUE(sheet()->popupchanged);
    sheet()->notenamefield->setText("Renamed");
    sheet()->bOkayButton->click();
    EXPECT_EQ(cell(NoteRow::Category), "0");
    EXPECT_EQ(cell(NoteRow::Name), "Renamed");
    EXPECT_EQ(cell(NoteRow::AlarmTime), "08:05;24/12/2026"); // accepted again as it stood
}

TEST_F(NoteInfo, OkayDropsFromTheNameWhatTheNoteIndexCannotHold)
{
    chooseFromMenuBar("FileMenu", "FileEditNoteInformation");
    ASSERT_NE(sheet(), nullptr);
    sheet()->notenamefield->setText(QStringLiteral("a\u0001b\tc\rd\uFFFFe\u000Bf\U0001F600"));
    ASSERT_EQ(sheet()->notenamefield->text().size(), 13); // the field itself drops nothing
    sheet()->bOkayButton->click();
    EXPECT_EQ(cell(NoteRow::Name), QStringLiteral("ab\tc\rdef\U0001F600"));
}

TEST_F(NoteInfo, AlarmFieldsAreCorrectedWhenLeft)
{
    activate();
    QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->NoteInfo), Qt::LeftButton);
    noteinfowin *s = sheet();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([s] { return QApplication::activeWindow() == s; }));
    QTest::mouseClick(s->remindercheckbox, Qt::LeftButton, {}, QPoint(6, s->remindercheckbox->height() / 2));
    ASSERT_TRUE(s->hoursfield->isEnabled());
    const struct
    {
        QLineEdit *field;
        const char *typed, *left;
    } cases[] = {
        {s->hoursfield, "", "00"},   {s->hoursfield, "7", "07"},   {s->hoursfield, "99", "23"},
        {s->minutesfield, "60", "59"}, {s->minutesfield, "", "00"}, {s->datefield, "", "01"},
        {s->datefield, "0", "31"},   {s->datefield, "32", "31"},   {s->datefield, "5", "05"},
        {s->monthfield, "", "01"},   {s->monthfield, "0", "12"},   {s->monthfield, "13", "12"},
        {s->yearfield, "", "2026"},  {s->yearfield, "2025", "2026"}, {s->yearfield, "2031", "2031"},
        {s->yearfield, "7", "2026"},
    };
    for (const auto &c : cases) {
        // What is typed replaces the field's text, and Tab leaves the field.
        QTest::mouseClick(c.field, Qt::LeftButton, {}, QPoint(c.field->width() - 5, c.field->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier); // Tab may have brought the focus in first
        if (*c.typed)
            QTest::keyClicks(c.field, c.typed);
        else
            QTest::keyClick(c.field, Qt::Key_Delete);
        ASSERT_EQ(c.field->text(), c.typed);
        QTest::keyClick(c.field, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), c.field);
        EXPECT_EQ(c.field->text(), c.left) << c.field->objectName().toStdString() << " " << c.typed;
    }
    s->hoursfield->setText("12");
    QTest::mouseClick(s->hoursfield, Qt::LeftButton, {}, QPoint(s->hoursfield->width() - 5, 5));
    EXPECT_EQ(s->hoursfield->selectedText(), "12");
}

// The alarm fields as the mouse reaches them: the click that brings the
// focus into a field selects its text, so that what is typed replaces it; a
// later click into the field places the caret.
TEST_F(NoteInfo, WhatIsTypedIntoAnAlarmFieldClickedIntoReplacesItsText)
{
    activate();
    QTest::mouseClick(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->NoteInfo), Qt::LeftButton);
    noteinfowin *s = sheet();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([s] { return QApplication::activeWindow() == s; }));
    QTest::mouseClick(s->remindercheckbox, Qt::LeftButton, {}, QPoint(6, s->remindercheckbox->height() / 2));
    ASSERT_TRUE(s->hoursfield->isEnabled());
    const struct
    {
        QLineEdit *field;
        const char *shown, *typed;
    } cases[] = {
        {s->hoursfield, "10", "07"}, {s->minutesfield, "30", "05"}, {s->datefield, "14", "09"},
        {s->monthfield, "03", "11"}, {s->yearfield, "2026", "2031"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        QTest::mouseClick(c.field, Qt::LeftButton, {}, QPoint(c.field->width() - 5, c.field->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_EQ(c.field->selectedText(), c.shown);
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.typed);
    }
    QTest::mouseClick(s->yearfield, Qt::LeftButton, {}, QPoint(s->yearfield->width() - 5, 5));
    EXPECT_FALSE(s->yearfield->hasSelectedText());
    QTest::mouseClick(s->bOkayButton, Qt::LeftButton);
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(cell(NoteRow::AlarmTime), "07:05;09/11/2031");
}

TEST_F(NoteInfo, OkayRefusesAnAlarmThatIsNoFutureMoment)
{
    // In March (31 days), the 31st of April does not exist: refused, the sheet stays.
    okayWithAlarm("12", "00", "31", "04", "2026");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(services().messages, QStringList{"Please enter a valid future alarm time."});
    EXPECT_EQ(cell(NoteRow::AlarmTime), "No Time");
    // What Okay wrote before the refusal stays, also after Cancel.
    sheet()->notenamefield->setText("kept");
    sheet()->bOkayButton->click();
    sheet()->bCancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(cell(NoteRow::Name), "kept");

    // One minute ago is refused; the current minute is accepted (and due at once).
    services().messages.clear();
    okayWithAlarm("10", "29", "14", "03", "2026");
    EXPECT_EQ(services().messages, QStringList{"Please enter a valid future alarm time."});
    closeSheet();
    services().messages.clear();
    okayWithAlarm("10", "30", "14", "03", "2026");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(services().messages, QStringList{"Alarm Reminder\n\nkept"});
    EXPECT_EQ(cell(NoteRow::AlarmTime), "No Time");

    // Okay writes the fields exactly as they stand.
    okayWithAlarm("9", "5", "1", "6", "2026");
    EXPECT_EQ(cell(NoteRow::AlarmTime), "9:5;1/6/2026");
}

TEST_F(NoteInfo, AFutureDateIsTakenWholeNotFieldByField)
{
    struct Case
    {
        QDateTime now;
        const char *day, *month, *year;
        const char *stored;
    } cases[] = {
        // Typed in February: the 30th of April.
        {QDateTime(QDate(2026, 2, 10), QTime(8, 0, 0)), "30", "04", "2026", "12:00;30/04/2026"},
        // Typed in 2027: the 29th of February 2028.
        {QDateTime(QDate(2027, 1, 20), QTime(8, 0, 0)), "29", "02", "2028", "12:00;29/02/2028"},
    };
    for (const Case &c : cases) {
        testenv::HeldClock clock(c.now);
        services().messages.clear();
        ui(w).ListBox1->setCell(0, NoteRow::AlarmTime, "No Time");
        okayWithAlarm("12", "00", c.day, c.month, c.year);
        EXPECT_TRUE(services().messages.isEmpty()) << c.stored;
        EXPECT_EQ(sheet(), nullptr) << c.stored;
        EXPECT_EQ(cell(NoteRow::AlarmTime).toStdString(), c.stored);
        closeSheet();
    }
}

} // namespace
