// The sheet that asks before a note file is deleted from the iPod; its
// Delete button deletes the file selected in the iPod window at that moment.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ipod {

class clearipodconfirm : public QDialog
{
    Q_OBJECT
public:
    explicit clearipodconfirm(QWidget *parent = nullptr);

    QLabel *c = nullptr;
    QLabel *StaticText2 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();
};

} // namespace ipod
