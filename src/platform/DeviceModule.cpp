// The module with the services that need Qt Multimedia and Qt Print Support;
// loaded by the system services on first use (see DeviceServices.h).
#include "platform/DeviceServices.h"

#include <QAbstractTextDocumentLayout>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

class QtDeviceServices final : public platform::DeviceServices
{
public:
    void playSound(const QString &path) override
    {
        if (!m_player) {
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setAudioOutput(m_output.get());
        }
        m_player->stop();
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

    bool pageSetup(QWidget *parent, const std::optional<QPageLayout> &page, QPageLayout &chosen) override
    {
        const std::unique_ptr<QPrinter> printer = printerFor(page);
        if (m_dialogForTesting ? !m_dialogForTesting(*printer)
                               : QPageSetupDialog(printer.get(), parent).exec() != QDialog::Accepted)
            return false;
        chosen = printer->pageLayout();
        return true;
    }

    bool print(QWidget *parent, QTextDocument *document, const std::optional<QPageLayout> &page) override
    {
        const std::unique_ptr<QPrinter> printer = printerFor(page);
        if (m_dialogForTesting ? !m_dialogForTesting(*printer)
                               : QPrintDialog(printer.get(), parent).exec() != QDialog::Accepted)
            return false;
        return printPages(*printer, *document);
    }

    void setDialogForTesting(DialogForTesting dialog) override { m_dialogForTesting = std::move(dialog); }

private:
    // A printer of its own for each dialog, so each starts from the stored
    // page setup (or the default one) rather than from the last choices.
    static std::unique_ptr<QPrinter> printerFor(const std::optional<QPageLayout> &page)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (page)
            printer->setPageLayout(*page);
        return printer;
    }

    // The text alone, page by page: laid out at the printable width less the
    // inset, each page's part drawn 5 points in from the printable area's
    // top left. A line never straddles two pages.
    static bool printPages(QPrinter &printer, const QTextDocument &document)
    {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        const qreal inset = 5.0 * printer.resolution() / 72.0;
        const QSizeF printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        const QSizeF block(qMax<qreal>(printable.width() - inset, 1), qMax<qreal>(printable.height() - inset, 1));

        // A copy measured in the printer's own resolution; the editor's
        // document and its on-screen layout stay as they are.
        const std::unique_ptr<QTextDocument> pages(document.clone());
        pages->documentLayout()->setPaintDevice(&printer);
        pages->setDocumentMargin(0);
        pages->setPageSize(block);
        const int count = pages->pageCount();
        for (int page = 0; page < count; ++page) {
            if (page > 0 && !printer.newPage())
                return false;
            const QRectF part(QPointF(0, page * block.height()), block);
            painter.save();
            painter.translate(inset, inset - part.top());
            painter.setClipRect(part);
            // The line that starts the next page begins exactly where this
            // part ends, and the layout draws every line touching the clip:
            // one device pixel less at each end keeps it off this page (else
            // it is only clipped, and its text is in the file twice).
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = part.adjusted(0, 1, 0, -1);
            context.palette.setColor(QPalette::Text, Qt::black);
            pages->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        return painter.end();
    }

    DialogForTesting m_dialogForTesting;
    // Made by the first sound and owned here alone: the player goes first
    // (members go in reverse order), then the output it plays to.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

// The module's root object.
class DeviceModule final : public QObject, public platform::DeviceServicesFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TESSALINE_DEVICES_IID)
    Q_INTERFACES(platform::DeviceServicesFactory)

public:
    std::unique_ptr<platform::DeviceServices> create() override { return std::make_unique<QtDeviceServices>(); }
};

} // namespace

} // namespace platform

#include "DeviceModule.moc"
