// The main window's controls as the window shows them: created with their
// fonts, bounds, edge locks and tab order, each bearing its name as its
// object name. The parts that work on them connect them to their own
// handlers (the undo snapshot's timer is the undo's own).
#pragma once

#include "mainwindow/window/PaneLayout.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QMainWindow;
class QRect;
class QTextEdit;
class QWidget;
namespace mainwindow::controls { class BevelButton; class PopupArrow; class RectangleControl; }
namespace mainwindow::list { class NoteListBox; }
namespace platform { class Timer; }
namespace update { class MacPADVersionCheckSocket; }

namespace mainwindow::window {

class DocToolbar;
class WindowPanes;

// The controls, in creation order; the window owns them (they are its
// children).
struct Controls
{
    update::MacPADVersionCheckSocket *versionsocket = nullptr; // the update check, idle until a check starts
    QTextEdit *Field1 = nullptr;
    mainwindow::list::NoteListBox *ListBox1 = nullptr;
    mainwindow::controls::RectangleControl *sliderectangle = nullptr;
    mainwindow::controls::RectangleControl *Rectangle1 = nullptr;
    QTextEdit *blackfield = nullptr;
    QLineEdit *eFindField = nullptr;
    mainwindow::controls::PopupArrow *searchpopup = nullptr;
    platform::Timer *lengthtimer = nullptr;
    DocToolbar *DocToolbar1 = nullptr;
    QComboBox *cSizeBox = nullptr;
    QComboBox *cFontBox = nullptr;
    mainwindow::controls::BevelButton *cItalicBox = nullptr;
    mainwindow::controls::BevelButton *cUnderlineBox = nullptr;
    mainwindow::controls::BevelButton *cBoldBox = nullptr;
    mainwindow::controls::RectangleControl *cColorBox = nullptr;
    QTextEdit *FontChecker = nullptr;
    platform::Timer *tStyleCheckTimer = nullptr;
};

class DocControls
{
public:
    // Creates the controls of `window`, those of the content area in
    // `content` at its designed size; `edgeLocks` gets the content edges
    // each locked control keeps its distance to.
    static Controls create(QMainWindow &window, QWidget &content, std::vector<LockedControl> &edgeLocks);

private:
    struct Build;
    static void createEditor(Build &w);
    static void createNoteList(Build &w);
    static void createGripAndSwatch(Build &w);
    static void createSearch(Build &w);
    static void createTimers(Build &w);
    static void createToolbar(Build &w);
    static void createStyleBar(Build &w);
    static void createFontChecker(Build &w);
    static void setTabOrder(Build &w);
    // Gives a control its bounds at the designed content size and records
    // the content edges it keeps its distance to.
    static void place(Build &w, QWidget *control, const QRect &bounds, unsigned locks);
};

} // namespace mainwindow::window
