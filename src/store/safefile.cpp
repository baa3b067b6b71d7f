/*
 * Writes and copies files so that the target is either left as it was or replaced whole. The data
 * goes to a fresh temporary file beside the target, written in chunks straight to the descriptor,
 * synced, closed and read back. Only then is it renamed or linked over the target, and the folder
 * is synced so the new name survives too. Each step reports through FileOutcome, with errno and a
 * sentence for the log.
 */
#include "safefile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {
// The test hook lives in a function-local static, so it exists before the first write; it stays
// empty unless a test sets it.
std::function<int(const QString &)> &writeFault()
{
    static std::function<int(const QString &)> hook;
    return hook;
}

// The log sentence is the caller's words followed by the system's text for the error number.
FileOutcome failure(int errorNumber, const QString &what)
{
    FileOutcome outcome;
    outcome.ok = false;
    outcome.errorNumber = errorNumber;
    outcome.error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber));
    return outcome;
}

// write() may take fewer bytes than asked, so this loops until all are written. The hook is asked
// before each chunk: a 150 KiB file asks it three times (64, 64 and 22 KiB).
FileOutcome writeAll(int descriptor, const QString &path, const QByteArray &data)
{
    constexpr qsizetype Chunk = 64 * 1024;
    qsizetype written = 0;
    while (written < data.size()) {
        if (writeFault()) {
            if (const int injected = writeFault()(path)) {
                return failure(injected, QStringLiteral("cannot write %1").arg(path));
            }
        }
        const ssize_t n =
            ::write(descriptor, data.constData() + written, size_t(qMin(Chunk, data.size() - written)));
        // A write cut short by a signal wrote nothing and is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes would make no progress and loop without end, so it is reported as
        // EIO.
        if (n <= 0) {
            return failure(n < 0 ? errno : EIO, QStringLiteral("cannot write %1").arg(path));
        }
        written += n;
    }
    return {};
}

// The whole file written, synced and read back under its temporary name.
FileOutcome writeTemporary(const QString &temporary, const QByteArray &data)
{
    const QByteArray name = QFile::encodeName(temporary);
    // O_EXCL fails rather than open a file that already has this name, so two writers never share
    // one temporary.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return failure(errno, QStringLiteral("cannot create %1").arg(temporary));
    }
    FileOutcome outcome = writeAll(descriptor, temporary, data);
    if (outcome.ok && ::fsync(descriptor) != 0) {
        outcome = failure(errno, QStringLiteral("cannot sync %1").arg(temporary));
    }
    // A close failure is reported only when nothing failed before, so the first error is the one
    // kept.
    if (::close(descriptor) != 0 && outcome.ok) {
        outcome = failure(errno, QStringLiteral("cannot close %1").arg(temporary));
    }
    if (outcome.ok) {
        QFile check(temporary);
        if (!check.open(QIODevice::ReadOnly) || check.readAll() != data) {
            outcome = failure(EIO, QStringLiteral("%1 does not read back as written").arg(temporary));
        }
    }
    // On failure the partial temporary is removed; the target has not been touched yet.
    if (!outcome.ok) {
        ::unlink(name.constData());
    }
    return outcome;
}

// A rename or link is on the disk only once its folder is.
void syncFolder(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
} // namespace

// For /data/app.db the result looks like /data/app.db.4211-0-0a1b2c3d.partial: the process id, a
// counter that differs on each call in this process, and eight hex digits of random.
QString temporaryNameFor(const QString &path)
{
    static QAtomicInt counter;
    return QStringLiteral("%1.%2-%3-%4.partial")
        .arg(path)
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

FileOutcome writeFileDurably(const QString &path, const QByteArray &data)
{
    const QString temporary = temporaryNameFor(path);
    FileOutcome outcome = writeTemporary(temporary, data);
    if (!outcome.ok) {
        return outcome;
    }
    // rename() replaces the target in one step, so readers see the old file or the new one, never
    // a mix.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        outcome = failure(errno, QStringLiteral("cannot move %1 into place").arg(path));
        ::unlink(QFile::encodeName(temporary).constData());
        return outcome;
    }
    syncFolder(path);
    return outcome;
}

FileOutcome copyFileDurably(const QString &from, const QString &to, Existing existing)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return failure(source.error() == QFileDevice::OpenError && !source.exists() ? ENOENT : EACCES,
                       QStringLiteral("cannot read %1").arg(from));
    }
    const QByteArray data = source.readAll();
    const QString temporary = temporaryNameFor(to);
    FileOutcome outcome = writeTemporary(temporary, data);
    if (!outcome.ok) {
        return outcome;
    }
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const QByteArray targetName = QFile::encodeName(to);
    // link() never replaces a file; rename() replaces one in a single step.
    const bool placed = existing == Existing::Keep
                            ? ::link(temporaryName.constData(), targetName.constData()) == 0
                            : ::rename(temporaryName.constData(), targetName.constData()) == 0;
    // With Keep, EEXIST means another writer placed the target first, and that counts as success.
    // The temporary is removed in every case: after link() it is a second name, and after rename()
    // it is already gone.
    if (!placed && !(existing == Existing::Keep && errno == EEXIST)) {
        outcome = failure(errno, QStringLiteral("cannot move %1 into place").arg(to));
    }
    ::unlink(temporaryName.constData());
    if (outcome.ok) {
        syncFolder(to);
    }
    return outcome;
}

void setWriteFaultForTesting(std::function<int(const QString &path)> fault)
{
    writeFault() = std::move(fault);
}

} // namespace store
