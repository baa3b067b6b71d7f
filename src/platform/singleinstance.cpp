#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcInstance, "zelvar.instance", QtInfoMsg)

namespace platform {

namespace {
constexpr auto ComeForward = "come-forward\n";
// A second start waits this long for the running program, which may still be starting, to listen.
constexpr int ConnectPatienceMs = 5000;
constexpr int ConnectRetryMs = 100;

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isWritable()) {
        return QDir::cleanPath(runtime);
    }
    return QDir::tempPath();
}
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_socketPath(socketPath(dataFolder))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString &dataFolder)
{
    const QByteArray folder = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return socketFolder() + QStringLiteral("/zelvar-") + QString::fromLatin1(digest);
}

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(m_socketPath + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale; a long-running program keeps its lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        return listen();
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        qCWarning(lcInstance) << "cannot take the lock" << m_lock->fileName() << "; starting without it";
        return true;
    }
    if (!askRunningProgramToComeForward()) {
        qCWarning(lcInstance) << "another program holds" << m_lock->fileName() << "but does not answer";
    }
    return false;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket file still there was left by a program that crashed.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptRequest);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcInstance) << "cannot listen on" << m_socketPath << m_server->errorString();
    }
    return true;
}

bool SingleInstance::askRunningProgramToComeForward() const
{
    const QDeadlineTimer patience(ConnectPatienceMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(ConnectRetryMs)) {
            break;
        }
        if (patience.hasExpired()) {
            return false;
        }
        QThread::msleep(ConnectRetryMs);
    }
    socket.write(ComeForward);
    const bool written = socket.waitForBytesWritten(ConnectRetryMs * 10);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::acceptRequest()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == ComeForward) {
                    qCInfo(lcInstance) << "another start asked this program to come forward";
                    emit activationRequested();
                }
            }
        });
    }
}

} // namespace platform
