// What the open note asks of the note list and the run: the row that holds
// its number, and whether a typing pause may save.
#pragma once

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "store/SettingsFile.h"

namespace mainwindow::list {

class OpenNoteLink : public mainwindow::note::OpenNoteHost
{
public:
    // `closed` is true once the run has ended.
    OpenNoteLink(const store::SavedSettings &settings, NoteListBox &list, const bool &closed)
        : m_settings(settings)
        , m_list(list)
        , m_closed(closed)
    {
    }
    bool namesFollowText() const override { return m_settings.pUseAbbreviatedNoteAsName; }
    std::optional<size_t> findNoteRow(store::NoteNumber number) const override { return m_list.findNoteRow(number); }
    void setCell(int row, int column, const QString &text) override { m_list.setCell(row, column, text); }
    bool pauseMaySave() const override { return !m_closed && m_list.ListCount() > 0; }

private:
    const store::SavedSettings &m_settings;
    NoteListBox &m_list;
    const bool &m_closed;
};

} // namespace mainwindow::list
