// Copies a styled note to the iPod volume mounted at the first argument and
// reads it back, as the transfer window does: run by the core tests inside a
// private mount namespace that holds a FUSE FAT volume, which a test program
// cannot enter itself. Exits 0 when the note went out and came back with its
// styles, else says on stderr what went wrong.
#include "ipod/IpodNotes.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {

int failed(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return failed("usage: fat_copy_check <volume folder>");
    const QString notes = ipod::notesFolder(QString::fromLocal8Bit(argv[1]));
    if (notes.isEmpty())
        return failed("no Notes folder could be had on the volume");
    store::StyleRun title;
    title.text = "Title\r";
    title.bold = true;
    title.size = 18;
    title.font = "Courier";
    store::StyleRun body;
    body.text = "red text";
    body.color = store::rgb(200, 0, 0);
    body.font = "Times";
    const store::StyledText runs{title, body};

    const ipod::CopyResult copy = ipod::copyNoteToFolder(notes, "Styled", runs);
    if (!copy.ok)
        return failed("the copy failed");
    bool listed = false;
    for (const ipod::IpodNoteFile &file : ipod::listNoteFiles(notes))
        listed = listed || file.name == copy.name;
    if (!listed)
        return failed("the copy '" + copy.name + "' is not listed");
    store::NoteLimit beyond = store::NoteLimit::None;
    const auto read = ipod::readStyledNoteFile(notes + "/" + copy.name, beyond);
    if (!read || read->runs != runs)
        return failed("the copy did not come back with its styles");
    return 0;
}
