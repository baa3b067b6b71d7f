/*
 * Installs the delivered content into the system folder on first run and offers a copy that
 * replaces a file in one step. installContent returns early when the system database is already
 * there, and fails as Missing when the delivered folder has none. Otherwise install creates the
 * folder, takes a lock file, and checks for the database again. It then copies every other
 * delivered file without overwriting and copies the database last. The Cause each step writes is
 * the caller's, or a local one when the caller passed none.
 */
#include "contentinstall.h"

#include "safefile.h"
#include "storelog.h"
#include "tables.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

namespace store {

bool copyIntoPlace(const QString &from, const QString &to, QString *error)
{
    // The error is written only on failure, so a caller's earlier text survives a success.
    const FileOutcome outcome = copyFileDurably(from, to, Existing::Replace);
    if (!outcome.ok) {
        *error = outcome.error;
    }
    return outcome.ok;
}

namespace {
constexpr auto DatabaseName = DatabaseFileName;
// A first installation copies a few megabytes; a second copy of the program waits that long.
constexpr int InstallWaitMs = 60000;

// Never overwrites: a file the learner already has, or another copy has just placed, stays.
bool copyNew(const QString &from, const QString &to, QString *error, Cause *cause)
{
    // A file already at the target counts as copied, so a rerun after a partial installation
    // copies only what is still missing.
    if (QFileInfo::exists(to)) {
        return true;
    }
    const FileOutcome outcome = copyFileDurably(from, to, Existing::Keep);
    if (!outcome.ok) {
        *error = outcome.error;
        *cause = outcome.cause();
    }
    return outcome.ok;
}

bool install(const QString &deliveredFolder, const QString &systemFolder, QString *error, Cause *cause)
{
    const QString database = systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName);
    const QDir delivered(deliveredFolder);
    const QFileInfo folder(systemFolder);
    // A plain file at the folder's path fails here as FolderUnusable, before mkpath is tried.
    if (folder.exists() && !folder.isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(systemFolder);
        *cause = Cause::FolderUnusable;
        return false;
    }
    if (!QDir().mkpath(systemFolder)) {
        *error = QStringLiteral("cannot create %1").arg(systemFolder);
        *cause = Cause::FolderUnusable;
        return false;
    }
    QLockFile lock(database + QStringLiteral(".install.lock"));
    // tryLock waits up to InstallWaitMs. LockFailedError means another holder kept it the whole
    // time and is reported as Locked; any other lock error is reported with the cause of EACCES.
    if (!lock.tryLock(InstallWaitMs)) {
        *error = QStringLiteral("cannot lock %1 for the installation").arg(systemFolder);
        *cause = lock.error() == QLockFile::LockFailedError ? Cause::Locked : causeOfErrno(EACCES);
        return false;
    }
    // The copy that waited finds the database the first one placed.
    if (QFileInfo::exists(database)) {
        return true;
    }
    qCInfo(lcStore) << "installing the delivered content into" << systemFolder;
    const QStringList files = delivered.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // The database is skipped here and copied last at the end. If a picture fails, no database
        // exists yet, so the next start's existence check sends it through the installation again.
        if (name != QLatin1String(DatabaseName) &&
            !copyNew(delivered.filePath(name), systemFolder + QLatin1Char('/') + name, error, cause)) {
            return false;
        }
    }
    return copyNew(delivered.filePath(QLatin1String(DatabaseName)), database, error, cause);
}
} // namespace

bool installContent(const QString &deliveredFolder, const QString &systemFolder, QString *error, Cause *cause)
{
    Cause ignored = Cause::None;
    // why binds to the caller's Cause or to the local one, so install and copyNew can always write
    // through their pointer.
    Cause &why = cause ? *cause : ignored;
    why = Cause::None;
    // This fast path takes no lock, so an installed system needs no lock file.
    if (QFileInfo::exists(systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName))) {
        return true;
    }
    if (!QDir(deliveredFolder).exists(QLatin1String(DatabaseName))) {
        *error = QStringLiteral("no delivered content in %1").arg(deliveredFolder);
        why = Cause::Missing;
        return false;
    }
    return install(deliveredFolder, systemFolder, error, &why);
}

} // namespace store
