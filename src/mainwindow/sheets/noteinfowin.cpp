/*
 * Builds and runs the sheet that edits the open note's row in the note list: its name, creation
 * date, category and alarm. show takes the shared instance and, only when it was just made, fills
 * the category pop-up and copies the open row's cells into the fields. The five alarm fields
 * accept up to their number of digits and, through eventFilter, are brought back into range when
 * they lose the focus. Okay writes the fields into the row found again at that moment, refuses an
 * alarm that is past or whose day overflows its month, and then calls the note's `changed`
 * callback.
 */
#include "mainwindow/sheets/noteinfowin.h"

#include "interchange/ImportFile.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Dates.h"
#include "platform/FocusSelection.h"
#include "platform/Services.h"
#include "platform/SharedWindow.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "store/Categories.h"
#include "store/NoteRow.h"
#include "store/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

using mainwindow::list::NoteListBox;
using mainwindow::list::AlarmCheck;
using mainwindow::controls::RectangleControl;

using store::NoteRow;

namespace mainwindow::sheets {

// Shown, with a beep, when Okay refuses the alarm; the sheet then stays open.
const QString noteinfowin::kRefusedAlarmMessage = QStringLiteral("Please enter a valid future alarm time.");

noteinfowin::noteinfowin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("noteinfowin"));
    setFixedSize(296, 292);
    setWindowTitle(QString());

    // The system fonts at their designed sizes (13 and 11), drawn in pixels
    // so the texts fit their boxes.
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPixelSize(13);
    QFont small = system;
    small.setPixelSize(11);
    QFont smallBold = small;
    smallBold.setBold(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 184, 280, 66);
    GroupBox1->setFont(smallBold);
    // The group's controls are placed in window coordinates less the group's corner.
    const QPoint g(8, 184);

    // Each field is a child of GroupBox1, so enabling or disabling the group covers all five. `x`
    // is in window coordinates, shifted by `g` into the group. With digits 2 the validator pattern
    // is \d{0,2}, so an empty field is accepted and later mended on focus loss. The filter
    // installed here is what lets eventFilter see the field's focus.
    auto alarmField = [&](const char *name, int x, int width, int digits) {
        auto *f = new QLineEdit(GroupBox1);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(QRect(QPoint(x, 218) - g, QSize(width, 22)));
        f->setAlignment(Qt::AlignCenter);
        f->setFont(system);
        f->setMaxLength(digits);
        f->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), f));
        f->installEventFilter(this);
        platform::keepFocusSelectionOnClick(f);
        return f;
    };
    hoursfield = alarmField("hoursfield", 25, 40, 2);
    minutesfield = alarmField("minutesfield", 70, 40, 2);
    datefield = alarmField("datefield", 125, 40, 2);
    monthfield = alarmField("monthfield", 170, 40, 2);
    yearfield = alarmField("yearfield", 216, 45, 4);

    // `r` is in window coordinates; for a label inside the group it is shifted by `g`. The font
    // drops one pixel at a time until the text fits r.width(), stopping at 8 pixels; for example
    // "Minutes" at 11 pixels that is wider than 44 pixels is tried again at 10.
    auto label = [&](QWidget *in, const char *name, QRect r, const char *text, Qt::Alignment align) {
        auto *l = new QLabel(QString::fromLatin1(text), in);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(in == this ? r : r.translated(-g));
        QFont f = smallBold;
        // Wider desktop fonts than the designed one: a smaller size, never clipped text.
        while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > r.width())
            f.setPixelSize(f.pixelSize() - 1);
        l->setFont(f);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    StaticText3 = label(GroupBox1, "StaticText3", QRect(25, 195, 40, 20), "Hours", Qt::AlignHCenter);
    StaticText4 = label(GroupBox1, "StaticText4", QRect(68, 195, 44, 20), "Minutes", Qt::AlignHCenter);
    StaticText5 = label(GroupBox1, "StaticText5", QRect(125, 195, 40, 20), "Day", Qt::AlignHCenter);
    StaticText6 = label(GroupBox1, "StaticText6", QRect(170, 195, 40, 20), "Month", Qt::AlignHCenter);
    StaticText7 = label(GroupBox1, "StaticText7", QRect(215, 195, 40, 20), "Year", Qt::AlignHCenter);

    Separator1 = new QFrame(GroupBox1);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::VLine);
    Separator1->setGeometry(QRect(QPoint(116, 200) - g, QSize(4, 40)));

    auto field = [&](const char *name, int y) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(8, y, 280, 22);
        f->setFont(system);
        return f;
    };
    notenamefield = field("notenamefield", 28);
    datecreatedfield = field("datecreatedfield", 78);
    StaticText1 = label(this, "StaticText1", QRect(8, 8, 100, 20), "Note Name", Qt::AlignLeft);

    bOkayButton = new QPushButton(QStringLiteral("Okay"), this);
    bOkayButton->setObjectName(QStringLiteral("bOkayButton"));
    bOkayButton->setGeometry(161, 262, 69, 20);
    bOkayButton->setDefault(true);
    bOkayButton->setFont(system);
    connect(bOkayButton, &QPushButton::clicked, this, [this] { bOkayButton_Action(); });

    bCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    bCancelButton->setObjectName(QStringLiteral("bCancelButton"));
    bCancelButton->setGeometry(82, 262, 69, 20);
    bCancelButton->setAutoDefault(false);
    bCancelButton->setFont(system);
    connect(bCancelButton, &QPushButton::clicked, this, [this] { bCancelButton_Action(); });

    StaticText2 = label(this, "StaticText2", QRect(8, 58, 100, 20), "Date Created", Qt::AlignLeft);

    remindercheckbox = new QCheckBox(QStringLiteral("Show Reminder"), this);
    remindercheckbox->setObjectName(QStringLiteral("remindercheckbox"));
    remindercheckbox->setGeometry(8, 158, 115, 20);
    // As for the labels, except that 22 pixels of the 115 are kept beside the text for the check
    // box itself.
    QFont checkFont = smallBold;
    while (checkFont.pixelSize() > 8
           && QFontMetrics(checkFont).horizontalAdvance(remindercheckbox->text()) + 22 > remindercheckbox->width())
        checkFont.setPixelSize(checkFont.pixelSize() - 1);
    remindercheckbox->setFont(checkFont);
    connect(remindercheckbox, &QCheckBox::clicked, this, [this] { remindercheckbox_Action(); });

    StaticText8 = label(this, "StaticText8", QRect(8, 108, 100, 20), "Note Category", Qt::AlignLeft);

    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(8, 128, 152, 20);
    PopupMenu1->setFont(small);
    // This also fires on fills and on setCurrentIndex calls made by code; PopupMenu1_Open blocks
    // it, Event_Open does not, which is why Event_Open resets popupchanged.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });

    oval1 = new RectangleControl(this);
    oval1->setObjectName(QStringLiteral("oval1"));
    oval1->setGeometry(169, 130, 14, 14);
    oval1->setFillColor(Qt::white);
    oval1->setBorderWidth(1);
    oval1->setBorderColor(Qt::black);

    setTabOrder(notenamefield, datecreatedfield);
    setTabOrder(datecreatedfield, PopupMenu1);
    setTabOrder(PopupMenu1, remindercheckbox);
    setTabOrder(remindercheckbox, hoursfield);
    setTabOrder(hoursfield, minutesfield);
    setTabOrder(minutesfield, datefield);
    setTabOrder(datefield, monthfield);
    setTabOrder(monthfield, yearfield);
    setTabOrder(yearfield, bCancelButton);
    setTabOrder(bCancelButton, bOkayButton);
}

