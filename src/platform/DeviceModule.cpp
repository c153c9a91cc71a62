// The module with the services that need Qt Multimedia and Qt Print Support;
// loaded by the system services on first use (see DeviceServices.h).
#include "platform/DeviceServices.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

namespace {

class QtDeviceServices final : public platform::DeviceServices
{
public:
    ~QtDeviceServices() override
    {
        delete m_player;
        delete m_output;
    }

    void playSound(const QString &path) override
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

    bool pageSetup(QWidget *parent, const std::optional<QPageLayout> &page, QPageLayout &chosen) override
    {
        setUpPage(page);
        QPageSetupDialog dialog(&printer(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = printer().pageLayout();
        return true;
    }

    bool print(QWidget *parent, QTextDocument *document, const std::optional<QPageLayout> &page) override
    {
        setUpPage(page);
        QPrintDialog dialog(&printer(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        document->print(&printer());
        return true;
    }

private:
    // One printer for the run, so the page chosen last stays chosen.
    QPrinter &printer()
    {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }

    void setUpPage(const std::optional<QPageLayout> &page)
    {
        if (page)
            printer().setPageLayout(*page);
    }

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_output;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::DeviceServices *tessalineCreateDeviceServices()
{
    return new QtDeviceServices;
}
