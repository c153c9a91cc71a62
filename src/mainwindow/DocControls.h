// The main window's 19 controls as the window shows them: created with their
// fonts, bounds, edge locks and tab order, and wired to the window's handlers.
#pragma once

class doc;

class DocControls
{
public:
    // Creates the controls in the window's content area, in creation order.
    static void create(doc &w);

private:
    static void createToolbar(doc &w);
};
