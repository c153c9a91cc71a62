// The note information sheet: edits the open note's name, date created,
// category and alarm in its note list row. It writes no file; the row reaches
// the note index when the main window closes. Each showing is a fresh
// instance filled from the row at that moment.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace mainwindow::list { class NoteListBox; }
namespace mainwindow::note { class OpenNote; }
namespace mainwindow::controls {
class RectangleControl;
}
namespace store {
struct SavedSettings;
}

namespace mainwindow::sheets {

class noteinfowin : public QDialog
{
    Q_OBJECT
public:
    explicit noteinfowin(QWidget *parent = nullptr);

    // What the sheet edits: the open note's row of `list`, over `window`;
    // `changed` runs after Okay (alarms, the category shown, the order).
    struct Note
    {
        QWidget &window;
        mainwindow::list::NoteListBox &list;
        const mainwindow::note::OpenNote &openNote; // its number names the row
        const store::SavedSettings &settings;
        std::function<void()> changed;
    };

    // Shows the shared instance as a sheet of the note's window, about its
    // open note.
    static noteinfowin *show(const Note &note);

    bool popupchanged = false;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *hoursfield = nullptr;
    QLineEdit *minutesfield = nullptr;
    QLineEdit *datefield = nullptr;
    QLineEdit *monthfield = nullptr;
    QLineEdit *yearfield = nullptr;
    QLabel *StaticText3 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLabel *StaticText5 = nullptr;
    QLabel *StaticText6 = nullptr;
    QLabel *StaticText7 = nullptr;
    QFrame *Separator1 = nullptr;
    QLineEdit *notenamefield = nullptr;
    QLineEdit *datecreatedfield = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *bOkayButton = nullptr;
    QPushButton *bCancelButton = nullptr;
    QLabel *StaticText2 = nullptr;
    QCheckBox *remindercheckbox = nullptr;
    QLabel *StaticText8 = nullptr;
    QComboBox *PopupMenu1 = nullptr;
    mainwindow::controls::RectangleControl *oval1 = nullptr;

    void Event_Open(const Note &note);
    void PopupMenu1_Open(const Note &note);
    void PopupMenu1_Change();
    void remindercheckbox_Action();
    // The five alarm fields' focus handlers: gaining selects the whole text,
    // losing corrects it.
    void alarmField_GotFocus(QLineEdit *field);
    void alarmField_LostFocus(QLineEdit *field);
    void bOkayButton_Action();
    void bCancelButton_Action();
    // The cancel key, like Cancel, ends this instance without writing.
    void reject() override;

    static const QString kRefusedAlarmMessage;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int openRow() const;
    QPointer<QWidget> m_main; // the note's window, while it lives
    std::optional<Note> m_note; // from the sheet's first opening on
};

} // namespace mainwindow::sheets
