// The main window's controls as the window shows them: created with their
// fonts, bounds, edge locks and tab order. The parts that work on them wire
// them to their own handlers (the undo snapshot's timer is the undo's own).
#pragma once

class QRect;
class QWidget;
class doc;

namespace mainwindow::window {

class DocControls
{
public:
    // Creates the controls in the window's content area, in creation order.
    static void create(doc &w);

private:
    static void createEditor(doc &w);
    static void createNoteList(doc &w);
    static void createGripAndSwatch(doc &w);
    static void createSearch(doc &w);
    static void createTimers(doc &w);
    static void createToolbar(doc &w);
    static void createStyleBar(doc &w);
    static void createFontChecker(doc &w);
    static void setTabOrder(doc &w);
    // Gives a control its bounds at the designed content size and records
    // the content edges it keeps its distance to.
    static void place(doc &w, QWidget *control, const QRect &bounds, unsigned locks);
};

} // namespace mainwindow::window
