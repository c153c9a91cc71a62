#include "platform/Windows.h"

#include <QDialog>
#include <QWidget>

namespace platform {

namespace {
void adopt(QWidget *window, QWidget *owner, Qt::WindowType type)
{
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, type);
    else
        window->setWindowFlag(type, true);
}
} // namespace

void showSheet(QWidget *sheet, QWidget *parent)
{
    adopt(sheet, parent, Qt::Sheet);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (auto *dialog = qobject_cast<QDialog *>(sheet))
        dialog->open();
    else
        sheet->show();
}

void showFloating(QWidget *window, QWidget *owner)
{
    adopt(window, owner, Qt::Tool);
    window->setWindowModality(Qt::NonModal);
    window->show();
}

void showMovableModal(QWidget *window, QWidget *owner)
{
    adopt(window, owner, Qt::Dialog);
    // QDialog::open() would make it modal to its parent only.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

} // namespace platform
