#pragma once

#include "records.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The seat's side of school mode without a widget: the rows queued for the server in each
// learner's database, and the learners known on this seat.
namespace school {

inline constexpr auto LearnerKind = "learner";
inline constexpr auto ExamKind = "exam";
inline constexpr auto AnswersKind = "answers";

// Queue rows on an open connection to the learner's database (inside the caller's transaction,
// when it has one). The exam and the learner are queued under their own UUID; answers go as one
// row of their own that carries each answer's UUID.
bool queueLearner(QSqlDatabase db, const Learner &learner, QString *error);
bool queueExam(QSqlDatabase db, const ExamRecord &exam, QString *error);
// The exam's row as it waits in the queue.
store::outbox::Row examRow(const ExamRecord &exam);
bool queueAnswers(QSqlDatabase db, const QVector<AnswerRecord> &answers, QString *error);

// The same on the learner's database file, through a connection of its own.
bool queueLearnerAt(const QString &databasePath, const Learner &learner, QString *error);
bool queueAnswersAt(const QString &databasePath, const QVector<AnswerRecord> &answers, QString *error);

// The folder below the shared data folder that holds each learner's own: learners/<code>.
QString learnersFolder();
QString learnerFolderName(const Learner &learner);
// The learners who have a folder on this seat, by name.
QVector<Learner> localLearners();
// Writes learner.ini into the learner's folder, creating it.
bool saveLocalLearner(const Learner &learner, QString *error);
// Each learner's database on this seat: the queues the sender empties.
QStringList learnerDatabases();
// Exams waiting in these databases; rows of every kind.
int waitingExams(const QStringList &databases);
int waitingRows(const QStringList &databases);
// Rows the server refused for good, kept aside in these databases.
int setAsideRows(const QStringList &databases);

} // namespace school
