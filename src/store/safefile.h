#pragma once

#include "faults.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace store {

// The outcome of a file operation: the system's error number and a sentence for the log.
struct FileOutcome
{
    bool ok = true;
    int errorNumber = 0;
    QString error;

    Cause cause() const { return ok ? Cause::None : causeOfErrno(errorNumber); }
};

// A name beside path that no other copy of the program uses at the same time.
QString temporaryNameFor(const QString &path);

// Writes the file under a temporary name, without a user-space buffer, syncs it to the disk, reads
// it back, and only then moves it over path in one step. On any failure path is left as it was:
// a full disk never turns a file into an empty one.
FileOutcome writeFileDurably(const QString &path, const QByteArray &data);

enum class Existing
{
    Replace,
    Keep
};

// Copies from into to in the same careful way. With Existing::Keep a file already at to (placed
// there by another copy of the program a moment before) is never replaced, and that is success.
FileOutcome copyFileDurably(const QString &from, const QString &to, Existing existing);

// Tests stand in for a failing disk: the hook is asked before every write with the path written
// to and answers an error number to fail with (ENOSPC for a full disk), or 0.
void setWriteFaultForTesting(std::function<int(const QString &path)> fault);

} // namespace store
