#include "platform/QtServices.h"

#include "platform/FileTypes.h"
#include "platform/PageSetupText.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

namespace platform {

namespace {
std::unique_ptr<SystemServices> &current()
{
    static std::unique_ptr<SystemServices> impl;
    return impl;
}
} // namespace

SystemServices &services()
{
    auto &impl = current();
    if (!impl)
        impl = std::make_unique<QtServices>();
    return *impl;
}

void installServices(std::unique_ptr<SystemServices> impl)
{
    current() = std::move(impl);
}

QtServices::QtServices() = default;
QtServices::~QtServices()
{
    delete m_player;
    delete m_output;
}

void QtServices::msgBox(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.exec();
}

void QtServices::beep()
{
    QApplication::beep();
}

bool QtServices::showUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

QString QtServices::openPanel(const QStringList &fileTypeNames)
{
    QStringList filters;
    for (const QString &name : fileTypeNames)
        filters << FileTypes::panelFilter(name);
    filters.removeDuplicates();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QDir::homePath(),
                                        filters.join(QStringLiteral(";;")));
}

QString QtServices::savePanel(const QString &defaultName, const QString &fileTypeName)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                        QDir::home().filePath(defaultName), FileTypes::panelFilter(fileTypeName));
}

void QtServices::playSound(const QString &path)
{
    if (!m_player) {
        m_player = new QMediaPlayer;
        m_output = new QAudioOutput;
        m_player->setAudioOutput(m_output);
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

QPrinter &QtServices::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QtServices::setUpPage(const QString &setupText)
{
    if (const std::optional<QPageLayout> layout = pageLayoutFromText(setupText))
        printer().setPageLayout(*layout);
}

bool QtServices::pageSetup(QWidget *parent, QString &setupText)
{
    setUpPage(setupText);
    QPageSetupDialog dialog(&printer(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setupText = pageSetupText(printer().pageLayout());
    return true;
}

bool QtServices::print(QWidget *parent, QTextDocument *document, const QString &setupText)
{
    setUpPage(setupText);
    QPrintDialog dialog(&printer(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    document->print(&printer());
    return true;
}

} // namespace platform
