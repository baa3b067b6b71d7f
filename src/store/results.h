#pragma once

#include "faults.h"
#include "outbox.h"
#include "record.h"

#include <QString>

#include <functional>
#include <optional>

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

// What is written with a result row, in the row's own transaction: the exam's record and the
// rows that wait for a school's server. When the database does not take the row now, its
// companion is kept with it and written with it later, in one transaction, exactly once.
struct ResultCompanion
{
    std::optional<ExamRecord> record; // its resultId is the row's ID, set when the row is written
    QVector<outbox::Row> queued;

    bool isEmpty() const { return !record && queued.isEmpty(); }
    // One word of printable text (no blank, tab or line end) for the pending file, and back.
    QByteArray encoded() const;
    static std::optional<ResultCompanion> decoded(const QByteArray &text);
};

// As storeResult(), with the companion in the row's transaction: the row is written with its
// companion or not at all. When either cannot be written now, both are kept, as one, for later.
StoreOutcome storeResultWith(ResultRow row, const ResultCompanion &companion);

// Called, on the thread that stores results, whenever rows with a companion have been written
// (also kept rows written later, by a retry or at the next start): their queued rows now wait.
void setCompanionStoredHandler(std::function<void()> handler);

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
