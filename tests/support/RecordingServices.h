// A recording stand-in for the system services: it never shows anything,
// records what the program asked for and answers panels from queues.
#pragma once

#include "platform/Services.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class RecordingServices : public platform::SystemServices
{
public:
    // Installs a fresh instance as the program's services and returns it.
    static RecordingServices &install();
    // The installed instance.
    static RecordingServices &get();

    void msgBox(const QString &text) override
    {
        messages << text;
        if (whileMessageShows)
            whileMessageShows(text);
    }
    void beep() override { ++beeps; }
    bool showUrl(const QString &url) override
    {
        urls << url;
        return true;
    }
    QString openPanel(const QStringList &fileTypeNames) override;
    QString savePanel(const QString &defaultName, const QString &fileTypeName) override;
    void playSound(const QString &path) override { sounds << path; }
    bool pageSetup(QWidget *, QString &setupText) override;
    bool print(QWidget *, QTextDocument *document, const QString &setupText) override;
    std::unique_ptr<platform::Progress> progress(QWidget *, const QString &text, qint64 total) override;

    QStringList messages;
    // Runs while a message "shows", as a modal message box's own event loop
    // runs timers and queued work (set it to process events to have that).
    std::function<void(const QString &)> whileMessageShows;
    int beeps = 0;
    QStringList urls;
    QStringList sounds;
    // What the panels were asked for.
    QList<QStringList> openPanelRequests;
    QStringList savePanelDefaults;
    QStringList savePanelTypes;
    // Answers, taken in order; an empty queue answers "cancelled".
    std::deque<QString> openPanelAnswers;
    std::deque<QString> savePanelAnswers;
    bool pageSetupAnswer = true;
    // The setup texts the page setup dialog started from and gave back when
    // confirmed, and those printing started from.
    QStringList pageSetupRequests;
    QString pageSetupResult = QStringLiteral("page-setup confirmed");
    QStringList printSetups;
    bool printAnswer = true;
    QStringList printedTexts;
    // The progress panels asked for ("text / total"), the steps reported to
    // them, and the step at which the user cancels (none when negative).
    QStringList progressPanels;
    QList<qint64> progressSteps;
    qint64 cancelProgressAtStep = -1;
    // Runs at each step, as a progress panel's turns of the event loop do
    // (set it to process events to have that).
    std::function<void(qint64)> whileProgressSteps;
};
