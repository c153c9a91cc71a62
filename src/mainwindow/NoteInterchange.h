// Notes coming in from files and going out to files, the mail client, the
// browser and the printer: the main window's traffic with the world outside
// the note store, kept apart so the window only names the commands.
#pragma once

#include "store/NoteLimits.h"

#include <QString>
#include <QStringList>

#include <functional>

class doc;

class NoteInterchange
{
public:
    explicit NoteInterchange(doc &w) : w(w) {}

    // File > Import as New Note: asks for a file and imports it.
    void importFromPanel();
    // One new numbered, dated row per file, filled from the file's content;
    // an older version's saved-notes file gives one new note per note it holds.
    void importAsNewNote(const QString &path);
    // Files handed over together (dropped, opened with the program), each
    // imported as importAsNewNote() does, in order. More than kMaxFilesAtOnce
    // are refused before any is imported; the user sees the progress of many
    // and may cancel, the notes made so far staying.
    // `importOne`, when given, takes each file in importAsNewNote()'s place.
    void importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne = {});
    static constexpr int kMaxFilesAtOnce = 10000;
    static QString tooManyFilesMessage(qsizetype files);
    void importLegacySavedNotes(const QString &path);
    // What the user is told when `notes` notes of an older file came without
    // their text, one of them beyond `limit`.
    static QString textlessNotesMessage(int notes, store::NoteLimit limit);

    // The open note as the editor holds it now (unsaved changes included)
    // written to a file of the user's choice; the note store stays as it is.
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

private:
    // The open note's name proposed with `extension`, the save panel asked
    // with `fileType`; empty when the user cancels.
    QString askExportPath(const QString &extension, const QString &fileType) const;
    // The open note's name, empty when no row holds it.
    QString openNoteName() const;

    doc &w;
};
