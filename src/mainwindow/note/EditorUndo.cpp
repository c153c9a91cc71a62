#include "mainwindow/note/EditorUndo.h"

#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Timer.h"

#include <QTextDocument>
#include <QTextEdit>

using mainwindow::fonts::DocFonts;

namespace mainwindow::note {

namespace {
// How long typing rests before its snapshot is taken.
constexpr int kSnapshotPauseMs = 450;
} // namespace

EditorUndo::EditorUndo(QTextEdit &editor, OpenNote &note, const DocFonts &fonts)
    : m_editor(editor)
    , m_timer(*new platform::Timer(&editor, kSnapshotPauseMs, platform::Timer::Off))
    , m_note(note)
    , m_fonts(fonts)
    , m_history(m_level, m_cursor, m_length)
{
    m_timer.setObjectName(QStringLiteral("mUndoBackupTimer"));
    m_timer.action = [this] { timerAction(); };
}

void EditorUndo::arm()
{
    m_timer.setMode(platform::Timer::Multiple);
}

void EditorUndo::timerAction()
{
    if (m_note.programEditing())
        return;
    backup();
    m_timer.setMode(platform::Timer::Off);
}

bool EditorUndo::snapshotPending() const
{
    return m_timer.mode() != platform::Timer::Off && !m_note.programEditing();
}

void EditorUndo::takePendingSnapshot()
{
    if (snapshotPending())
        timerAction();
}

void EditorUndo::keepHistory()
{
    if (m_note.programEditing() || snapshotPending() || !m_history.folderLost())
        return;
    const EditorSelection sel = m_note.selection();
    m_history.restart(m_note.content(), sel.start, sel.length);
}

void EditorUndo::backup()
{
    editing::SharedContent content = m_note.content();
    backup(std::move(content), m_note.selection());
}

void EditorUndo::backup(editing::SharedContent content, const EditorSelection &selection)
{
    m_history.backup(std::move(content), selection.start, selection.length);
}

void EditorUndo::backupLoaded(const std::optional<editing::Snapshot> &loaded)
{
    if (!loaded) {
        backup();
        return;
    }
    const EditorSelection sel = EditorSelection::of(m_editor);
    m_history.backup(*loaded, sel.start, sel.length);
}

void EditorUndo::clear()
{
    // A snapshot still waiting belongs to the history dropped here.
    m_timer.setMode(platform::Timer::Off);
    m_history.clear();
}

void EditorUndo::showLevel(int level)
{
    const OpenNote::ProgramEdit edit = m_note.programEdit();
    if (m_history.read(level, *m_editor.document(), m_fonts.tags()) != editing::UndoHistory::Read::Loaded)
        return; // a damaged level leaves the editor's text and the level shown alone
    EditorSelection{m_cursor[size_t(level)], m_length[size_t(level)]}.applyTo(m_editor);
    m_level = level;
}

void EditorUndo::undo()
{
    takePendingSnapshot();
    const OpenNote::ProgramEdit edit = m_note.programEdit();
    const int level = m_level;
    if (level < editing::kUndoLevels - 1 && m_history.levelExists(level + 1))
        showLevel(level + 1);
}

void EditorUndo::redo()
{
    takePendingSnapshot();
    const OpenNote::ProgramEdit edit = m_note.programEdit();
    const int level = m_level;
    if (level > 0 && m_history.levelExists(level - 1))
        showLevel(level - 1);
}

bool EditorUndo::undoEnabled() const
{
    if (!m_history.folderExists())
        return false;
    // The waiting snapshot makes the level shown level 1.
    if (snapshotPending() && m_history.levelExists(m_level))
        return true;
    return m_history.undoAvailable();
}

bool EditorUndo::redoEnabled() const
{
    // The waiting snapshot drops the newer levels: nothing to redo then.
    return !snapshotPending() && m_history.redoAvailable();
}

} // namespace mainwindow::note
