#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "zelvar.instance", QtInfoMsg)

namespace platform {

namespace {
constexpr char ComeForward[] = "come-forward\n";
// A second start waits this long for the running program, which may still be starting, to listen.
constexpr int ConnectPatienceMs = 5000;
constexpr int ConnectRetryMs = 100;
// A request is one short line; a peer that sends more is not a start of this program.
constexpr qsizetype LongestRequest = 64;

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isWritable()) {
        return QDir::cleanPath(runtime);
    }
    return QDir::tempPath();
}

// The address of a socket file; false when the path is too long for one.
bool socketAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address->sun_path)) {
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

int localSocket(int flags = 0)
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A listening socket at path that only this user can connect to. It is bound and made private in
// a folder of its own, then moved into place, so no other user can reach it in between. -1 on
// failure, with the reason.
int listenPrivately(const QString &path, QString *error)
{
    QByteArray folder = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(folder.data())) {
        *error = systemError();
        return -1;
    }
    const QByteArray staged = folder + "/s";
    const QByteArray target = QFile::encodeName(path);
    sockaddr_un address;
    if (!socketAddress(staged, &address)) {
        ::rmdir(folder.constData());
        *error = QStringLiteral("the path is too long for a socket");
        return -1;
    }
    const int listener = localSocket(SOCK_NONBLOCK);
    bool listening =
        listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    listening = listening && ::chmod(staged.constData(), S_IRUSR | S_IWUSR) == 0 &&
                ::listen(listener, SOMAXCONN) == 0 && ::rename(staged.constData(), target.constData()) == 0;
    if (!listening) {
        *error = systemError();
        ::unlink(staged.constData());
    }
    ::rmdir(folder.constData());
    if (!listening && listener >= 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

// Connects to the socket at path and sends the request; false when no program listens there.
bool sendRequest(const QByteArray &path)
{
    sockaddr_un address;
    if (!socketAddress(path, &address)) {
        return false;
    }
    const int connection = localSocket();
    if (connection < 0) {
        return false;
    }
    // A program too busy to take the connection holds a start back for a second at most.
    const timeval patience{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const bool sent = ::connect(connection, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      ::send(connection, ComeForward, std::strlen(ComeForward), MSG_NOSIGNAL) ==
                          ssize_t(std::strlen(ComeForward));
    ::close(connection);
    return sent;
}
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_socketPath(socketPath(dataFolder))
{}

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0) {
        delete m_listening;
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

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
    ::unlink(QFile::encodeName(m_socketPath).constData());
    QString error;
    m_listener = listenPrivately(m_socketPath, &error);
    if (m_listener < 0) {
        qCWarning(lcInstance) << "cannot listen on" << m_socketPath << error;
        return true;
    }
    m_listening = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptRequests);
    return true;
}

bool SingleInstance::askRunningProgramToComeForward() const
{
    const QByteArray path = QFile::encodeName(m_socketPath);
    const QDeadlineTimer patience(ConnectPatienceMs);
    while (!sendRequest(path)) {
        if (patience.hasExpired()) {
            return false;
        }
        QThread::msleep(ConnectRetryMs);
    }
    return true;
}

void SingleInstance::acceptRequests()
{
    int connection;
    while ((connection = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        watchConnection(connection);
    }
}

void SingleInstance::watchConnection(int connection)
{
    // The request is read as it comes, without waiting; the connection closes at its end.
    auto *readable = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    connect(readable, &QSocketNotifier::activated, this, [this, connection, readable, received] {
        char chunk[LongestRequest];
        ssize_t count = 0;
        while (received->size() <= LongestRequest &&
               (count = ::recv(connection, chunk, sizeof chunk, 0)) > 0) {
            received->append(chunk, count);
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && received->size() <= LongestRequest) {
            return; // more is still to come
        }
        if (*received == ComeForward) {
            qCInfo(lcInstance) << "another start asked this program to come forward";
            emit activationRequested();
        }
        readable->setEnabled(false);
        readable->deleteLater();
        ::close(connection);
    });
}

} // namespace platform
