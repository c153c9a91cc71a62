// The alarms of the notes: reading an alarm time as a moment, and announcing
// (once) every alarm that is due. Kept apart from the window, which only
// calls it when the clock or an alarm changes.
#pragma once

#include <QDateTime>
#include <QString>

namespace mainwindow::list { class NoteListBox; }
namespace store {
struct SavedSettings;
}

namespace mainwindow::list {

class AlarmCheck
{
public:
    // The alarms are those of `list`'s rows; `settings` says whether the
    // sound plays.
    AlarmCheck(mainwindow::list::NoteListBox &list, const store::SavedSettings &settings)
        : m_list(list), m_settings(settings)
    {
    }

    // Announces every due alarm in list order, one message at a time, and
    // clears it; with the sound allowed (and its file there) the alarm sound
    // plays too.
    void checkforalarms();
    // hour ":" minute ";" day "/" month "/" year as a moment.
    static QDateTime getdatefromstring(const QString &alarmTime);

private:
    mainwindow::list::NoteListBox &m_list;
    const store::SavedSettings &m_settings;
};

} // namespace mainwindow::list
