// Notes coming in from files and going out to files, the mail client, the
// browser and the printer: the main window's traffic with the world outside
// the note store, kept apart so the window only names the commands.
#pragma once

#include "platform/AtomicFile.h"
#include "platform/ControlEvents.h"
#include "store/NoteLimits.h"
#include "store/StyleRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace mainwindow::note { class OpenNote; class OpenNoteAccess; }

namespace mainwindow::fonts { class DocFonts; }
#include "mainwindow/list/NoteListPane.h"

namespace mainwindow::list { class NoteListBox; class NoteSorting; }
class QAction;
class QTextEdit;
class QWidget;
namespace platform {
struct MenuItems;
class WindowCommands;
}
namespace store {
struct SavedSettings;
}

namespace mainwindow::interchange {

class NoteInterchange final
{
public:
    // What importing, exporting and printing work with.
    struct Parts
    {
        QWidget &window; // over which progress and the print dialog show
        mainwindow::list::NoteListBox &list;
        QTextEdit &editor;
        const mainwindow::fonts::DocFonts &fonts;
        store::SavedSettings &settings; // the page setup is kept in it
        // The open note, saved before another is opened; its styles are
        // taken off before an imported note's text goes in.
        mainwindow::note::OpenNote &openNote;
        // Opens an imported note's row.
        mainwindow::note::OpenNoteAccess &opener;
        // The list's rows: imported notes find their place in a kept order,
        // take new note numbers (from one listing of the note folder for
        // files handed over together) and are written to the note index once
        // for all of them.
        mainwindow::list::NoteListPane &notes;
        // The File menu's import, export, mail, URL, print and page setup
        // items, bound in `commands`.
        const platform::MenuItems &menu;
        platform::WindowCommands &commands;
    };

    explicit NoteInterchange(Parts parts);

    // File > Import as New Note: asks for a file and imports it.
    void importFromPanel();
    // One new numbered, dated row per file, filled from the file's content;
    // an older version's saved-notes file gives one new note per note it holds.
    // A file that cannot be read as a note (no regular file, too large,
    // unreadable) adds none, and the user is told why.
    void importAsNewNote(const QString &path);
    // Files handed over together (dropped, opened with the program), each
    // imported as importAsNewNote() does, in order. More than kMaxFilesAtOnce
    // are refused before any is imported; the user sees the progress of many
    // and may cancel, the notes made so far staying.
    // `importOne`, when given, takes each file in importAsNewNote()'s place.
    void importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne = {});
    static constexpr int kMaxFilesAtOnce = 10000;
    static QString tooManyFilesMessage(qsizetype files);
    // The one message for the files of a batch that were not imported.
    static QString batchRefusedMessage(const QStringList &refusals);
    void importLegacySavedNotes(const QString &path);
    // What an import that could not read its file tells the user.
    static QString importRefusedMessage(const QString &fileName, platform::ReadStatus why);
    // What the user is told when `notes` notes of an older file came without
    // their text, one of them beyond `limit`.
    static QString textlessNotesMessage(int notes, store::NoteLimit limit);

    // The open note as the editor holds it now (unsaved changes included)
    // written to a file of the user's choice; the note store stays as it is.
    // A note whose file the editor could not be given goes out as its file
    // holds it now (see outgoingText()).
    void exportAsText();
    void exportAsRtf();
    void exportAsVNote();
    // What an export that could not write its file tells the user.
    static QString exportFailedMessage(const QString &fileName);

    // The open note handed to the mail client, the selection to the browser.
    void emailTheNote();
    void showSelectionAsUrl();

    // Prints the editor's styled text, all of it in black when the print
    // mode is "printinblack" (case ignored), else in its own colours.
    void print();

    // What the open note's text is taken out of the program for.
    enum class Outgoing { Export, Mail, Print };
    // Told when the open note's text cannot go out for `use`: `reason` is a
    // sentence such as OpenNote::notReadReason() gives.
    static QString notOutgoingMessage(Outgoing use, const QString &noteName, const QString &reason);
    // The reason given when the note's file at `path` is larger than
    // `limit` bytes, more than is read for going out.
    static QString tooLargeToReadReason(const QString &path, qint64 limit);
    // The page setup dialog, starting from the last confirmed setup; a
    // confirmed setup is kept for printing and, through the settings file,
    // the next run.
    void pageSetup();

private:
    // The open note's name proposed with `extension`, the save panel asked
    // with `fileType`; empty when the user cancels.
    QString askExportPath(const QString &extension, const QString &fileType) const;
    // The open note's name: its row's, or row 0's when no row holds it
    // (nothing when the list is empty).
    QString openNoteName() const;
    // The open note's text on its way out for `use`: the editor's, unless
    // the note's file could not be given to the editor (it could not be
    // read, or holds more than a note may); then what the file holds now,
    // read again, an empty editor being no copy of it. Nothing, after the
    // user is told why, when the file cannot be read; and for printing,
    // which lays the text out as the editor would, when it is beyond the
    // limits.
    std::optional<store::StyledText> outgoingText(Outgoing use) const;

    // Tells the user why a file was not imported: at once, or, while files
    // handed over together are imported, once for all of them at the end.
    void refuse(const QString &message);

    Parts m_parts;
    // The refusals of the files handed over together, while they are imported.
    std::optional<QStringList> m_batchRefusals;
    platform::ControlEvents m_listEvents; // the drops on the list
};

} // namespace mainwindow::interchange
