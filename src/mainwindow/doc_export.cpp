// The open note written to a file of the user's choice as text, RTF or
// vNote: what the editor holds now, unsaved changes included. The note list,
// the note's body file and the settings stay as they are.
#include "mainwindow/doc.h"

#include "interchange/ImportFile.h"
#include "interchange/PlainText.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "mainwindow/NoteListBox.h"
#include "platform/AtomicFile.h"
#include "platform/Services.h"
#include "store/EditorText.h"

#include <QTextEdit>

namespace {

// A file that cannot be written is not reported, as for the note files.
void writeExport(const QString &path, const QByteArray &bytes)
{
    platform::writeFileAtomically(path, bytes);
}

} // namespace

// The open note's name proposed with `extension`, the save panel asked with
// `fileType`; empty when the user cancels.
static QString askExportPath(doc &w, const QString &extension, const QString &fileType)
{
    const int row = w.mGetListboxRow(w.settings.pUniqueNoteNumberForOpenNote);
    const QString name = row >= 0 && row < w.ListBox1->ListCount() ? w.ListBox1->Cell(row, store::NoteRow::Name) : QString();
    return platform::services().savePanel(interchange::exportFileName(name, extension), fileType);
}

void doc::mExportAsText()
{
    const QString path = askExportPath(*this, QStringLiteral(".txt"), QStringLiteral("text/plain"));
    if (!path.isEmpty())
        writeExport(path, interchange::plainTextFileBytes(store::plainTextOf(store::styledTextOf(*Field1->document()))));
}

void doc::mExportAsRTF()
{
    // The RTF type is made for this export only: it is never registered.
    const QString path = askExportPath(*this, QStringLiteral(".rtf"), QStringLiteral("text/rtf"));
    if (!path.isEmpty())
        writeExport(path, interchange::rtfFromStyledText(store::styledTextOf(*Field1->document())));
}

void doc::mExportAsVNote()
{
    const QString path = askExportPath(*this, QStringLiteral(".vnt"), QStringLiteral("vnt"));
    if (!path.isEmpty())
        writeExport(path, interchange::vnoteFileBytes(store::plainTextOf(store::styledTextOf(*Field1->document()))));
}

bool doc::_FileExportAsText_Action()
{
    mExportAsText();
    return false;
}

bool doc::_FileExportAsRTF_Action()
{
    mExportAsRTF();
    return false;
}

bool doc::_FileExportAsvNote_Action()
{
    mExportAsVNote();
    return false;
}
