#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

namespace store {

// One graded exam as the results table stores it.
struct ResultRow
{
    QString time; // elapsed time, seconds first: "35 : 12"
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    QString verdict;

    // A row read back from the pending file must look exactly like one grading makes.
    bool isWellFormed() const;
    QString insertStatement() const;
};

// Appends the row to the results table. When the database does not accept it (read-only,
// locked, disk full), the row is kept, in memory and in a file beside the database, and written
// before the next row or at the next start, exactly once. Rows kept from before are written
// first, in order. Returns false with the reason when the row could not be written now.
bool storeResult(const ResultRow &row, QString *error);

// What is written with a result row, in the row's own transaction, given the row's new ID (the
// exam's record). False, with the reason, when it cannot be written.
using ResultCompanion = std::function<bool(QSqlDatabase &db, qint64 resultId, QString *error)>;

// As storeResult(), and the companion with the row in one transaction when the row is written
// now. A companion that fails never costs the row: it is then stored alone and companionError
// says why (also when the row is kept for later, which keeps no companion).
bool storeResultWith(const ResultRow &row, const ResultCompanion &companion, QString *error,
                     QString *companionError);

// Writes the rows kept from before; true when none remain.
bool flushPendingResults(QString *error);

// Number of rows still waiting (for tests and messages).
int pendingResultCount();

} // namespace store