// An instance that already exists is shown again as left, its fields not read again from the row.
// The name field then gets the focus with the cursor at its end and nothing selected.
noteinfowin *noteinfowin::show(const Note &note)
{
    const bool fresh = !platform::SharedWindow<noteinfowin>::existing();
    noteinfowin *sheet = platform::SharedWindow<noteinfowin>::instance();
    if (fresh) {
        sheet->PopupMenu1_Open(note);
        sheet->Event_Open(note);
    }
    platform::showSheet(sheet, &note.window);
    sheet->notenamefield->setFocus();
    sheet->notenamefield->end(false);
    return sheet;
}

// The row whose note number is the open note's. When none matches this is row 0, so with a
// non-empty list an unmatched note edits the first row.
int noteinfowin::openRow() const
{
    return int(m_note->list.findNoteRow(m_note->openNote.number()).value_or(0)); // row 0 when none holds it
}

// Item 0 is "None" and the label names follow, so a pop-up index is read and stored as a category
// number. Index -1 leaves nothing chosen until Event_Open picks the row's category.
void noteinfowin::PopupMenu1_Open(const Note &note)
{
    const QSignalBlocker quiet(PopupMenu1); // filling is no choice of the user's
    PopupMenu1->addItem(QStringLiteral("None"));
    for (const QString &name : note.settings.labelNameTexts())
        PopupMenu1->addItem(name);
    PopupMenu1->setCurrentIndex(-1);
}

