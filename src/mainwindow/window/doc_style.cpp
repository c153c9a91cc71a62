// The default text style and the favourite colours as the main window
// applies them.
#include "mainwindow/window/doc.h"

#include "mainwindow/style/DocFonts.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Text.h"

#include <QTextEdit>

using mainwindow::note::OpenNote;

using mainwindow::style::DocFonts;

void doc::removestyles()
{
    // Bold, italic and underline off for the editor's selection.
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    const OpenNote::ProgramEdit edit = m_openNote->programEdit();
    Field1->mergeCurrentCharFormat(format);
}

void doc::setselectiontofavorite()
{
    // The default style on the editor's selection, then an undo snapshot.
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(settings.thelastdefaultcolor));
    // A stored size of 0 (an emptied size field) is never a point size.
    format.setFontPointSize(settings.defaultsize > 0 ? settings.defaultsize : 12);
    format.setFontUnderline(platform::textEquals(settings.defaultunderline, QStringLiteral("true")));
    const bool bold = platform::textEquals(settings.defaultbold, QStringLiteral("true"));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(platform::textEquals(settings.defaultitalic, QStringLiteral("true")));
    if (!settings.defaultfont.isEmpty())
        format.setFontFamilies(QStringList{DocFonts::installedFamilyFor(settings.defaultfont)});
    {
        const OpenNote::ProgramEdit edit = m_openNote->programEdit();
        Field1->mergeCurrentCharFormat(format);
    }
    mUndoBackup();
}
