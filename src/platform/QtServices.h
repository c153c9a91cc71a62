// The real services: Qt message boxes, the system beep, QDesktopServices,
// file dialogs, and sound and printing from the module loaded on first use.
#pragma once

#include "platform/DeviceServices.h"
#include "platform/Services.h"

#include <memory>

namespace platform {

class QtServices : public SystemServices
{
public:
    QtServices();
    ~QtServices() override;

    void msgBox(const QString &text) override;
    void beep() override;
    bool showUrl(const QString &url) override;
    QString openPanel(const QStringList &fileTypeNames) override;
    QString savePanel(const QString &defaultName, const QString &fileTypeName) override;
    void playSound(const QString &path) override;
    bool pageSetup(QWidget *parent, QString &setupText) override;
    bool print(QWidget *parent, QTextDocument *document, const QString &setupText) override;
    std::unique_ptr<Progress> progress(QWidget *parent, const QString &text, qint64 total) override;

    // How long work runs before its progress panel shows.
    static constexpr int kProgressShowsAfterMs = 400;

private:
    // The sound and printing module's services, loaded on first use; nullptr
    // when it cannot be loaded (tried once).
    DeviceServices *devices();

    std::unique_ptr<DeviceServices> m_devices;
    bool m_devicesTried = false;
};

} // namespace platform
