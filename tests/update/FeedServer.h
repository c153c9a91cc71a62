// A web server on 127.0.0.1 that answers every request with one canned
// reply, for the update check's tests: it records the requests and the
// connections, can cut a reply short, never answer at all, or stream a body
// that does not end.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class FeedServer : public QObject
{
public:
    // Stream: `reply` (the head and the start of the body), then `filler`
    // again and again as fast as the client reads, up to `streamCap` bytes
    // in all; then nothing more, the connection left open.
    enum Behaviour { Answer, AnswerAndHangUp, NeverAnswer, Stream };

    FeedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connections << s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { readRequest(s); });
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    QString url(const QString &path = QStringLiteral("/updates/tessaline.xml")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // True once every connection a client opened has been closed.
    bool allClosed() const
    {
        for (const QPointer<QTcpSocket> &s : connections)
            if (s && s->state() != QAbstractSocket::UnconnectedState)
                return false;
        return true;
    }

    // An HTTP/1.1 reply; `declaredLength` < 0 declares the body's own length.
    static QByteArray http(int status, const QByteArray &body, qsizetype declaredLength = -1)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/xml\r\nContent-Length: "
               + QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) + "\r\n\r\n" + body;
    }

    // Sends the reply on every connection still open (for NeverAnswer).
    void answerNow()
    {
        for (const QPointer<QTcpSocket> &s : connections)
            if (s && s->state() == QAbstractSocket::ConnectedState)
                s->write(reply);
    }

    // True once a Stream reply has sent all it may: its client read on.
    bool streamRanOut() const { return streamed >= streamCap; }

    QByteArray reply;
    Behaviour behaviour = Answer;
    QByteArray filler;
    qint64 streamCap = qint64(64) * 1024 * 1024;
    qint64 streamed = 0;
    QList<QByteArray> requests;
    QList<QPointer<QTcpSocket>> connections;

private:
    void readRequest(QTcpSocket *s)
    {
        QByteArray &buffer = m_pending[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requests << buffer.left(end);
        buffer.remove(0, end + 4);
        if (behaviour == NeverAnswer)
            return;
        s->write(reply);
        if (behaviour == Stream) {
            connect(s, &QTcpSocket::bytesWritten, this, [this, s] { stream(s); });
            stream(s);
            return;
        }
        if (behaviour == AnswerAndHangUp)
            s->disconnectFromHost();
    }

    // Keeps a little ahead of the client, so the server holds little.
    void stream(QTcpSocket *s)
    {
        while (!filler.isEmpty() && s->bytesToWrite() < 256 * 1024 && streamed < streamCap) {
            s->write(filler);
            streamed += filler.size();
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
