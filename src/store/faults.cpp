/*
 * Maps low-level failures onto the few Cause values: system error numbers, and the SQLite codes
 * that the Qt driver reports. causeText() turns each Cause into one fixed Persian sentence for the
 * learner, and isolatedPath() wraps a path that is set into such right-to-left text.
 */
#include "faults.h"

#include <cerrno>

namespace store {

Cause causeOfErrno(int errorNumber)
{
    // Quota and file-size errors are reported as DiskFull, and permission errors as ReadOnly. Any
    // number not listed is Other.
    switch (errorNumber) {
    case 0:
        return Cause::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Cause::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return Cause::ReadOnly;
    case ENOENT:
        return Cause::Missing;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
        return Cause::FolderUnusable;
    default:
        return Cause::Other;
    }
}

Cause causeOfSqliteCode(const QString &nativeCode)
{
    bool isNumber = false;
    // Extended codes carry the primary code in their low byte.
    const int code = nativeCode.toInt(&isNumber) & 0xff;
    // A code that is not a number gives Other. A numeric one is matched by its low byte, so "261"
    // masks to 5 and reads as Locked.
    if (!isNumber) {
        return Cause::Other;
    }
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Cause::Locked;
    case 8: // SQLITE_READONLY
    case 3: // SQLITE_PERM
        return Cause::ReadOnly;
    case 13: // SQLITE_FULL
        return Cause::DiskFull;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return Cause::NotADatabase;
    case 14: // SQLITE_CANTOPEN
        return Cause::Missing;
    default:
        return Cause::Other;
    }
}

QString causeText(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::Locked:
        return QStringLiteral("پایگاه داده را برنامه دیگری (یا نسخه دیگری از همین برنامه) قفل کرده است.");
    case Cause::ReadOnly:
        return QStringLiteral("پایگاه داده یا پوشه آن فقط‌خواندنی است.");
    case Cause::DiskFull:
        return QStringLiteral("دیسک پر است.");
    case Cause::NotADatabase:
        return QStringLiteral("این پرونده پایگاه داده برنامه نیست یا آسیب دیده است.");
    case Cause::Missing:
        return QStringLiteral("پرونده پایگاه داده پیدا نشد.");
    case Cause::FolderUnusable:
        return QStringLiteral(
            "پوشه داده‌های برنامه در دسترس نیست یا ساخته نمی‌شود.");
    case Cause::Other:
        break;
    }
    // Other falls out of the switch to a general sentence. Only None yields an empty string.
    return QStringLiteral("پایگاه داده خوانده یا نوشته نمی‌شود.");
}

QString isolatedPath(const QString &path)
{
    // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2066) + path + QChar(0x2069);
}

} // namespace store
