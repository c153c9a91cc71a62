// One running copy of the program per user. Two copies on one home would hand
// out the same note numbers and overwrite each other's note index, so the
// first start holds a lock beside the notes and listens on a local socket in
// the private runtime folder; a later start hands its file arguments to it
// and leaves.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace shell {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,    // this process is the one instance: start up
        HandedOver, // the running instance took the file arguments: leave
        NoAnswer,   // another instance holds the lock but does not answer
    };

    // How long a later start waits for the running instance to answer.
    static constexpr std::chrono::milliseconds kAnswerTime{5000};
    // The lock's file name in `lockFolder`.
    static inline const QString kLockFileName = QStringLiteral("Tessaline.lock");

    // `lockFolder` holds the lock (the notes' parent folder); `runtimeFolder`
    // the socket (a private folder; empty when there is none).
    SingleInstance(const QString &lockFolder, const QString &runtimeFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (one left by an instance that is no longer running is
    // taken over) and answers Running. When another instance holds it, hands
    // it `paths` and answers HandedOver once it acknowledges, or NoAnswer when
    // it has not within `answerTime`. Reads and writes no other file.
    Outcome claim(const QStringList &paths, std::chrono::milliseconds answerTime = kAnswerTime);

    // For the running instance: listens for later starts. False when no
    // socket could be opened (later starts then find no answer).
    bool listen();

    // The socket's path (in the runtime folder), empty without one.
    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }

signals:
    // Paths a later start handed over, after it was answered.
    void filesHandedOver(const QStringList &paths);

private:
    Outcome handOver(const QStringList &paths, std::chrono::milliseconds answerTime);
    void receive(QLocalSocket *socket);

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace shell
