#pragma once

#include <QString>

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

// Writes the rows kept from before; true when none remain.
bool flushPendingResults(QString *error);

// Number of rows still waiting (for tests and messages).
int pendingResultCount();

} // namespace store
