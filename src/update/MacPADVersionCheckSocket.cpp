/*
 * Reads a MacPAD update feed and reports whether it names a newer version. compareVersions,
 * productPageOrHome and readFeedReply work only on their arguments. The class runs one request at
 * a time through a web request, with a single-shot timer as the time limit. Every outcome,
 * including an empty address and an unreachable feed, ends in returnError, which emits Finished
 * once.
 */
#include "update/MacPADVersionCheckSocket.h"

#include "platform/MakerLinks.h"
#include "platform/Network.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

namespace update {

namespace {

bool isNumber(const QString &part)
{
    // True only for a non-empty run of ASCII digits; "-1" and "1a" are compared as text.
    if (part.isEmpty())
        return false;
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Compares two digit strings of any length as numbers.
int compareNumbers(QString a, QString b)
{
    auto dropLeadingZeros = [](QString &s) {
        qsizetype i = 0;
        // At least one digit is kept, so "000" becomes "0".
        while (i + 1 < s.size() && s[i] == QLatin1Char('0'))
            ++i;
        s.remove(0, i);
    };
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    // Once leading zeros are gone, the longer digit string is larger: "010" against "9" becomes
    // "10" against "9", giving 1. Strings of equal length compare digit by digit.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int sign(int n)
{
    return (n > 0) - (n < 0);
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    // The loop runs to the longer list. For "4.1" against "4.1.0", a runs out at index 2, giving
    // -1.
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        if (i >= pa.size())
            return -1;
        if (i >= pb.size())
            return 1;
        const int c = isNumber(pa[i]) && isNumber(pb[i]) ? compareNumbers(pa[i], pb[i])
                                                           : pa[i].compare(pb[i], Qt::CaseInsensitive);
        if (c != 0)
            return sign(c);
    }
    return 0;
}

QString productPageOrHome(const QString &fromFeed)
{
    // Parsed trimmed but returned as written. Lowercasing the scheme accepts "HTTPS", and the host
    // test rejects "http:foo".
    const QUrl url(fromFeed.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty())
        return fromFeed;
    return platform::kMakerHomePage;
}

FeedReading readFeedReply(int httpStatus, const QByteArray &body, const QString &runningVersion)
{
    using platform::InStr;
    using platform::Mid;
    if (httpStatus == 404)
        return {NotAFeed, {}};
    const QString reply = QString::fromUtf8(body);
    // A position of 0 is taken as not found. Text before "<?xml" is dropped from what is searched.
    const int p = InStr(reply, QStringLiteral("<?xml"));
    if (p == 0)
        return {NotAFeed, {}};
    const QString T = Mid(reply, p);
    const QString stringTag = QStringLiteral("<string>");
    const QString lt = QStringLiteral("<");

    const int i = InStr(T, QStringLiteral(">productVersion<"));
    // The version is the first "<string>" anywhere after the productVersion key, even if other
    // elements come between.
    const int j = i == 0 ? 0 : InStr(i, T, stringTag);
    if (j == 0)
        return {NoVersion, {}};
    // A feed written by hand may put spaces or line ends around the version:
    // they are no part of it. The product page is handed on as written. A
    // value without a closing "<" runs to the end of the reply.
    const int vs = j + int(stringTag.size());
    const int ve = InStr(vs, T, lt);
    // An empty version splits to one empty part, which sorts before any running version as text,
    // so the feed reads as up to date.
    const QString version = Mid(T, vs, ve - vs).trimmed();

    QString page = platform::kMakerHomePage;
    const int k = InStr(T, QStringLiteral(">productPageURL<"));
    const int s = k == 0 ? 0 : InStr(k, T, stringTag);
    if (s != 0) {
        const int us = s + int(stringTag.size());
        const int ue = InStr(us, T, lt);
        // Unlike the version, a page with no closing "<" leaves the maker's home page.
        if (ue != 0)
            page = productPageOrHome(Mid(T, us, ue - us));
    }
    // Only a strictly newer version counts. An equal one is UpToDate, and the page is dropped.
    if (compareVersions(version, runningVersion) > 0)
        return {NewerVersion, page};
    return {UpToDate, {}};
}

MacPADVersionCheckSocket::MacPADVersionCheckSocket(QObject *parent)
    : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(kDefaultTimeLimitMs);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        // A timeout after the reply has arrived finds m_checking false and aborts nothing.
        if (m_checking)
            m_web->abort(); // ends the request unanswered: code 2
    });
}

MacPADVersionCheckSocket::~MacPADVersionCheckSocket()
{
    // Stops the timer and abandons any request in progress.
    abandonRequest();
}

QString MacPADVersionCheckSocket::runningVersion() const
{
    // Only a null text falls back. An empty version that was set explicitly is compared as "".
    return m_runningVersion.isNull() ? QCoreApplication::applicationVersion() : m_runningVersion;
}

void MacPADVersionCheckSocket::CheckVersion(const QString &url, bool startupCheck)
{
    // Set before any early return, so it also holds for a check that finishes at once.
    pStartupCheck = startupCheck;
    // The previous check is abandoned first, so it raises no Finished of its own.
    abandonRequest();
    if (url.isEmpty()) {
        returnError(NoAddress);
        return;
    }
    if (!m_web) {
        QString error;
        // On failure m_web stays null, and the next check tries to load the network again.
        if (platform::Network *network = platform::network(error))
            m_web = network->webRequest();
        else
            qWarning("Checking for updates is not available: %s", qPrintable(error));
    }
    if (!m_web) {
        Event_Error();
        return;
    }
    m_checking = true;
    m_timeLimit.start();
    m_web->get(url, kMaxReplySize, [this](const platform::WebReply &reply) { replyReceived(reply); });
}

void MacPADVersionCheckSocket::abandonRequest()
{
    m_timeLimit.stop();
    m_checking = false;
    if (m_web)
        m_web->abandon();
}

void MacPADVersionCheckSocket::replyReceived(const platform::WebReply &reply)
{
    // Cleared before reporting, so a timer firing now cannot abort a finished request.
    m_checking = false;
    m_timeLimit.stop();
    if (reply.answered)
        Event_PageReceived(reply.status, reply.body);
    else
        Event_Error();
}

void MacPADVersionCheckSocket::Event_Error()
{
    returnError(NotReachable);
}

void MacPADVersionCheckSocket::Event_PageReceived(int httpStatus, const QByteArray &body)
{
    const FeedReading feed = readFeedReply(httpStatus, body, runningVersion());
    if (feed.code == NewerVersion)
        emit UpdateAvailable(feed.productPage);
    returnError(feed.code);
}

void MacPADVersionCheckSocket::returnError(int code)
{
    emit Finished(code);
}

} // namespace update
