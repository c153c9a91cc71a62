// The update check's web request: one GET of the update feed at a time.
// Qt Network, and what it brings (proxy lookup, Kerberos, the resolver),
// takes a noticeable share of every start to load and link although most runs
// never check for updates. The request therefore lives in a module of its
// own, loaded by the first check that asks the network. Across the module's
// edge everything is plain C++: no QObject, no signals.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace update {

// What one GET brought back.
struct WebReply
{
    // The server answered: a status came and the reply was read to its end.
    // Statuses such as 404 or 500 are answers too. False when there was no
    // connection, it was lost, the reply was cut off or the GET was aborted.
    bool answered = false;
    int status = 0; // the HTTP status of an answer
    QByteArray body;
};

class WebRequest
{
public:
    using Done = std::function<void(const WebReply &)>;

    // Abandons a GET still running.
    virtual ~WebRequest() = default;

    // Starts a GET of `url` and returns at once, abandoning one still
    // running. `done` is called exactly once, on this thread, from the event
    // loop or from abort(); it may start the next GET. No connection stays
    // open once the GET has ended.
    virtual void get(const QString &url, Done done) = 0;
    // Ends the running GET as not answered; its `done` is called before
    // this returns.
    virtual void abort() = 0;
    // Drops the running GET and its connection; its `done` is never called.
    virtual void abandon() = 0;
};

// The module's entry point, an extern "C" function of this name and type.
inline constexpr char kWebRequestEntry[] = "tessalineCreateWebRequest";
using WebRequestFactory = WebRequest *(*)();

// A web request from the module: the module beside the program, else in the
// installed library folder, else where the build put it. nullptr (with a
// warning) when it cannot be loaded.
std::unique_ptr<WebRequest> loadWebRequest();
// Makes loadWebRequest load the module file at `path` instead; an empty path
// looks for the module again.
void setWebModuleForTesting(const QString &path);

} // namespace update
