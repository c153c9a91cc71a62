#include "platform/QtServices.h"

#include "platform/FileTypes.h"
#include "platform/Modules.h"
#include "platform/PageSetupText.h"

#include <QApplication>
#include <QEventLoop>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::unique_ptr<SystemServices> &current()
{
    static std::unique_ptr<SystemServices> impl;
    return impl;
}

// The work with a progress under way, innermost last (the window's thread
// only).
std::vector<Progress *> &underWayWork()
{
    static std::vector<Progress *> work;
    return work;
}
} // namespace

Progress::Progress()
{
    underWayWork().push_back(this);
}

Progress::~Progress()
{
    std::erase(underWayWork(), this);
}

bool Progress::underWay()
{
    return !underWayWork().empty();
}

void Progress::cancelAll()
{
    // A copy: cancelling may end work, and with it its entry.
    const std::vector<Progress *> work = underWayWork();
    for (Progress *p : work)
        if (std::find(underWayWork().begin(), underWayWork().end(), p) != underWayWork().end())
            p->cancel();
}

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

std::unique_ptr<DeviceServices> loadDeviceServices(const QString &modulePath)
{
    QString error;
    DeviceServicesFactory *module = moduleInstance<DeviceServicesFactory>(modulePath, error);
    if (!module) {
        qWarning("Sound and printing are not available: %s", qPrintable(error));
        return nullptr;
    }
    return module->create();
}

std::unique_ptr<DeviceServices> loadDeviceServices()
{
    return loadDeviceServices(modulePath(QStringLiteral(TESSALINE_DEVICES_FILE_NAME),
                                         QStringLiteral(TESSALINE_DEVICES_MODULE)));
}

QtServices::QtServices() = default;
QtServices::~QtServices() = default;

DeviceServices *QtServices::devices()
{
    if (!m_devicesTried) {
        m_devicesTried = true;
        m_devices = loadDeviceServices();
    }
    return m_devices.get();
}

namespace {

// Qt sizes a message box to its text, allowing for the title only as wide
// as it would be drawn in a window of its own: the window manager's title
// bar, with its icon and buttons beside the title, then cuts a short
// message's title down to "T... e". The box is made at least as wide as
// the title in a bold face plus room for those buttons.
int titleBarWidth(const QString &title)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    return fm.horizontalAdvance(title) + 8 * fm.height();
}

} // namespace

void QtServices::msgBox(const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    // A strut along the bottom of the box's grid sets its narrowest width;
    // the text still wraps at Qt's own limits.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

namespace {

// A window-modal QProgressDialog: the window below takes no input while it
// shows, and each step lets the event loop run (never a loop of its own).
class DialogProgress final : public Progress
{
public:
    DialogProgress(QWidget *parent, const QString &text, qint64 total)
        : m_dialog(text, QStringLiteral("Cancel"), 0, int(std::clamp<qint64>(total, 1, INT_MAX)), parent)
    {
        m_dialog.setObjectName(QStringLiteral("progressPanel"));
        m_dialog.setWindowTitle(QApplication::applicationDisplayName());
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(QtServices::kProgressShowsAfterMs);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    bool step(qint64 done) override
    {
        m_dialog.setValue(int(std::clamp<qint64>(done, 0, m_dialog.maximum())));
        // Before the panel shows, the window below still takes input: it
        // gets a turn without it.
        if (!m_dialog.isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !m_dialog.wasCanceled();
    }

    void cancel() override { m_dialog.cancel(); }

private:
    QProgressDialog m_dialog;
};

} // namespace

std::unique_ptr<Progress> QtServices::progress(QWidget *parent, const QString &text, qint64 total)
{
    return std::make_unique<DialogProgress>(parent, text, total);
}

void QtServices::beep()
{
    QApplication::beep();
}

namespace {

// A web address of printable ASCII only, nothing a program could take for
// an option or a file.
bool isPlainWebAddress(const QString &url)
{
    bool web = false;
    for (const char *scheme : {"http://", "https://", "ftp://", "feed://"})
        web = web || url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
    return web && std::all_of(url.cbegin(), url.cend(), [](QChar c) { return c > u' ' && c < u'\x7F'; });
}

// The program Qt's own hand-off gives a web address to: the desktop's
// xdg-open, else the browser the environment names.
QString webAddressHandler()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        QString browser = qEnvironmentVariable("DEFAULT_BROWSER");
        if (browser.isEmpty())
            browser = qEnvironmentVariable("BROWSER");
        if (!browser.isEmpty())
            program = QStandardPaths::findExecutable(browser);
    }
    return program;
}

} // namespace

bool QtServices::showUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (parsed.isValid())
        return QDesktopServices::openUrl(parsed);
    // Qt refuses an address whose host no name server could know, such as
    // an opened selection "http://delta%20text%20apple"; the browser takes
    // it (and may search for it), so it goes there whole, by the same way.
    if (!isPlainWebAddress(url))
        return false;
    const QString handler = webAddressHandler();
    return !handler.isEmpty() && QProcess::startDetached(handler, {url});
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
    if (DeviceServices *d = devices())
        d->playSound(path);
}

bool QtServices::pageSetup(QWidget *parent, QString &setupText)
{
    DeviceServices *d = devices();
    QPageLayout chosen;
    if (!d || !d->pageSetup(parent, pageLayoutFromText(setupText), chosen))
        return false;
    setupText = pageSetupText(chosen);
    return true;
}

bool QtServices::print(QWidget *parent, QTextDocument *document, const QString &setupText)
{
    DeviceServices *d = devices();
    return d && d->print(parent, document, pageLayoutFromText(setupText));
}

} // namespace platform
