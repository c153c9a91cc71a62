// What the program does over Qt Network: the update check's web request, and
// the local socket through which a later start hands its file arguments to
// the running instance. Qt Network, and what it brings (proxy lookup,
// Kerberos, the resolver), takes a noticeable share of every start to load
// and link, although a start needs none of it before its window is up. It
// therefore lives in a module of its own, loaded the first time one of these
// is asked for. Across the module's edge everything is plain C++: no
// signals; only the module's root object is a QObject, for the plugin loader.
// The protocols spoken over the connections are the callers' own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// What one GET brought back.
struct WebReply
{
    // The server answered: a status came and the reply was read to its end.
    // Statuses such as 404 or 500 are answers too. False when there was no
    // connection, it was lost, the reply was cut off, its body grew past the
    // size the caller allows, or the GET was aborted.
    bool answered = false;
    int status = 0; // the HTTP status of an answer
    QByteArray body;
};

// One GET at a time.
class WebRequest
{
public:
    using Done = std::function<void(const WebReply &)>;

    // Abandons a GET still running.
    virtual ~WebRequest() = default;

    // Starts a GET of `url` and returns at once, abandoning one still
    // running. `done` is called exactly once, on this thread, from the event
    // loop or from abort(); it may start the next GET. No connection stays
    // open once the GET has ended. The body is asked for uncompressed; one
    // longer than `maxBodySize` bytes, or declared longer, is not read on:
    // the GET ends there, unanswered, having held little more than that.
    // A few redirects are followed (not from https to http); the bodies of
    // every reply on the way count against `maxBodySize` together, and one
    // redirect more ends the GET unanswered.
    virtual void get(const QString &url, qsizetype maxBodySize, Done done) = 0;
    // Ends the running GET as not answered; its `done` is called before
    // this returns.
    virtual void abort() = 0;
    // Drops the running GET and its connection; its `done` is never called.
    virtual void abandon() = 0;
};

// What a local server does with a connection, given everything received on
// it so far.
struct LocalReply
{
    enum Action {
        Wait,   // more is to come
        Drop,   // closed unanswered
        Answer, // `answer` is sent, then the connection closed
    };
    Action action = Wait;
    QByteArray answer;
    // With Answer: run once the answer is out, as the last thing the server
    // does for the connection, before the event loop turns again. Never run
    // when the client had gone before its answer (it no longer waits for it).
    std::function<void()> then;
};

// Listens on a local (Unix domain) socket, from the event loop of the thread
// that made it. No client can hold it or end it: a connection not decided
// (dropped or answered) within kRequestTime is closed, at most
// kMostConnections are served at once (a new connection closes the one
// served longest when that many are open: whatever a client sends comes
// with its connection, so connections left idle cannot keep a whole
// request out), and it listens on whatever a client does, running out of
// descriptors included.
class LocalServer
{
public:
    using Reader = std::function<LocalReply(const QByteArray &received)>;

    static constexpr std::chrono::milliseconds kRequestTime{5000};
    static constexpr int kMostConnections = 8;

    // Stops listening and closes the connections still open. The socket file
    // may be left behind.
    virtual ~LocalServer() = default;
};

// A client's connection to a local socket; it waits for each step.
class LocalConnection
{
public:
    virtual ~LocalConnection() = default;

    // Connects to the server listening at `path`, dropping an earlier
    // connection. False when none accepted it within `waitMs`.
    virtual bool connectTo(const QString &path, int waitMs) = 0;
    // Sends `message`, then reads until `answerSize` bytes came back: fewer
    // when the connection closed, or `waitMs` passed, first.
    virtual QByteArray exchange(const QByteArray &message, qsizetype answerSize, int waitMs) = 0;
};

// What the module makes: the interface of its root object.
class Network
{
public:
    virtual ~Network() = default;

    virtual std::unique_ptr<WebRequest> webRequest() = 0;
    // A server listening at `path`, which hands each connection's bytes to
    // `reader` as they come; nullptr, with the reason in `error`, when it
    // cannot listen there (a file already at `path` is in the way).
    virtual std::unique_ptr<LocalServer> listen(const QString &path, LocalServer::Reader reader,
                                                 QString &error) = 0;
    virtual std::unique_ptr<LocalConnection> localConnection() = 0;
};

// The module's maker, which lives for the rest of the run: the module beside
// the program, else in the installed library folder, else where the build
// put it. nullptr, with the reason in `error`, when it cannot be loaded.
Network *network(QString &error);
// Makes network() load the module file at `path` instead; an empty path
// looks for the module again.
void setNetworkModuleForTesting(const QString &path);

} // namespace platform

// The version after the slash changes with any change to these interfaces.
#define TESSALINE_NETWORK_IID "com.varnholt.tessaline.Network/1"
Q_DECLARE_INTERFACE(platform::Network, TESSALINE_NETWORK_IID)
