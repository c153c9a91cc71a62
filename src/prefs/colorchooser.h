// The colour chooser sheet: three sliders for red, green and blue, a swatch
// and the value as "r,g,b" text. Its target names the colour it edits, where
// the start colour comes from and where Okay writes: the editor's selection
// colour on the main window, or one of the preferences window's colours.
#pragma once

#include "mainwindow/window/WindowViews.h"
#include "store/Rgb.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;


namespace mainwindow::controls {
class RectangleControl;
}
namespace prefs {

class colorchooser : public QDialog
{
    Q_OBJECT
public:
    // The targets, compared without case.
    static const QString kMainTextColor;  // "thelasttextcolor-main"
    static const QString kTextFieldColor; // "thelasttextfieldcolor"
    static const QString kDefaultColor;   // "defaultcolor"
    // "favoritecolor1" to "favoritecolor6" for slots 0 to 5.
    static QString favoriteColorTarget(int slot);

    explicit colorchooser(QWidget *parent = nullptr);

    QString whatcolorcalledthewindow;
    // The main window whose properties the targets read and write; with
    // none they start from black and set nothing on it.
    void setMainWindow(mainwindow::window::ColorChooserView *main) { m_main = main; }

    mainwindow::controls::RectangleControl *Rectangle1 = nullptr;
    mainwindow::controls::RectangleControl *cv1 = nullptr;
    QSlider *redslider = nullptr;
    QSlider *greenslider = nullptr;
    QSlider *blueslider = nullptr;
    QPushButton *PushButton1 = nullptr; // Okay
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QFrame *Separator1 = nullptr;
    QFrame *Separator2 = nullptr;
    QPushButton *PushButton2 = nullptr; // Cancel
    QFrame *Separator3 = nullptr;
    QLabel *colortext = nullptr;
    QLabel *StaticText4 = nullptr;

    void loadthecolor();
    void updatethecolor();
    void PushButton1_Action(); // Okay
    void PushButton2_Action(); // Cancel

    // The sliders' colour.
    store::Rgb color() const;

    // The calling sequence every caller uses: the shared chooser shown as a
    // sheet within `parent`, its target set and its start colour loaded.
    static colorchooser *openFor(QWidget *parent, const QString &target, mainwindow::window::ColorChooserView *main);

private:
    void Layout();
    void CreateControls();
    mainwindow::window::ViewPointer<mainwindow::window::ColorChooserView> m_main;
};

} // namespace prefs
