// The main window: the note list, the editor, the search box, the style bar
// and the toolbar. It owns the working state of a run and saves everything
// when it closes.
#pragma once

#include <QMainWindow>

class doc : public QMainWindow
{
    Q_OBJECT
public:
    doc();
    ~doc() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Applies the menu bar and the designer settings.
    void Layout();
    // The rest of start-up, run when the window is created.
    void Event_Open();
    // Saves what must be saved and quits; runs once per run.
    void Event_Close();

    bool m_closed = false;
};

// The shared main window, created on first use.
doc *mainWindow();
