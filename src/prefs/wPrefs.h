// The preferences window: five panes (General, Categories, Default Style,
// Colors, About) under a pane toolbar, editing a working copy of the main
// window's settings. Opening it copies the main window's values in; Okay
// copies them back in one fixed order; Cancel only closes it. It writes no
// file: the settings reach the settings file when the main window closes.
#pragma once

#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/WindowViews.h"
#include "platform/Menus.h"
#include "store/Rgb.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace mainwindow::controls {
class RectangleControl;
}

namespace prefs {

// The pane toolbar: two flexible spaces around the five pane toggle buttons
// and a separator before the About button. A clicked toggle button stays
// pushed and releases the one pushed before (the toolbar's own behaviour).
class TopToolBar : public QToolBar
{
    Q_OBJECT
public:
    enum Style { Separator = 1, ToggleButton = 2, FlexibleSpace = 6 };

    explicit TopToolBar(QWidget *parent = nullptr);

    mainwindow::window::ToolButton *ToolItem1 = nullptr;
    mainwindow::window::ToolButton *General = nullptr;
    mainwindow::window::ToolButton *Categories = nullptr;
    mainwindow::window::ToolButton *DefaultStyle = nullptr;
    mainwindow::window::ToolButton *Colors = nullptr;
    mainwindow::window::ToolButton *ToolItem3 = nullptr;
    mainwindow::window::ToolButton *About = nullptr;
    mainwindow::window::ToolButton *ToolItem2 = nullptr;

    QList<mainwindow::window::ToolButton *> items() const;

Q_SIGNALS:
    void itemAction(mainwindow::window::ToolButton *item);

private:
    void Constructor();
};

class wPrefs : public QDialog
{
    Q_OBJECT
public:
    // The panes, in the order every pane switch visits them.
    enum Pane { AboutPane, GeneralPane, CategoriesPane, DefaultStylePane, ColorsPane };
    static constexpr int kHiddenTop = 1000;

    // Builds the window on the values of `main`, the main window whose
    // settings it edits, and shows it.
    explicit wPrefs(mainwindow::window::PreferencesView &main);

    // ---- properties ----
    QString printcolors;
    store::Rgb defaultcolor = store::rgb(0, 0, 0);

    // ---- controls (each also reachable by its name) ----
    TopToolBar *TopToolBar1 = nullptr;
    QPushButton *but1 = nullptr;        // Okay
    QPushButton *PushButton1 = nullptr; // Cancel
    // panes
    mainwindow::controls::RectangleControl *rGeneralRectangle = nullptr;
    mainwindow::controls::RectangleControl *rCategoriesRectangle = nullptr;
    mainwindow::controls::RectangleControl *rDefaultStyleRectangle = nullptr;
    mainwindow::controls::RectangleControl *rColoursRectangle = nullptr;
    mainwindow::controls::RectangleControl *rAboutRectangle = nullptr;
    // General
    QLabel *t3 = nullptr;
    QPushButton *PushButton4 = nullptr; // Choose Color...
    mainwindow::controls::RectangleControl *cv2 = nullptr;
    QLabel *StaticText8 = nullptr;
    QComboBox *notetitlesizemenu = nullptr;
    QCheckBox *showconfirmceckbox = nullptr;
    QCheckBox *cPlayAlarmSound = nullptr;
    QCheckBox *cUseAbbreviatedNoteTextForTitle = nullptr;
    QCheckBox *versioncheckcheckbox = nullptr;
    QPushButton *PushButton5 = nullptr; // Check Now
    // Categories: Rectangle1..10 and edit1..10 at indexes 0..9
    QLabel *StaticText7 = nullptr;
    std::array<mainwindow::controls::RectangleControl *, 10> Rectangle{};
    std::array<QLineEdit *, 10> edit{};
    // Default Style
    QLabel *StaticText17 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLineEdit *defaultsize = nullptr;
    QLabel *StaticText6 = nullptr;
    mainwindow::controls::RectangleControl *rDefaultColor = nullptr;
    QPushButton *PushButton3 = nullptr; // Choose
    QLabel *StaticText11 = nullptr;
    QComboBox *fontmenu = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QCheckBox *boldbox = nullptr;
    QCheckBox *underlinebox = nullptr;
    QCheckBox *italicbox = nullptr;
    // Colors: the favourite slots 0..5; the Edit buttons PushButton6..11
    QLabel *StaticText12 = nullptr;
    std::array<mainwindow::controls::RectangleControl *, 6> customcolorbox{};
    std::array<QLineEdit *, 6> customcolorfield{};
    std::array<QPushButton *, 6> editColorButtons{};
    QFrame *Separator1 = nullptr;
    QLabel *StaticText13 = nullptr;
    QRadioButton *blackcolors = nullptr;
    QRadioButton *textfieldcolors = nullptr;
    // About
    QLabel *Canvas1 = nullptr;
    QLabel *StaticText14 = nullptr;
    QLabel *registrationtext111 = nullptr;
    QLabel *Canvas2 = nullptr;
    QLabel *StaticText15 = nullptr;
    QPushButton *howtobutton11 = nullptr; // Donate...
    QLabel *StaticText16 = nullptr;

    // The pane rectangles in pane order.
    std::array<mainwindow::controls::RectangleControl *, 5> panes() const;
    // The pane in view (at 0, 0), or -1 when none is.
    int shownPane() const;
    // Brings `pane` into view and pushes its toolbar button, as the commands
    // that open the window on a pane do.
    void showPane(Pane pane);

    // ---- handlers ----
    void TopToolBar1_Action(mainwindow::window::ToolButton *item);
    void fontmenu_Open();
    void notetitlesizemenu_Open();
    void StaticText14_Open();
    void Event_Open();
    void but1_Action();        // Okay
    void PushButton1_Action(); // Cancel
    // The colour buttons: PushButton4 (the text area background), PushButton3
    // (the default style's colour) and the favourites' Edit buttons (slot 0..5).
    void PushButton4_Action();
    void PushButton3_Action();
    void editFavoriteColor(int slot);
    void textfieldcolors_Action();
    void blackcolors_Action();
    void PushButton5_Action(); // Check Now
    void howtobutton11_Action(); // Donate...
    bool registrationtext111_MouseDown(int x, int y);
    void registrationtext111_MouseEnter();
    void registrationtext111_MouseExit();

    static const QString kContactText;
    static const QString kDonationText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void openColorChooser(const QString &target);
    // The main window whose settings the window edits; null once it is gone
    // (the run is ending), and then Okay only closes the window.
    mainwindow::window::ViewPointer<mainwindow::window::PreferencesView> m_main;
    QWidget *m_content = nullptr;
};

} // namespace prefs
