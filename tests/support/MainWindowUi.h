// The main window's controls as a test reaches them: the window's own child
// widgets and timers, found once per window by the object names the window
// gives them (ui(w).Field1, ui(w).ListBox1, ...). The window keeps its
// controls to itself; a test finds them on the window, as a user does.
#pragma once

#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/doc.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"
#include "support/MainWindowUi.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTextEdit>
#include <QtGlobal>

#include <memory>

struct MainWindowUi {
    MacPADVersionCheckSocket *versionsocket = nullptr;
    QTextEdit *Field1 = nullptr;
    mainwindow::list::NoteListBox *ListBox1 = nullptr;
    mainwindow::controls::RectangleControl *sliderectangle = nullptr;
    mainwindow::controls::RectangleControl *Rectangle1 = nullptr;
    QTextEdit *blackfield = nullptr;
    QLineEdit *eFindField = nullptr;
    mainwindow::controls::PopupArrow *searchpopup = nullptr;
    platform::Timer *mUndoBackupTimer = nullptr;
    platform::Timer *lengthtimer = nullptr;
    mainwindow::window::DocToolbar *DocToolbar1 = nullptr;
    QComboBox *cSizeBox = nullptr;
    QComboBox *cFontBox = nullptr;
    mainwindow::controls::BevelButton *cItalicBox = nullptr;
    mainwindow::controls::BevelButton *cUnderlineBox = nullptr;
    mainwindow::controls::BevelButton *cBoldBox = nullptr;
    mainwindow::controls::RectangleControl *cColorBox = nullptr;
    QTextEdit *FontChecker = nullptr;
    platform::Timer *tStyleCheckTimer = nullptr;
};

namespace mainwindowui_detail {

// The one object of `name` under `root`; a test without it cannot go on.
template <typename T>
T *one(const QObject &root, const char *name)
{
    const QList<T *> found = root.findChildren<T *>(QLatin1String(name));
    if (found.size() != 1)
        qFatal("the main window has %d controls named %s", int(found.size()), name);
    return found.first();
}

inline MainWindowUi find(const doc &w)
{
    using namespace mainwindow::window;
    using namespace mainwindow::controls;
    // What is placed in the content area is looked for there, so that a sheet
    // or window of the main window's with controls of the same names does
    // not stand in for them.
    const QWidget &c = *w.centralWidget();
    MainWindowUi u;
    u.versionsocket = one<MacPADVersionCheckSocket>(w, "versionsocket");
    u.Field1 = one<QTextEdit>(c, "Field1");
    u.ListBox1 = one<mainwindow::list::NoteListBox>(c, "ListBox1");
    u.sliderectangle = one<RectangleControl>(c, "sliderectangle");
    u.Rectangle1 = one<RectangleControl>(c, "Rectangle1");
    u.blackfield = one<QTextEdit>(c, "blackfield");
    u.eFindField = one<QLineEdit>(c, "eFindField");
    u.searchpopup = one<PopupArrow>(c, "searchpopup");
    u.mUndoBackupTimer = one<platform::Timer>(c, "mUndoBackupTimer");
    u.lengthtimer = one<platform::Timer>(w, "lengthtimer");
    u.DocToolbar1 = one<DocToolbar>(w, "DocToolbar1");
    u.cSizeBox = one<QComboBox>(c, "cSizeBox");
    u.cFontBox = one<QComboBox>(c, "cFontBox");
    u.cItalicBox = one<BevelButton>(c, "cItalicBox");
    u.cUnderlineBox = one<BevelButton>(c, "cUnderlineBox");
    u.cBoldBox = one<BevelButton>(c, "cBoldBox");
    u.cColorBox = one<RectangleControl>(c, "cColorBox");
    u.FontChecker = one<QTextEdit>(c, "FontChecker");
    u.tStyleCheckTimer = one<platform::Timer>(w, "tStyleCheckTimer");
    return u;
}

} // namespace mainwindowui_detail

// The controls of `w`, looked up at its first use and kept until it goes.
inline MainWindowUi ui(const doc &w)
{
    // Kept for the whole run: a window may outlive the test's statics.
    static auto *known = new QHash<const doc *, MainWindowUi>;
    auto it = known->find(&w);
    if (it == known->end()) {
        it = known->insert(&w, mainwindowui_detail::find(w));
        const doc *key = &w;
        QObject::connect(&w, &QObject::destroyed, [key] { known->remove(key); });
    }
    return *it;
}
inline MainWindowUi ui(const doc *w) { return ui(*w); }
inline MainWindowUi ui(const std::unique_ptr<doc> &w) { return ui(*w); }
