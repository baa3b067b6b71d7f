#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QSocketNotifier;

namespace platform {

// Keeps one running program per learner data folder, so that two programs never share one
// database and one music player. The first start takes a lock named after the folder and listens
// on a local socket of the same name; a later start finds the lock taken, asks the running program
// through the socket to come forward, and leaves. A lock and a socket left behind by a program
// that crashed are taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one to run on the folder. False when another process runs on
    // it; that process has been asked to come forward. When no lock can be taken at all (a folder
    // for the lock that cannot be written) the program runs rather than not at all.
    bool claim();

    // The socket's full path: in $XDG_RUNTIME_DIR when set, else in the temporary folder; one
    // data folder always gives the same path, two folders two different paths.
    static QString socketPath(const QString &dataFolder);

signals:
    // Another start on the same data folder asked this program to raise its window.
    void activationRequested();

private:
    bool listen();
    bool askRunningProgramToComeForward() const;
    void acceptRequests();
    void watchConnection(int connection);

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    int m_listener = -1;
    QSocketNotifier *m_listening = nullptr;
};

} // namespace platform
