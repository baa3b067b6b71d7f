// Writes exam results with their records and answers into the learner's database without end,
// until it is killed: the kill test of tst_record ends it in the midst of a write.
#include "store/paths.h"
#include "store/record.h"
#include "store/results.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    store::ExamRecord record;
    record.order = {0, 3, 1, 4, 2};
    for (int k = 1; k <= 30; ++k) {
        record.ids.append(k);
        record.marks.append(quint8(k % 5));
        record.key.append(quint8(k % 4 + 1));
    }
    const store::ResultRow row{QStringLiteral("01 : 02"), 10, 10, 10, QStringLiteral("مردود"), {}};
    for (int written = 0;; ++written) {
        QString error;
        record.graded = QDateTime::currentDateTimeUtc();
        store::ResultCompanion companion;
        companion.record = record;
        const bool stored =
            store::storeResultWith(row, companion).saved == store::StoreOutcome::Saved::Stored;
        store::AnswerRow answer;
        answer.questionId = written % 30 + 1;
        answer.storedChoice = 2;
        answer.outcome = store::AnswerOutcome::Right;
        answer.time = record.graded;
        if (!stored || !store::recordAnswer(store::connectionString(), answer, &error)) {
            qWarning("write failed: %s", qPrintable(error));
            return 1;
        }
    }
}
