// The module with what the program does over Qt Network; loaded the first
// time one of its parts is asked for (see Network.h).
#include "platform/Network.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using platform::LocalReply;

class QtWebRequest final : public platform::WebRequest
{
public:
    ~QtWebRequest() override { abandon(); }

    void get(const QString &url, qsizetype maxBodySize, Done done) override
    {
        abandon();
        m_done = std::move(done);
        m_maxBody = std::max<qsizetype>(0, maxBodySize);
        m_taken = 0;
        m_takenBefore = 0;
        m_redirects = 0;
        m_tooLarge = false;
        startHop(QUrl(url));
    }

    void abort() override
    {
        if (QNetworkReply *reply = m_reply) {
            // Read here rather than from its signal, so that nothing runs
            // after `done`.
            QObject::disconnect(reply, nullptr, &m_http, nullptr);
            reply->abort(); // ends the reply as cancelled
            finished(reply);
        }
    }

    void abandon() override
    {
        m_done = nullptr;
        m_body.clear();
        if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
            QObject::disconnect(reply, nullptr, &m_http, nullptr);
            reply->abort();
            reply->deleteLater();
            m_http.clearConnectionCache();
        }
    }

private:
    // What the client may hold of a body that has not been taken out yet.
    static constexpr qint64 kReadBufferSize = 64 * 1024;
    // Redirects followed in one GET; one more ends it unanswered.
    static constexpr int kMostRedirects = 5;

    // One request of the GET: the first, or one a redirect asked for. The
    // client is not left to follow redirects itself: it would read each
    // further reply with no limit on what it holds, and count each body on
    // its own. Here every hop is read the same way, and the bytes of all of
    // them count against the one limit.
    void startHop(const QUrl &url)
    {
        m_body.clear();
        m_takenBefore = m_taken;
        QNetworkRequest request{url};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Asked for as it is: what is wanted is small, and a compressed body
        // could inflate far past the limit inside the client before any of
        // it reached this side.
        request.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply *reply = m_http.get(request);
        m_reply = reply;
        // The body is taken out as it comes, so the client holds little of
        // it at any time; an endless body stops at the limit.
        reply->setReadBufferSize(kReadBufferSize);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_http, [this, reply] {
            if (reply == m_reply && declaredTooLarge(reply))
                cutOff();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &m_http, [this, reply] {
            if (reply == m_reply && !takeBody(reply))
                cutOff();
        });
        QObject::connect(reply, &QNetworkReply::finished, &m_http, [this, reply] { finished(reply); });
    }

    // True when the reply declares a body longer than what the replies
    // before it left of the limit.
    bool declaredTooLarge(QNetworkReply *reply) const
    {
        bool known = false;
        const qlonglong declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        return known && declared > qint64(m_maxBody) - m_takenBefore;
    }

    // Moves what has come of the body into m_body; false once the bodies of
    // the GET are longer than allowed together (one byte more is enough to
    // know).
    bool takeBody(QNetworkReply *reply)
    {
        const qint64 room = qint64(m_maxBody) - m_taken + 1;
        if (room > 0) {
            const QByteArray part = reply->read(std::min(reply->bytesAvailable(), room));
            m_taken += part.size();
            m_body += part;
        }
        return m_taken <= m_maxBody;
    }

    enum class Redirect { None, Follow, Refused };

    // Whether a finished reply sends the GET on, and where to (`target`).
    // A redirect that names no target is an answer as it stands; one past
    // kMostRedirects, to a scheme other than http or https, or from https
    // down to http is refused.
    Redirect redirect(QNetworkReply *reply, int status, QUrl &target) const
    {
        static constexpr int kRedirects[] = {301, 302, 303, 307, 308};
        if (std::find(std::begin(kRedirects), std::end(kRedirects), status) == std::end(kRedirects))
            return Redirect::None;
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (location.isEmpty())
            return Redirect::None;
        target = reply->url().resolved(location);
        const QString from = reply->url().scheme().toLower();
        const QString to = target.scheme().toLower();
        const bool web = to == QLatin1String("http") || to == QLatin1String("https");
        if (m_redirects >= kMostRedirects || !target.isValid() || !web
            || (from == QLatin1String("https") && to == QLatin1String("http")))
            return Redirect::Refused;
        return Redirect::Follow;
    }

    // Stops reading a body that is too long; the GET ends unanswered.
    void cutOff()
    {
        m_tooLarge = true;
        abort();
    }

    void finished(QNetworkReply *reply)
    {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        reply->deleteLater();

        // The HTTP client reports statuses such as 404 or 500 as errors of
        // their own; those are answers of the server and are read. Only a
        // failure to get an answer at all (no connection, a lost connection,
        // a cut-off reply, an abort, a body past the limit) is no answer.
        platform::WebReply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int error = reply->error();
        const bool contentOrServerStatus = (error > 200 && error < 300) || (error > 400 && error < 500);
        const bool read = !m_tooLarge && status.isValid()
                          && (error == QNetworkReply::NoError || contentOrServerStatus) && !declaredTooLarge(reply)
                          && takeBody(reply);
        QUrl target;
        const Redirect next = read && error == QNetworkReply::NoError ? redirect(reply, status.toInt(), target)
                                                                      : Redirect::None;
        if (next == Redirect::Follow) {
            ++m_redirects;
            startHop(target);
            return;
        }
        if (read && next == Redirect::None) {
            answer.answered = true;
            answer.status = status.toInt();
            answer.body = std::exchange(m_body, QByteArray());
        }
        finish(answer);
    }

    void finish(const platform::WebReply &answer)
    {
        m_body.clear();
        // No connection stays open once the GET has ended.
        m_http.clearConnectionCache();
        // Last: `done` may start the next GET or delete this request.
        const Done done = std::exchange(m_done, nullptr);
        if (done)
            done(answer);
    }

    QNetworkAccessManager m_http;
    QNetworkReply *m_reply = nullptr;
    Done m_done;
    qsizetype m_maxBody = 0;
    qint64 m_taken = 0;  // bytes of body read so far, of every reply of the GET
    qint64 m_takenBefore = 0; // of them, those of the replies before the running one
    int m_redirects = 0; // followed so far
    QByteArray m_body;   // what has come of the running reply's body
    bool m_tooLarge = false;
};

