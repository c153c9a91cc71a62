// The main window's controls as a test reaches them: the window's own child
// widgets and timers, found once per window by the object names the window
// gives them (ui(w).Field1, ui(w).ListBox1, ...). The window keeps its
// controls to itself; a test finds them on the window, as a user does.
//
// The set of controls is the window's own (DocControls.h's Controls), each
// looked up by its member's name, which is the object name the window gives
// it: a control the window adds, drops or renames fails to build here rather
// than going unseen. Any other child is found with testenv::control.
#pragma once

#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/DocControls.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/doc.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QComboBox>
#include <QHash>
#include <QLatin1String>
#include <QLineEdit>
#include <QTextEdit>
#include <QtGlobal>

#include <memory>
#include <type_traits>

namespace testenv {

// The one object of type T named `name` below `root`; a test without it
// cannot go on.
template <typename T>
T *control(const QObject &root, const char *name)
{
    const QList<T *> found = root.findChildren<T *>(QLatin1String(name));
    if (found.size() != 1)
        qFatal("the main window has %d controls named %s", int(found.size()), name);
    return found.first();
}

} // namespace testenv

// The window's controls, and the open note's undo snapshot timer (the undo's
// own, made with the editor).
struct MainWindowUi : mainwindow::window::Controls
{
    platform::Timer *mUndoBackupTimer = nullptr;
};

namespace mainwindowui_detail {

// Looks `member` up under `root` by its own name.
#define TESSALINE_FIND_CONTROL(u, root, member) \
    (u).member = testenv::control<std::remove_pointer_t<decltype((u).member)>>(root, #member)

inline MainWindowUi find(const mainwindow::window::doc &w)
{
    // What is placed in the content area is looked for there, so that a sheet
    // or window of the main window's with controls of the same names does
    // not stand in for them; the socket, the toolbar and two timers belong
    // to the window itself.
    const QWidget &c = *w.centralWidget();
    MainWindowUi u;
    TESSALINE_FIND_CONTROL(u, w, versionsocket);
    TESSALINE_FIND_CONTROL(u, c, Field1);
    TESSALINE_FIND_CONTROL(u, c, ListBox1);
    TESSALINE_FIND_CONTROL(u, c, sliderectangle);
    TESSALINE_FIND_CONTROL(u, c, Rectangle1);
    TESSALINE_FIND_CONTROL(u, c, blackfield);
    TESSALINE_FIND_CONTROL(u, c, eFindField);
    TESSALINE_FIND_CONTROL(u, c, searchpopup);
    TESSALINE_FIND_CONTROL(u, w, lengthtimer);
    TESSALINE_FIND_CONTROL(u, w, DocToolbar1);
    TESSALINE_FIND_CONTROL(u, c, cSizeBox);
    TESSALINE_FIND_CONTROL(u, c, cFontBox);
    TESSALINE_FIND_CONTROL(u, c, cItalicBox);
    TESSALINE_FIND_CONTROL(u, c, cUnderlineBox);
    TESSALINE_FIND_CONTROL(u, c, cBoldBox);
    TESSALINE_FIND_CONTROL(u, c, cColorBox);
    TESSALINE_FIND_CONTROL(u, c, FontChecker);
    TESSALINE_FIND_CONTROL(u, w, tStyleCheckTimer);
    // Every control of the window is looked up above.
    static_assert(sizeof(mainwindow::window::Controls) == 18 * sizeof(void *));
    TESSALINE_FIND_CONTROL(u, c, mUndoBackupTimer);
    return u;
}

#undef TESSALINE_FIND_CONTROL

} // namespace mainwindowui_detail

// The controls of `w`, looked up at its first use and kept until it goes.
inline MainWindowUi ui(const mainwindow::window::doc &w)
{
    // Kept for the whole run: a window may outlive the test's statics.
    static auto *known = new QHash<const mainwindow::window::doc *, MainWindowUi>;
    auto it = known->find(&w);
    if (it == known->end()) {
        it = known->insert(&w, mainwindowui_detail::find(w));
        const mainwindow::window::doc *key = &w;
        QObject::connect(&w, &QObject::destroyed, [key] { known->remove(key); });
    }
    return *it;
}
inline MainWindowUi ui(const mainwindow::window::doc *w) { return ui(*w); }
inline MainWindowUi ui(const std::unique_ptr<mainwindow::window::doc> &w) { return ui(*w); }
