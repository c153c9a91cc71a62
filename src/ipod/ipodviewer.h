// The sheet that shows a note of either side of the iPod window, read-only,
// under its listed name.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace ipod {

class ipodviewer : public QDialog
{
    Q_OBJECT
public:
    explicit ipodviewer(QWidget *parent = nullptr);

    QTextEdit *field1 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QLabel *titletext = nullptr;

    void PushButton1_Action();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace ipod
