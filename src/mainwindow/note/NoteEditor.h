// The note editor: a QTextEdit whose document may show a long paragraph in
// pieces (store/EditorBlocks.h). Between two pieces lies a soft break, no
// character of the note: keys step over it as over nothing, a copy leaves it
// out, and a paste of a long text is laid into pieces before it is laid out.
// A paste that would take the note beyond what a note may hold is refused,
// and a rich paste brings in only what a note keeps (see insertFromMimeData).
// A paste is worked out whole before it goes in with one edit: its time
// grows with its length, never with its length times the paragraph's.
#pragma once

#include "store/NoteLimits.h"

#include <QTextEdit>

namespace mainwindow::note {

class NoteEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit NoteEditor(QWidget *parent = nullptr);

    // The message of a paste refused because the note would go beyond a limit.
    static QString pasteRefusedMessage(const QString &limitText);

Q_SIGNALS:
    // A mouse button went down in the text, before the editor handles it.
    void pressed();

protected:
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A drag of the editor's own text that moves it takes the text out before
    // it goes in again: a paste refused then is told of once the note is put
    // back as it was.
    bool m_inOwnMove = false;
    store::NoteLimit m_refusedInOwnMove = store::NoteLimit::None;
};

} // namespace mainwindow::note
