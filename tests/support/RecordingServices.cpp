/*
 * Records every service request in RecordingServices' public lists and answers panels from its
 * queues. install hands a fresh instance to platform::installServices, which takes ownership, and
 * keeps only a raw pointer here; get installs one on first use. Each progress panel is a
 * RecordedProgress that writes its steps back into the same instance.
 */
#include "support/RecordingServices.h"

#include <QTextDocument>

namespace {
RecordingServices *g_instance = nullptr;
}

RecordingServices &RecordingServices::install()
{
    auto owned = std::make_unique<RecordingServices>();
    g_instance = owned.get();
    platform::installServices(std::move(owned));
    return *g_instance;
}

RecordingServices &RecordingServices::get()
{
    return g_instance ? *g_instance : install();
}

QString RecordingServices::openPanel(const QStringList &fileTypeNames)
{
    openPanelRequests << fileTypeNames;
    // An empty queue answers with an empty string, which stands for a cancelled panel.
    if (openPanelAnswers.empty())
        return {};
    QString answer = openPanelAnswers.front();
    openPanelAnswers.pop_front();
    return answer;
}

QString RecordingServices::savePanel(const QString &defaultName, const QString &fileTypeName)
{
    savePanelDefaults << defaultName;
    savePanelTypes << fileTypeName;
    if (savePanelAnswers.empty())
        return {};
    QString answer = savePanelAnswers.front();
    savePanelAnswers.pop_front();
    return answer;
}

bool RecordingServices::pageSetup(QWidget *, QString &setupText)
{
    pageSetupRequests << setupText;
    // The setup text is replaced only when the dialog is confirmed.
    if (pageSetupAnswer)
        setupText = pageSetupResult;
    return pageSetupAnswer;
}

namespace {

class RecordedProgress final : public platform::Progress
{
public:
    explicit RecordedProgress(RecordingServices &services) : m_services(services) {}
    bool step(qint64 done) override
    {
        m_services.progressSteps << done;
        if (m_services.whileProgressSteps)
            m_services.whileProgressSteps(done);
        // With cancelProgressAtStep 50, step(49) returns true and step(50) returns false; after
        // cancel(), every later step returns false.
        return !m_cancelled && (m_services.cancelProgressAtStep < 0 || done < m_services.cancelProgressAtStep);
    }
    void cancel() override { m_cancelled = true; }

private:
    RecordingServices &m_services;
    bool m_cancelled = false;
};

} // namespace

std::unique_ptr<platform::Progress> RecordingServices::progress(QWidget *, const QString &text, qint64 total)
{
    progressPanels << text + QStringLiteral(" / ") + QString::number(total);
    return std::make_unique<RecordedProgress>(*this);
}

bool RecordingServices::print(QWidget *, QTextDocument *document, const QString &setupText)
{
    printSetups << setupText;
    // A text is recorded only when printing is confirmed and there is a document.
    if (printAnswer && document)
        printedTexts << document->toPlainText();
    return printAnswer;
}
