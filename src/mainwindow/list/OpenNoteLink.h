// What the open note asks of the note list and the run: the row that holds
// its number, and whether a typing pause may save. It asks the list's rows
// (the model), not the list box the user clicks: a note opened from the list
// does not come back to the list box to be saved.
#pragma once

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "store/SettingsFile.h"

namespace mainwindow::list {

class OpenNoteLink : public mainwindow::note::OpenNoteHost
{
public:
    // `closed` is true once the run has ended.
    OpenNoteLink(const store::SavedSettings &settings, NoteListModel &rows, const bool &closed)
        : m_settings(settings)
        , m_rows(rows)
        , m_closed(closed)
    {
    }
    bool namesFollowText() const override { return m_settings.pUseAbbreviatedNoteAsName; }
    std::optional<size_t> findNoteRow(store::NoteNumber number) const override
    {
        return m_rows.noteRows().findNoteRow(number);
    }
    void setCell(int row, int column, const QString &text) override { m_rows.setCell(row, column, text); }
    bool pauseMaySave() const override { return !m_closed && !m_rows.rows().empty(); }

private:
    const store::SavedSettings &m_settings;
    NoteListModel &m_rows;
    const bool &m_closed;
};

} // namespace mainwindow::list
