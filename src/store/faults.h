#pragma once

#include <QString>

namespace store {

// Why the database or a file beside it could not be used, in the few kinds a learner can act on.
enum class Cause
{
    None,
    Locked,
    ReadOnly,
    DiskFull,
    NotADatabase,
    Missing,
    FolderUnusable,
    Other
};

// The cause behind a system error number (errno) of a failed file operation.
Cause causeOfErrno(int errorNumber);
// The cause behind an SQLite result code, as the Qt driver reports it in nativeErrorCode().
Cause causeOfSqliteCode(const QString &nativeCode);

// One Persian sentence that names the cause ("the database is locked by another program ...").
QString causeText(Cause cause);

// A path inside right-to-left text: isolated as left to right, so that its separators and its
// leading slash stay where they belong.
QString isolatedPath(const QString &path);

} // namespace store