// Keeps the window as a guarded pointer, which Okay checks, and its own Note built from `note`.
// `d` starts as now and is replaced by the stored alarm when there is one, so a note without an
// alarm offers the present moment.
void noteinfowin::Event_Open(const Note &note)
{
    m_main = &note.window;
    m_note.emplace(note);
    QDateTime d = platform::currentDateTime();
    const int r = openRow();
    const bool hasRow = note.list.ListCount() > 0;
    // With an empty list every cell reads as an empty string: the fields stay blank and the
    // reminder is off.
    auto cell = [&](int column) { return hasRow ? note.list.Cell(r, column) : QString(); };
    notenamefield->setText(cell(NoteRow::Name));
    datecreatedfield->setText(cell(NoteRow::DateCreated));
    const QString alarm = cell(NoteRow::AlarmTime);
    if (!platform::textEquals(alarm, QStringLiteral("No Time")) && !alarm.isEmpty()) {
        remindercheckbox->setChecked(true);
        GroupBox1->setEnabled(true);
        d = AlarmCheck::getdatefromstring(alarm);
    } else {
        remindercheckbox->setChecked(false);
        GroupBox1->setEnabled(false);
    }
    yearfield->setText(QString::number(d.date().year()));
    monthfield->setText(QString::number(d.date().month()));
    datefield->setText(QString::number(d.date().day()));
    minutesfield->setText(QString::number(d.time().minute()));
    hoursfield->setText(QString::number(d.time().hour()));

    // Only a category that categoryOf recognises sets the oval's colour and the pop-up; otherwise
    // the oval stays white and nothing is chosen.
    if (const std::optional<int> category = store::categoryOf(cell(NoteRow::Category))) {
        oval1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
        PopupMenu1->setCurrentIndex(*category);
    }
    // Day, month, hour and minute are padded to two digits, for example 7 to "07"; the year is
    // left as it is.
    for (QLineEdit *f : {datefield, monthfield, hoursfield, minutesfield})
        if (f->text().size() == 1)
            f->setText(QLatin1Char('0') + f->text());
    // The setCurrentIndex above went through PopupMenu1_Change; resetting here means Okay writes
    // the category only after the user picks one.
    popupchanged = false;
}

void noteinfowin::PopupMenu1_Change()
{
    // Index -1 (nothing chosen) or one past the colour table leaves the oval as it is, but still
    // counts as a change.
    const int row = PopupMenu1->currentIndex();
    if (row >= 0 && row < store::kCategoryCount)
        oval1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(row)]));
    popupchanged = true;
}

void noteinfowin::remindercheckbox_Action()
{
    // Enabling the group enables or disables the five alarm fields along with it.
    GroupBox1->setEnabled(remindercheckbox->isChecked());
}

