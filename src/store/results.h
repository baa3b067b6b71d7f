#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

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

// What else is written with a result row, on its connection and inside its transaction: both
// are kept or neither.
using WithResult = std::function<bool(QSqlDatabase db, QString *error)>;

// Appends the row to the results table. When the database does not accept it (read-only,
// locked, disk full), the row is kept, in memory and in a file beside the database, and written
// before the next row or at the next start, exactly once. Rows kept from before are written
// first, in order. Returns false with the reason when the row could not be written now.
// withResult, when given, is written in the same transaction as the row; a row kept for later
// is written without it.
bool storeResult(const ResultRow &row, QString *error, const WithResult &withResult = {});

// Writes the rows kept from before; true when none remain.
bool flushPendingResults(QString *error);

// Number of rows still waiting (for tests and messages).
int pendingResultCount();

} // namespace store
