#pragma once

#include <QString>

#include <functional>

namespace store {

// Brings the learner's content up to the delivered one. The delivered database carries a
// content version (its user version, 1 or more). When it is newer than the learner's, the
// content tables and pictures become the delivered ones while the learner's settings (tblTanzimat
// and the learner's own tblTanzimateKarbar) and every stored result (with its ID) are kept
// exactly. All or nothing: the learner's database is never written to; a new one is built beside
// it and moved into place in one step, after the pictures.
// A database without a version (made by hand) or one whose tables do not fit is never altered.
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
    QString error;
};

ContentUpdate updateContent(const QString &deliveredFolder, const QString &systemFolder);

// The content version of a database file, read without writing to it; -1 when it cannot be read.
int contentVersion(const QString &databasePath);

// Tests make an update fail at a named step ("pictures", "backup", "build", "switch") to prove
// that a failure at that point leaves the learner's database as it was.
void setUpdateFaultForTesting(std::function<bool(const QString &step)> fault);

} // namespace store
