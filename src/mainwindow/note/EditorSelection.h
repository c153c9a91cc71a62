// The editor's selection as the program counts it: start and length in
// characters (a character outside the Basic Multilingual Plane counts once),
// start at 0 before the first character.
#pragma once

class QTextCursor;
class QTextEdit;
namespace store {
class EditorRuns;
}

namespace mainwindow::note {

struct EditorSelection
{
    int start = 0;
    int length = 0;

    static EditorSelection of(const QTextEdit &editor);
    // The same, counted through the editor's runs kept block by block.
    static EditorSelection of(const QTextEdit &editor, store::EditorRuns &runs);
    // Selects from `start` for `length` characters, both held inside the text.
    void applyTo(QTextEdit &editor) const;

    // Gives the editor `cursor` and brings it into view. QTextEdit lays its
    // whole text out when its cursor is set; here the text is laid out
    // lazily, as the view needs it, so a long note opens at once.
    static void setCursor(QTextEdit &editor, const QTextCursor &cursor);
};

} // namespace mainwindow::note
