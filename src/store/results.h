#pragma once

#include "faults.h"

#include <QString>

#include <functional>

class QSqlDatabase;

namespace store {

// One graded exam as the results table stores it, with the id made when it was graded.
struct ResultRow
{
    QString time; // elapsed time, seconds first: "35 : 12"
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    QString verdict;
    // A UUID. The database keeps every stored id, so a result written twice (again after a kill,
    // or by a second copy of the program) is stored once.
    QString id;

    // A row read back from the pending file must look exactly like one grading makes.
    bool isWellFormed() const;
    QString insertStatement() const;
};

// A new id for a result being graded now.
QString newResultId();

struct StoreOutcome
{
    enum class Saved
    {
        Stored,     // in the database
        KeptOnDisk, // in the pending file beside the database, written later exactly once
        NotSaved    // in memory only: lost when the program ends unless stored before
    };
    Saved saved = Saved::Stored;
    Cause cause = Cause::None; // why the database did not take it now
    QString error;             // the engine's or the system's words, for the log

    // What the learner is told when the result is not in the database; empty when it is.
    QString message() const;
};

// The question asked when the program is closed while results are kept in memory only.
QString unsavedResultsOnExitMessage(int count);

// Appends the row (given an id when it has none) to the results table. Rows kept from before
// are written first, in order. The database is never waited for longer than a frame; when it
// does not take the row (locked, read-only, full), the row is kept in memory and in a file
// beside the database, and tried again in the background and at the next start.
StoreOutcome storeResult(ResultRow row);

// What is written with a result row, in the row's own transaction, given the row's new ID (the
// exam's record). False, with the reason, when it cannot be written.
using ResultCompanion = std::function<bool(QSqlDatabase &db, qint64 resultId, QString *error)>;

// As storeResult(), and the companion with the row in one transaction when the row is written
// now. A companion that fails never costs the row: it is then stored (or kept) alone and
// companionError says why (also when the row is kept for later, which keeps no companion).
StoreOutcome storeResultWith(ResultRow row, const ResultCompanion &companion, QString *companionError);

// Writes the rows kept from before; true when none remain.
bool flushPendingResults(QString *error);

// Rows still waiting, in the pending file or in memory (for tests and messages).
int pendingResultCount();
// Rows kept in memory only: lost if the program ends now.
int unsavedResultCount();

// Tests stand in for a kill at a named point ("stored": a row committed, the pending file not
// yet rewritten), and for a new process by forgetting the rows kept in memory.
void setResultCrashPointForTesting(std::function<void(const QString &point)> hook);
void forgetKeptResultsForTesting();

} // namespace store
