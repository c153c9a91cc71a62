// The update check end to end against a server on 127.0.0.1: each canned
// reply gives one result code, the main window's message for a check the
// user started, and the Update Available sheet with the page Download opens.
#include "mainwindow/window/WindowLinks.h"
#include "support/MainWindowFixture.h"
#include "platform/MakerLinks.h"
#include "platform/Network.h"
#include "platform/SharedWindow.h"
#include "shell/App.h"
#include "store/SettingsFile.h"
#include "update/FeedServer.h"
#include "update/MacPADVersionCheckSocket.h"
#include "update/startwin.h"
#include "update/versionwindow.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

using mainwindow::window::doc;
using shell::Menu;
using update::MacPADVersionCheckSocket;
using update::startwin;
using update::versionwindow;

namespace {

const QString kError = QStringLiteral("An error occurred, version checking was not possible.");
// Names v4.9.4, the same version SetUp gives the socket as the running one.
const QString kUpToDate =
    QStringLiteral("The current version of Tessaline is v4.9.4\nNo updates are available at present.");

// Passing a null page, as in feed("5.0", QByteArray()), leaves the productPageURL key out. An
// empty but non-null page would still write the key with an empty string.
QByteArray feed(const QByteArray &version, const QByteArray &page = "https://www.varnholt.com/tessaline/")
{
    QByteArray f = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>productName</key>\n\t<string>Tessaline</string>\n"
                   "\t<key>productVersion</key>\n\t<string>" + version + "</string>\n";
    if (!page.isNull())
        f += "\t<key>productPageURL</key>\n\t<string>" + page + "</string>\n";
    return f + "</dict>\n</plist>\n";
}

void dropClosedWindows()
{
    // Windows whose close scheduled a deferred deletion are deleted here, so sheet() returns null
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Filled by recordWarning, which is installed only around a single call. Only QtWarningMsg
// messages are kept.
QStringList warnings;
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

class UpdateCheck : public MainWindowTest
{
protected:
    explicit UpdateCheck(Window window = Window::Own)
        : MainWindowTest(Start::Shown, window)
    {
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Straight to 127.0.0.1, whatever proxy the machine names.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ui(w).versionsocket->setRunningVersion(QStringLiteral("4.9.4"));
        // A one-second limit ends the "never answers" cases as code 2, well inside the 5000 ms
        // that the tests wait for Finished.
        ui(w).versionsocket->setTimeLimit(1000);
        // Some cases replace the feed address. TearDown puts this one back and also clears any
        // network module override.
        m_feedAddress = platform::updateFeedAddress();
    }
    void TearDown() override
    {
        platform::setUpdateFeedAddressForTesting(m_feedAddress);
        platform::setNetworkModuleForTesting(QString());
        MainWindowTest::TearDown();
        dropClosedWindows();
    }
    static versionwindow *sheet() { return platform::SharedWindow<versionwindow>::existing(); }

    QString m_feedAddress;
};

// The same on the program's one main window, with the application object and
// its menu commands as start-up makes them.
class UpdateCommand : public UpdateCheck
{
protected:
    UpdateCommand()
        : UpdateCheck(Window::Shared)
    {
    }
    void SetUp() override
    {
        UpdateCheck::SetUp();
        // The application object and its menu handlers are made after the base SetUp and released
        // after the base TearDown, so menu commands run while the shared main window exists.
        shell::_NewAppInstance();
        shell::_ApplicationAddMenuHandlers();
    }
    void TearDown() override
    {
        UpdateCheck::TearDown();
        shell::releaseRunObjects();
    }
};

} // namespace

TEST_F(UpdateCheck, CannedRepliesGiveOneCodeItsMessageAndTheSheet)
{
    enum How { Answer, HangUpEarly, Silent, Refused };
    const QString home = platform::kMakerHomePage;
    const QString none; // no sheet
    const QByteArray newer = feed("4.9.5", "https://www.varnholt.com/tessaline/");
    // The codes these cases expect: 0 for up to date, 5 for newer, 2 when no whole reply arrives,
    // 3 for a reply that is not a feed, and 4 for a feed without the version string. Start-up
    // cases expect no message, but a newer version still brings the sheet. A missing page key, or
    // a script or file address, falls back to the home page. A 500 status carrying a feed is still
    // read.
    const struct
    {
        const char *name;
        QByteArray reply;
        How how;
        bool startup;
        int code;
        QStringList messages;
        QString page;
    } cases[] = {
        {"404 carrying a feed", FeedServer::http(404, newer), Answer, false, 3, {kError}, none},
        {"HTML page with status 200", FeedServer::http(200, "<html><body>Moved</body></html>"), Answer, false, 3,
         {kError}, none},
        {"500 carrying a feed is read", FeedServer::http(500, newer), Answer, false, 5, {},
         "https://www.varnholt.com/tessaline/"},
        {"feed without the keys", FeedServer::http(200, "<?xml version=\"1.0\"?><plist><dict/></plist>"), Answer,
         false, 4, {kError}, none},
        {"version key without a string",
         FeedServer::http(200, "<?xml version=\"1.0\"?><key>productVersion</key><integer>5</integer>"), Answer,
         false, 4, {kError}, none},
        {"equal version", FeedServer::http(200, feed("4.9.4")), Answer, false, 0, {kUpToDate}, none},
        {"older version", FeedServer::http(200, feed("4.9.3")), Answer, false, 0, {kUpToDate}, none},
        {"newer version", FeedServer::http(200, newer), Answer, false, 5, {}, "https://www.varnholt.com/tessaline/"},
        {"a part reaching 10 is newer", FeedServer::http(200, feed("4.10", "http://example.org/p")), Answer, false, 5,
         {}, "http://example.org/p"},
        {"a newer version on lines of its own", FeedServer::http(200, feed("\n\t\t4.10\r\n\t", "http://example.org/p")),
         Answer, false, 5, {}, "http://example.org/p"},
        {"the running version between spaces", FeedServer::http(200, feed(" 4.9.4\n")), Answer, false, 0,
         {kUpToDate}, none},
        {"a longer version is newer", FeedServer::http(200, feed("4.9.4.1", "http://example.org/p")), Answer, false,
         5, {}, "http://example.org/p"},
        {"newer, no product page key", FeedServer::http(200, feed("5.0", QByteArray())), Answer, false, 5, {}, home},
        {"newer, a script address as page", FeedServer::http(200, feed("5.0", "javascript:alert(1)")), Answer,
         false, 5, {}, home},
        {"newer, a file address as page", FeedServer::http(200, feed("5.0", "file:///etc/passwd")), Answer, false, 5,
         {}, home},
        {"newer, page between spaces: Download opens it trimmed",
         FeedServer::http(200, feed("5.0", " https://example.org/p\n")), Answer, false, 5, {},
         " https://example.org/p\n"},
        {"newer, page on a line of its own", FeedServer::http(200, feed("5.0", "\r\n\t\thttps://example.org/p?a=1\r\n\t")),
         Answer, true, 5, {}, "\r\n\t\thttps://example.org/p?a=1\r\n\t"},
        {"text before <?xml is skipped",
         FeedServer::http(200, "<key>productVersion</key><string>9.0</string>\n" + feed("4.9.4")), Answer, false, 0,
         {kUpToDate}, none},
        {"reply cut off mid-body", FeedServer::http(200, newer.left(60), newer.size()), HangUpEarly, false, 2,
         {kError}, none},
        {"server never answers", QByteArray(), Silent, false, 2, {kError}, none},
        {"connection refused", QByteArray(), Refused, false, 2, {kError}, none},
        {"start-up check, 404", FeedServer::http(404, newer), Answer, true, 3, {}, none},
        {"start-up check, up to date", FeedServer::http(200, feed("4.9.4")), Answer, true, 0, {}, none},
        {"start-up check, never answers", QByteArray(), Silent, true, 2, {}, none},
        {"start-up check, newer version", FeedServer::http(200, newer), Answer, true, 5, {},
         "https://www.varnholt.com/tessaline/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer server;
        ASSERT_TRUE(server.listening());
        server.reply = c.reply;
        // Refused keeps the Answer behaviour, because its request never reaches this server.
        server.behaviour = c.how == HangUpEarly ? FeedServer::AnswerAndHangUp
                           : c.how == Silent    ? FeedServer::NeverAnswer
                                                : FeedServer::Answer;
        QString url = server.url();
        if (c.how == Refused) {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/updates/tessaline.xml").arg(closed.serverPort());
        }
        // A fresh recorder for each case, so messages, beeps and addresses count only this case.
        RecordingServices &rec = RecordingServices::install();
        QSignalSpy finished(ui(w).versionsocket, &MacPADVersionCheckSocket::Finished);

        if (c.startup) {
            platform::setUpdateFeedAddressForTesting(url);
            ui(w).versionsocket->CheckVersion(platform::updateFeedAddress(), true);
        } else {
            ui(w).versionsocket->CheckVersion(url, false);
        }
        EXPECT_EQ(ui(w).versionsocket->pStartupCheck, c.startup);
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(rec.messages, c.messages);
        // Start-up errors show no message, so they also make no beep.
        EXPECT_EQ(rec.beeps, c.messages.contains(kError) ? 1 : 0);
        if (c.how != Refused) {
            ASSERT_FALSE(server.requests.isEmpty());
            EXPECT_TRUE(server.requests.first().startsWith("GET /updates/tessaline.xml HTTP/1.1\r\n"));
        }

        versionwindow *shown = sheet();
        if (c.page.isNull()) {
            EXPECT_TRUE(!shown || !shown->isVisible());
        } else {
            ASSERT_TRUE(shown && shown->isVisible());
            EXPECT_EQ(shown->parentWidget(), w.get()); // a sheet of the main window
            EXPECT_EQ(shown->productURL, c.page);
            QTest::mouseClick(shown->PushButton2, Qt::LeftButton);
            EXPECT_EQ(rec.urls, QStringList{c.page.trimmed()}); // the address itself as written
            EXPECT_FALSE(shown->isVisible());
        }
        // The check leaves no connection open, and it ended once.
        EXPECT_EVENTUALLY_WITHIN(server.allClosed(), 5000);
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(ui(w).versionsocket->isChecking());
        // The sheet closed by Download or left hidden is deleted, so the next case starts with
        // none.
        dropClosedWindows();
        EXPECT_EQ(sheet(), nullptr);
    }
}

TEST_F(UpdateCheck, ASecondCheckReplacesTheOneRunning)
{
    FeedServer first;
    first.behaviour = FeedServer::NeverAnswer; // until told to
    first.reply = FeedServer::http(200, feed("5.0"));
    FeedServer second;
    second.reply = FeedServer::http(200, feed("4.9.4"));
    RecordingServices &rec = RecordingServices::install();
    QSignalSpy finished(ui(w).versionsocket, &MacPADVersionCheckSocket::Finished);

    ui(w).versionsocket->CheckVersion(first.url(), true);
    EXPECT_EVENTUALLY_EQ_WITHIN(first.requests.size(), 1, 5000);
    ui(w).versionsocket->CheckVersion(second.url(), false);
    ASSERT_TRUE(finished.wait(5000));
    first.answerNow(); // too late: the first check was abandoned
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EVENTUALLY_WITHIN(first.allClosed(), 5000);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(rec.messages, QStringList{kUpToDate}); // reported as the user's check
    EXPECT_EQ(sheet(), nullptr);

    FeedServer slow;
    slow.behaviour = FeedServer::NeverAnswer;
    // An empty address finishes at once, also while a check is running.
    ui(w).versionsocket->CheckVersion(slow.url(), false);
    EXPECT_EVENTUALLY_EQ_WITHIN(slow.requests.size(), 1, 5000);
    finished.clear();
    ui(w).versionsocket->CheckVersion(QString(), true);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(ui(w).versionsocket->pStartupCheck);
    EXPECT_EQ(rec.messages, QStringList{kUpToDate}); // the start-up check says nothing
    EXPECT_EVENTUALLY_WITHIN(slow.allClosed(), 5000);
    EXPECT_EQ(finished.size(), 1);

    // The same empty address as a user check adds kError to the messages recorded so far.
    ui(w).versionsocket->CheckVersion(QString(), false);
    EXPECT_EQ(rec.messages, (QStringList{kUpToDate, kError}));
}

TEST_F(UpdateCheck, AReplyLongerThanAnyFeedIsNotReadOnAndEndsAsAnError)
{
    const qsizetype limit = MacPADVersionCheckSocket::kMaxReplySize;
    // Only the reply's size may end these checks, never the time limit.
    ui(w).versionsocket->setTimeLimit(10 * 60 * 1000);
    // Pads a feed with spaces up to `size` bytes of body.
    auto padded = [](QByteArray f, qsizetype size) { return f.append(QByteArray(size - f.size(), ' ')); };
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const QByteArray block(64 * 1024, ' ');
    // One HTTP chunk: its size in hex, then 64 KiB of spaces. Repeated without the zero-size last
    // chunk, the body never ends.
    const QByteArray chunk = QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n";
    // 8 MiB of feed and spaces in a few kilobytes, sent though not asked for.
    const QByteArray bomb = qCompress(padded(feed("4.9.4"), qsizetype(8) * 1024 * 1024), 9).mid(4);
    const struct
    {
        const char *name;
        QByteArray reply;
        QByteArray filler; // sent on and on after the reply
        int code;
    } cases[] = {
        {"a feed padded to exactly the limit", FeedServer::http(200, padded(feed("4.9.4"), limit)), {}, 0},
        {"a feed padded to one byte more", FeedServer::http(200, padded(feed("4.9.4"), limit + 1)), {}, 2},
        {"a body without end or length", head + "Connection: close\r\n\r\n" + feed("5.0"), block, 2},
        {"a chunked body without end", head + "Transfer-Encoding: chunked\r\n\r\n", chunk, 2},
        {"a declared length of 1 GB", head + "Content-Length: 1073741824\r\n\r\n" + feed("5.0"), block, 2},
        {"a compressed body is taken as it comes: no feed",
         head + "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb,
         {}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer server;
        server.reply = c.reply;
        server.filler = c.filler;
        // Stream only when the case has a filler to send on and on.
        server.behaviour = c.filler.isEmpty() ? FeedServer::Answer : FeedServer::Stream;
        RecordingServices &rec = RecordingServices::install();
        QSignalSpy finished(ui(w).versionsocket, &MacPADVersionCheckSocket::Finished);

        ui(w).versionsocket->CheckVersion(server.url(), false);
        // A client that reads on makes the server run out of what it may send.
        EXPECT_EVENTUALLY_WITHIN(!finished.isEmpty() || server.streamRanOut(), 60000);
        ASSERT_EQ(finished.size(), 1) << "still reading after " << server.streamed << " bytes";
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(rec.messages, QStringList{c.code == 0 ? kUpToDate : kError});
        EXPECT_FALSE(server.streamRanOut());
        // Little more than the limit was read: the rest of what was sent
        // waits in the sockets' buffers.
        EXPECT_LT(server.streamed, 8 * limit);
        EXPECT_EVENTUALLY_WITHIN(server.allClosed(), 5000);
        EXPECT_FALSE(ui(w).versionsocket->isChecking());
    }
}

TEST_F(UpdateCheck, TheReplyLimitHoldsAcrossRedirects)
{
    const qsizetype limit = MacPADVersionCheckSocket::kMaxReplySize;
    ui(w).versionsocket->setTimeLimit(10 * 60 * 1000);
    const QByteArray block(64 * 1024, ' ');
    const QByteArray endlessHead = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n";
    auto redirect = [](int status, const QString &to, const QByteArray &body = QByteArray()) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + to.toUtf8()
               + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    auto padded = [](QByteArray f, qsizetype size) { return f.append(QByteArray(size - f.size(), ' ')); };
    // The bytes held at any time stay near the limit: what the servers sent
    // in all is the limit plus what the sockets buffer on the way.
    const qint64 mostSent = 8 * limit;
    enum Target { Endless, Declared1GB, Feed, HalfFeed, Loop, EndlessRedirect };
    const struct
    {
        const char *name;
        int status;
        Target target;
        int code;
    } cases[] = {
        {"a 301 to a body without end", 301, Endless, 2},
        {"a 302 to a body without end", 302, Endless, 2},
        {"a 301 to a body of 1 GB", 301, Declared1GB, 2},
        {"a 307 to a feed is followed", 307, Feed, 0},
        {"a redirect to itself", 302, Loop, 2},
        {"a redirect whose own body does not end", 302, EndlessRedirect, 2},
        {"bodies that fit one by one but not together", 302, HalfFeed, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer first;
        FeedServer second;
        second.streamCap = first.streamCap = 64 * limit;
        switch (c.target) {
        case Endless:
            second.behaviour = FeedServer::Stream;
            second.reply = endlessHead + feed("4.9.4");
            second.filler = block;
            break;
        case Declared1GB:
            second.behaviour = FeedServer::Stream;
            second.reply = "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n" + feed("4.9.4");
            second.filler = block;
            break;
        case Feed:
            second.reply = FeedServer::http(200, feed("4.9.4"));
            break;
        case HalfFeed:
            second.reply = FeedServer::http(200, padded(feed("4.9.4"), limit * 2 / 3));
            break;
        case Loop:
            break;
        case EndlessRedirect:
            first.behaviour = FeedServer::Stream;
            first.filler = block;
            break;
        }
        // The Loop case points the redirect back at the first server, so every answer redirects
        // again.
        const QString target = c.target == Loop ? first.url() : second.url();
        if (c.target == EndlessRedirect)
            first.reply = "HTTP/1.1 302 Found\r\nLocation: " + target.toUtf8() + "\r\nConnection: close\r\n\r\n";
        else if (c.target == HalfFeed)
            first.reply = redirect(c.status, target, QByteArray(limit * 2 / 3, ' '));
        else
            first.reply = redirect(c.status, target);
        RecordingServices &rec = RecordingServices::install();
        QSignalSpy finished(ui(w).versionsocket, &MacPADVersionCheckSocket::Finished);

        ui(w).versionsocket->CheckVersion(first.url(), false);
        EXPECT_EVENTUALLY_WITHIN(!finished.isEmpty() || first.streamRanOut() || second.streamRanOut(), 60000);
        ASSERT_EQ(finished.size(), 1) << "still reading after " << first.streamed + second.streamed << " bytes";
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(rec.messages, QStringList{c.code == 0 ? kUpToDate : kError});
        EXPECT_LT(first.streamed + second.streamed, mostSent);
        // A few redirects are followed, not more.
        EXPECT_LE(first.requests.size() + second.requests.size(), c.target == Loop ? 6 : 2);
        EXPECT_GE(first.requests.size() + second.requests.size(), c.target == EndlessRedirect ? 1 : 2);
        EXPECT_EVENTUALLY_WITHIN(first.allClosed() && second.allClosed(), 5000);
        EXPECT_FALSE(ui(w).versionsocket->isChecking());
    }
}

TEST_F(UpdateCheck, ANetworkModuleThatCannotBeLoadedEndsTheCheckAsUnreachable)
{
    FeedServer server;
    server.reply = FeedServer::http(200, feed("4.9.4"));
    QTemporaryDir dir;
    const QString notAModule = dir.filePath(QStringLiteral("libtessaline_network.so"));
    // A file with the module's name but not a loadable library. Together with the missing path, it
    // covers both ways that loading can fail.
    testenv::writeFile(notAModule, "not an ELF file");
    for (const QString &path : {dir.filePath(QStringLiteral("missing.so")), notAModule}) {
        SCOPED_TRACE(path.toStdString());
        platform::setNetworkModuleForTesting(path);
        RecordingServices &rec = RecordingServices::install();
        QSignalSpy finished(ui(w).versionsocket, &MacPADVersionCheckSocket::Finished);
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
        ui(w).versionsocket->CheckVersion(server.url(), false);
        qInstallMessageHandler(previous);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
        EXPECT_EQ(rec.messages, QStringList{kError});
        EXPECT_FALSE(ui(w).versionsocket->isChecking());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().startsWith("Checking for updates is not available"))
            << warnings.first().toStdString();
    }
    EXPECT_TRUE(server.requests.isEmpty());

    // The next check that finds the module goes ahead.
    platform::setNetworkModuleForTesting(QString());
    RecordingServices &rec = RecordingServices::install();
    ui(w).versionsocket->CheckVersion(server.url(), false);
    EXPECT_EVENTUALLY_EQ_WITHIN(rec.messages, QStringList{kUpToDate}, 5000);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(UpdateCheck, TheSheetsKeysAndButtons)
{
    const struct
    {
        const char *name;
        std::function<void(versionwindow *)> press;
        QStringList urls;
    } cases[] = {
        {"Return presses Download", [](versionwindow *s) { QTest::keyClick(s, Qt::Key_Return); },
         {"https://example.org/p"}},
        {"Escape presses Cancel", [](versionwindow *s) { QTest::keyClick(s, Qt::Key_Escape); }, {}},
        {"Cancel", [](versionwindow *s) { s->PushButton3->click(); }, {}},
        {"the close box cancels", [](versionwindow *s) { s->close(); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServices &rec = RecordingServices::install();
        // The sheet is brought directly with a page, without any check, to test its keys and
        // buttons on their own.
        mainwindow::window::windowLinks().showUpdateAvailable(*w, QStringLiteral("https://example.org/p"));
        versionwindow *s = sheet();
        ASSERT_TRUE(s && s->isVisible());
        EXPECT_EQ(s->windowTitle(), "Update Available");
        EXPECT_EQ(s->StaticText1->text(), "A new version of Tessaline is now available for download.");
        EXPECT_EQ(s->PushButton2->text(), "Download");
        EXPECT_EQ(s->PushButton3->text(), "Cancel");
        EXPECT_EQ(s->windowModality(), Qt::WindowModal);
        c.press(s);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(rec.urls, c.urls);
        // Each way of closing leaves the sheet to be deleted, so the next case's call makes a new
        // one.
        dropClosedWindows();
        EXPECT_EQ(sheet(), nullptr); // the next result makes a new sheet
    }
}

TEST_F(UpdateCommand, CheckForUpdatesAsksTheFeedAndReportsToTheMainWindow)
{
    FeedServer server;
    server.reply = FeedServer::http(200, feed("4.9.4"));
    platform::setUpdateFeedAddressForTesting(server.url());
    const QString oldVersion = QCoreApplication::applicationVersion();
    // The application version is set to 4.9.4 for this test and put back at its end.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.9.4"));
    RecordingServices &rec = RecordingServices::install();

    chooseFromMenuBar("HelpMenu", "HelpUpdates");
    ASSERT_EQ(platform::SharedWindow<doc>::existing(), w.get());
    EXPECT_FALSE(ui(w).versionsocket->pStartupCheck);
    EXPECT_EVENTUALLY_EQ_WITHIN(rec.messages, QStringList{kUpToDate}, 5000);
    EXPECT_EQ(server.requests.size(), 1);

    QCoreApplication::setApplicationVersion(oldVersion);
}

namespace {

// Records the first paint of a window it is told of.
class FirstPaint : public QObject
{
public:
    // The filter sits on the application object, so it sees the events of every object. It is
    // removed when this object is destroyed.
    explicit FirstPaint(QWidget *window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A paint of any widget whose top-level window is the watched one counts as its first
        // frame.
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            seen = true;
        // Returning false passes every event on unchanged.
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

// A start with the automatic check on, a newer version in the feed and the
// welcome window due: the sheet comes up on the main window, and the welcome
// window ends up in front of both, with the focus, and takes a click while
// the sheet is up.
class StartUpCheck : public MainWindowTest
{
protected:
    StartUpCheck()
        : MainWindowTest(Start::ByTest)
    {
    }
};

TEST_F(StartUpCheck, TheWelcomeWindowStaysInFrontOfTheUpdateSheet)
{
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    { // a settings file of an older version: the check on, the welcome due
        store::XMLPreferences p;
        p.InitPrefFile(store::kSettingsFileName);
        // By the reminder's start-up table, version 493 makes the welcome due. autoversioncheck
        // turns the start-up check on.
        p.SetPrefInteger(QStringLiteral("versionnumberlastused"), 493);
        p.SetPrefBoolean(QStringLiteral("autoversioncheck"), true);
        ASSERT_TRUE(p.WritePrefFile());
    }
    FeedServer server;
    // 9.0 is newer than the running 4.9.4, so the check brings the Update Available sheet.
    server.reply = FeedServer::http(200, feed("9.0"));
    const QString feedAddress = platform::updateFeedAddress();
    platform::setUpdateFeedAddressForTesting(server.url());
    platform::setApplicationMenuBar(Menu());

    w = start();
    // The running version is set before show().
    ui(w).versionsocket->setRunningVersion(QStringLiteral("4.9.4"));
    w->show();
    EXPECT_EVENTUALLY(platform::SharedWindow<versionwindow>::existing());
    versionwindow *sheet = platform::SharedWindow<versionwindow>::existing();
    startwin *welcome = platform::SharedWindow<startwin>::existing();
    // If either window is missing, the test records a failure instead of dereferencing null.
    if (sheet && welcome) {
        // Built once the sheet exists, then waited on. The welcome window's activation is checked
        // only after the sheet has drawn.
        const FirstPaint sheetDrawn(sheet);
        EXPECT_EVENTUALLY(sheetDrawn.seen);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->parentWidget(), w.get());
        EXPECT_EVENTUALLY(QApplication::activeWindow() == welcome);
        EXPECT_TRUE(welcome->isVisible());

        // A click on Close through the welcome window's own window, as the
        // window system delivers it: nothing blocks it.
        const QPoint close = welcome->b3->mapTo(welcome, welcome->b3->rect().center());
        QTest::mouseClick(welcome->windowHandle(), Qt::LeftButton, {}, close);
        EXPECT_EVENTUALLY(!platform::SharedWindow<startwin>::existing() || !welcome->isVisible());
        // Closing the welcome window leaves the sheet up.
        EXPECT_TRUE(sheet->isVisible());
    } else {
        ADD_FAILURE() << "the sheet or the welcome window did not come up";
    }

    if (startwin *s = platform::SharedWindow<startwin>::existing())
        s->close();
    if (versionwindow *s = platform::SharedWindow<versionwindow>::existing())
        s->close();
    w.reset();
    platform::setUpdateFeedAddressForTesting(feedAddress);
    dropClosedWindows();
}
