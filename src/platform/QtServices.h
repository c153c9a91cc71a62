// The real services: Qt message boxes, the system beep, QDesktopServices,
// file dialogs, Qt Multimedia and QPrinter.
#pragma once

#include "platform/Services.h"

#include <QPointer>
#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QPrinter;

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

private:
    QPrinter &printer();
    // Gives the printer the page of a setup text, when the text is readable.
    void setUpPage(const QString &setupText);

    std::unique_ptr<QPrinter> m_printer;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_output;
};

} // namespace platform