// Serves at most kMostConnections connections at once, each for at most
// kRequestTime; the rest wait in the system's listen queue. It accepts its
// connections itself: QLocalServer closes its socket for good at the first
// failed accept (such as running out of descriptors), and a client could
// bring that about. Here a failed accept is tried again a little later, and
// the socket stays open for as long as the server lives.
class QtLocalServer final : public platform::LocalServer
{
public:
    explicit QtLocalServer(Reader reader)
        : m_reader(std::move(reader))
    {
        m_retry.setSingleShot(true);
        m_retry.setInterval(kRetryTime);
        QObject::connect(&m_retry, &QTimer::timeout, &m_retry, [this] {
            if (m_notifier)
                m_notifier->setEnabled(true);
        });
    }

    ~QtLocalServer() override
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
        for (QLocalSocket *socket : std::exchange(m_connections, {})) {
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            delete socket;
        }
    }

    bool listen(const QString &path, QString &error)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path) {
            error = QStringLiteral("the socket's path is longer than %1 bytes").arg(sizeof address.sun_path - 1);
            return false;
        }
        std::copy(native.cbegin(), native.cend(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, kQueueLength) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            return false;
        }
        m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { acceptWaiting(); });
        return true;
    }

private:
    // Waits this long before accepting again after an accept failed.
    static constexpr std::chrono::milliseconds kRetryTime{200};
    // Connections the system holds for us while kMostConnections are served.
    static constexpr int kQueueLength = 32;

    void acceptWaiting()
    {
        for (;;) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // Room for it: the connection served longest goes.
                if (m_connections.size() >= kMostConnections) {
                    QLocalSocket *oldest = m_connections.front();
                    oldest->abort();
                    end(oldest);
                }
                serve(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: the connection waits in the queue
            // while the process recovers. Not tried again at once, which
            // would spin.
            m_notifier->setEnabled(false);
            m_retry.start();
            return;
        }
    }

    void serve(int fd)
    {
        auto *socket = new QLocalSocket;
        if (!socket->setSocketDescriptor(fd)) {
            delete socket;
            ::close(fd);
            return;
        }
        m_connections.push_back(socket);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] { end(socket); });
        // Whatever a connection sends, it is served no longer than this.
        QTimer::singleShot(kRequestTime, socket, [this, socket] {
            socket->abort();
            end(socket);
        });
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            read(socket, *received);
        });
        read(socket, *received); // what came with the connection
    }

    // A connection that has ended goes, and makes room for the next.
    void end(QLocalSocket *socket)
    {
        if (!m_connections.removeOne(socket))
            return;
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->deleteLater();
        if (m_notifier && !m_retry.isActive())
            m_notifier->setEnabled(true);
    }

    void read(QLocalSocket *socket, QByteArray &received)
    {
        received += socket->readAll();
        const LocalReply reply = m_reader(received);
        if (reply.action == LocalReply::Wait)
            return;
        // Decided: whatever comes after is not read.
        QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
        if (reply.action == LocalReply::Answer && clientWaits(socket)) {
            socket->write(reply.answer);
            socket->flush();
            socket->disconnectFromServer(); // once the answer is out
            // The socket may be gone once this has run.
            if (reply.then)
                reply.then();
        } else {
            socket->abort();
            end(socket);
        }
    }

    // Whether the client is still there to read an answer: one that gave up
    // waiting has closed its end.
    static bool clientWaits(QLocalSocket *socket)
    {
        char byte;
        const ssize_t n = ::recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
    }

    Reader m_reader;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;
    QList<QLocalSocket *> m_connections; // the one served longest first
};

class QtLocalConnection final : public platform::LocalConnection
{
public:
    bool connectTo(const QString &path, int waitMs) override
    {
        m_socket.abort();
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(waitMs);
    }

    QByteArray exchange(const QByteArray &message, qsizetype answerSize, int waitMs) override
    {
        const QDeadlineTimer deadline(waitMs);
        auto remaining = [&] { return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX)); };
        m_socket.write(message);
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(remaining()))
                return {};
        while (m_socket.bytesAvailable() < answerSize)
            if (deadline.hasExpired() || !m_socket.waitForReadyRead(remaining()))
                break;
        return m_socket.read(answerSize);
    }

private:
    QLocalSocket m_socket;
};

// The module's root object.
class QtNetwork final : public QObject, public platform::Network
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TESSALINE_NETWORK_IID)
    Q_INTERFACES(platform::Network)

public:
    std::unique_ptr<platform::WebRequest> webRequest() override { return std::make_unique<QtWebRequest>(); }

    std::unique_ptr<platform::LocalServer> listen(const QString &path, platform::LocalServer::Reader reader,
                                                  QString &error) override
    {
        auto server = std::make_unique<QtLocalServer>(std::move(reader));
        if (!server->listen(path, error))
            return nullptr;
        return server;
    }

    std::unique_ptr<platform::LocalConnection> localConnection() override
    {
        return std::make_unique<QtLocalConnection>();
    }
};

} // namespace

} // namespace platform

#include "NetworkModule.moc"
