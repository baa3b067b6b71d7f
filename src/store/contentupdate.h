#pragma once

#include <QString>

#include <functional>

namespace store {

// Brings the learner's content up to the delivered one. The delivered database carries a
// content version (its user version, 1 or more). When it is newer than the learner's, the
// content tables and pictures become the delivered ones while the learner's settings and every
// stored result (with its ID and its id) are kept exactly. All or nothing: the learner's database
// is never written to; a new one is built beside it, passes the same check as at start, and is
// moved into place in one step, after the pictures. A database without a version (made by hand)
// or one whose tables do not fit is never altered.
//
// What an update cut short left behind (kept pictures, the copy of the database) is dealt with
// first: finished when the new database is in place and whole, rolled back otherwise. A learner
// database that fails the check while the copy kept by the last update passes is replaced by
// that copy (rolledBack).
struct ContentUpdate
{
    enum class Outcome
    {
        UpToDate,
        Updated,
        Unversioned,
        NotUpdatable,
        NoDeliveredContent,
        Failed
    };
    Outcome outcome = Outcome::UpToDate;
    int learnerVersion = 0;
    int deliveredVersion = 0;
    bool rolledBack = false;
    QString error;

    // What the learner is told about this update; empty when there is nothing to tell.
    QString notice() const;
};

ContentUpdate updateContent(const QString &deliveredFolder, const QString &systemFolder);

// The content version of a database file, read without writing to it; -1 when it cannot be read.
int contentVersion(const QString &databasePath);

// Tests make an update fail at a named step ("pictures", "backup", "build", "switch") to prove
// that a failure at that point leaves the learner's database as it was. A step may also stand
// for a kill: the hook then throws, and the update's leftovers stay as a kill leaves them.
void setUpdateFaultForTesting(std::function<bool(const QString &step)> fault);

} // namespace store