bool noteinfowin::eventFilter(QObject *watched, QEvent *event)
{
    // Only the alarm fields have this filter installed, so any line edit seen here is one of them.
    // The event is always passed on, never consumed.
    if (auto *f = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            alarmField_GotFocus(f);
        else if (event->type() == QEvent::FocusOut)
            alarmField_LostFocus(f);
    }
    return QDialog::eventFilter(watched, event);
}

void noteinfowin::alarmField_GotFocus(QLineEdit *f)
{
    f->selectAll();
}

// Years: an empty year, or one below the current year, becomes the current year, e.g. "2" turns
// into the current year. Others: the rule picks, e.g. hours 0..23, and any field not named gets
// the month's rule. An empty field gets "00" or "01"; a value outside the range gets the top value
// even when it is too low, so a month "0" becomes "12" and a day "0" becomes "31". A single digit
// is padded, "5" to "05".
void noteinfowin::alarmField_LostFocus(QLineEdit *f)
{
    const QString text = f->text();
    const qint64 v = platform::ValInteger(text);
    if (f == yearfield) {
        const int year = platform::currentDateTime().date().year();
        if (text.isEmpty() || v < year)
            f->setText(QString::number(year));
        return;
    }
    struct Rule
    {
        const char *empty;
        qint64 low, high;
        const char *outOfRange;
    };
    const Rule rule = f == hoursfield     ? Rule{"00", 0, 23, "23"}
                      : f == minutesfield ? Rule{"00", 0, 59, "59"}
                      : f == datefield    ? Rule{"01", 1, 31, "31"}
                                          : Rule{"01", 1, 12, "12"};
    if (text.isEmpty())
        f->setText(QString::fromLatin1(rule.empty));
    else if (v > rule.high || v < rule.low)
        f->setText(QString::fromLatin1(rule.outOfRange));
    else if (text.size() == 1)
        f->setText(QLatin1Char('0') + text);
}

void noteinfowin::bOkayButton_Action()
{
    // Once the window is gone, or before Event_Open has run, Okay does nothing and leaves the
    // sheet open.
    if (!m_main || !m_note)
        return;
    NoteListBox &list = m_note->list;
    const std::function<void()> changed = m_note->changed; // the sheet may be closed before it runs
    // Found again now, as the row list may have changed while the sheet was up.
    const int r = openRow();
    if (list.ListCount() > 0) {
        // The note index is XML: a name keeps only what it can hold.
        list.setCell(r, NoteRow::Name, interchange::xmlSafeNoteName(notenamefield->text()));
        list.setCell(r, NoteRow::DateCreated, datecreatedfield->text());
        if (popupchanged)
            list.setCell(r, NoteRow::Category, QString::number(qMax(PopupMenu1->currentIndex(), 0)));
        if (!remindercheckbox->isChecked()) {
            list.setCell(r, NoteRow::AlarmTime, QStringLiteral("No Time"));
            close();
        } else {
            // The alarm as it will be stored, read as the due check reads it;
            // refused when the day does not exist in the month typed (it
            // carried out of it) or the moment is past.
            const QString alarm = hoursfield->text() + QLatin1Char(':') + minutesfield->text() + QLatin1Char(';')
                                  + datefield->text() + QLatin1Char('/') + monthfield->text() + QLatin1Char('/')
                                  + yearfield->text();
            QDateTime now = platform::currentDateTime();
            // Milliseconds are dropped, so an alarm set for the current second still counts as not
            // past.
            now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            const QDateTime when = AlarmCheck::getdatefromstring(alarm);
            if (when.date().month() != platform::ValInteger(monthfield->text()) || when < now) {
                platform::services().beep();
                platform::services().msgBox(kRefusedAlarmMessage);
            } else {
                list.setCell(r, NoteRow::AlarmTime, alarm);
                close();
            }
        }
    } else {
        close();
    }
    // Runs even after a refused alarm, since the name, date and category were already written into
    // the row.
    if (changed)
        changed();
}

void noteinfowin::bCancelButton_Action()
{
    close();
}

// The cancel key closes the sheet the way Cancel does, writing nothing to the row.
void noteinfowin::reject()
{
    QDialog::reject();
    close();
}

} // namespace mainwindow::sheets
