#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>

class QSqlDatabase;

// The learner's own record in the learner's database (tblPasokhha, tblKarnameAzmoonha): every
// statement on it. The tables are made on first write; a database without
// them reads as an empty record.
namespace store {

enum class AnswerOutcome
{
    Wrong = 0,
    Right = 1,
    Shown = 2 // the learner asked for the right answer: seen, never counted as right
};

struct AnswerRow
{
    int questionId = 0;
    int storedChoice = 0; // the choice's column G1 to G4 as 1 to 4; 0 for a shown answer
    AnswerOutcome outcome = AnswerOutcome::Wrong;
    bool inExam = false;
    QDateTime time; // UTC
};

// Appends answers, in order, in one transaction on a connection of its own: callable from any one
// thread at a time. All or none: false, with the reason, when the database did not take them.
bool recordAnswers(const QString &connectionString, const QVector<AnswerRow> &answers, QString *error);
inline bool recordAnswer(const QString &connectionString, const AnswerRow &answer, QString *error)
{
    return recordAnswers(connectionString, {answer}, error);
}

// The answers to questions still in the bank, oldest first.
bool readAnswerHistory(QVector<AnswerRow> *rows, QString *error);

// The topic (noesoal) of every question in the bank, by id.
bool readQuestionTopics(QHash<int, QString> *topics, QString *error);

// One graded exam as it was shown and answered.
struct ExamRecord
{
    qint64 resultId = 0;                        // the ID of its row in tblNatayejeAzmoonha
    QDateTime graded;                           // UTC
    std::array<quint8, 5> order{0, 1, 2, 3, 4}; // as ExamState::choiceOrder
    QVector<int> ids;                           // the 30 question ids, exam question k at k - 1
    QVector<quint8> marks;                      // display positions 1 to 4, 0 for none
    QVector<quint8> key;                        // display positions of the right choices, 0 for none

    bool isWellFormed() const;
};

// Writes the record on an open connection, inside the caller's transaction (the one that writes
// its result row), making the table on first use.
bool writeExamRecord(QSqlDatabase &db, const ExamRecord &record, QString *error);
// The record of one result; *found is false when that exam has none (graded before records were
// kept, or its record could not be written).
bool readExamRecord(qint64 resultId, ExamRecord *record, bool *found, QString *error);

// Every stored result in ID order, with the time of grading where its record has one.
struct ExamHistoryEntry
{
    qint64 resultId = 0;
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    QString verdict;
    QDateTime graded; // invalid when the exam has no record
};
bool readExamHistory(QVector<ExamHistoryEntry> *entries, QString *error);

// Marks the answers to questions the bank no longer holds as orphaned, on an open connection (the
// content update's). Their rows stay; they no longer count in the drill or the progress.
bool markOrphanedAnswers(QSqlDatabase &db, QString *error);

} // namespace store
