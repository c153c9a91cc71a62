// The update check: fetches the maker's update feed (a MacPAD version file),
// takes the newest version and the product page out of it, compares the
// version with the running one and reports one result code per check.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace platform {
struct WebReply;
class WebRequest;
} // namespace platform

namespace update {

// Result codes of Finished.
enum UpdateResult : int {
    UpToDate = 0,      // the feed's version is not newer than the running one
    NoAddress = 1,     // the feed address was empty; nothing was sent
    NotReachable = 2,  // no connection, connection lost, the time limit passed, or a reply too long
    NotAFeed = 3,      // status 404, or no "<?xml" in the reply
    NoVersion = 4,     // the feed names no product version
    NewerVersion = 5,  // a newer version: UpdateAvailable was raised first
};

// Orders two version texts part by part, split at ".": as numbers where both
// parts are numbers ("4.10" after "4.9"), otherwise as text ignoring case; a
// missing part sorts first ("4.1" before "4.1.1"). Negative, 0 or positive.
int compareVersions(const QString &a, const QString &b);

// The product page address handed on from a feed: the feed's own when it is
// an http or https address, otherwise the maker's home page.
QString productPageOrHome(const QString &fromFeed);

// What a check makes of the feed's reply, which comes from outside: its
// result code (UpToDate, NotAFeed, NoVersion or NewerVersion) against
// `runningVersion`, and the product page offered with NewerVersion.
struct FeedReading
{
    UpdateResult code = NotAFeed;
    QString productPage;
};
FeedReading readFeedReply(int httpStatus, const QByteArray &body, const QString &runningVersion);

class MacPADVersionCheckSocket : public QObject
{
    Q_OBJECT
public:
    explicit MacPADVersionCheckSocket(QObject *parent = nullptr);
    ~MacPADVersionCheckSocket() override;

    // True while the check in progress was started automatically at start-up.
    bool pStartupCheck = false;

    // Starts a check of the feed at `url` and returns at once; the outcome
    // arrives as exactly one Finished. An empty address finishes with 1
    // before this returns, and so does a check that cannot load the network
    // module (with 2). A check still running is abandoned without
    // a Finished of its own: the caller hears the result of the new one.
    void CheckVersion(const QString &url, bool startupCheck);

    // The version compared against: the application's version unless set.
    QString runningVersion() const;
    void setRunningVersion(const QString &version) { m_runningVersion = version; }
    // The longest reply read: a feed is a few hundred bytes. A longer one,
    // or one that never ends, is not read on and the check ends with code 2;
    // the replies of redirects on the way count towards it.
    static constexpr qsizetype kMaxReplySize = 1024 * 1024;
    // The longest a check may take before it ends with code 2.
    static constexpr int kDefaultTimeLimitMs = 15000;
    void setTimeLimit(int ms) { m_timeLimit.setInterval(ms); }
    bool isChecking() const { return m_checking; }

signals:
    // The result code of a check (update::UpdateResult).
    void Finished(int code);
    // A newer version was found; raised just before Finished with 5, so
    // the owner can offer the product page.
    void UpdateAvailable(const QString &productURL);

protected:
    // Every outcome passes here and is reported.
    void returnError(int code);

private:
    void Event_PageReceived(int httpStatus, const QByteArray &body);
    void Event_Error();
    void replyReceived(const platform::WebReply &reply);
    void abandonRequest();

    // Loaded by the first check that asks the network.
    std::unique_ptr<platform::WebRequest> m_web;
    bool m_checking = false;
    QTimer m_timeLimit;
    QString m_runningVersion;
};

} // namespace update
