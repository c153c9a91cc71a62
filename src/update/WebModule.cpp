// The module with the update check's web request over Qt Network; loaded by
// the first check that asks the network (see WebRequest.h).
#include "update/WebRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace {

class QtWebRequest final : public update::WebRequest
{
public:
    ~QtWebRequest() override { abandon(); }

    void get(const QString &url, Done done) override
    {
        abandon();
        m_done = std::move(done);
        QNetworkReply *reply = m_http.get(QNetworkRequest(QUrl(url)));
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::finished, &m_http, [this, reply] { finished(reply); });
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
        if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
            QObject::disconnect(reply, nullptr, &m_http, nullptr);
            reply->abort();
            reply->deleteLater();
            m_http.clearConnectionCache();
        }
    }

private:
    void finished(QNetworkReply *reply)
    {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        reply->deleteLater();

        // The HTTP client reports statuses such as 404 or 500 as errors of
        // their own; those are answers of the server and are read. Only a
        // failure to get an answer at all (no connection, a lost connection,
        // a cut-off reply, an abort) is no answer.
        update::WebReply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int error = reply->error();
        const bool contentOrServerStatus = (error > 200 && error < 300) || (error > 400 && error < 500);
        if (status.isValid() && (error == QNetworkReply::NoError || contentOrServerStatus)) {
            answer.answered = true;
            answer.status = status.toInt();
            answer.body = reply->readAll();
        }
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
};

} // namespace

extern "C" Q_DECL_EXPORT update::WebRequest *tessalineCreateWebRequest()
{
    return new QtWebRequest;
}
