// The Update Available sheet: says that a newer version exists and offers
// its product page. Shown on the main window when an update check finds a
// newer version; closing it discards it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace update {

class versionwindow : public QDialog
{
    Q_OBJECT
public:
    explicit versionwindow(QWidget *parent = nullptr);

    // The page Download opens (without spaces or line ends around it); given
    // with the call that shows the sheet.
    QString productURL;

    QLabel *StaticText1 = nullptr;
    QPushButton *PushButton2 = nullptr; // Download
    QPushButton *PushButton3 = nullptr; // Cancel
    QLabel *c1 = nullptr;

    void PushButton2_Action();
    void PushButton3_Action();

    // Escape and the window's close both mean Cancel.
    void reject() override;

private:
    void Layout();
    void CreateControls();
};

} // namespace update
