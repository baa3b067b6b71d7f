#pragma once

#include "store/record.h"

#include <QString>
#include <QVector>

// What the learner's record tells, without any widget: the mistakes drill, the progress per
// topic, the exams over time, and dates as a learner reads them.
namespace record {

// The mistakes drill, a simple Leitner rule over each question's answers, oldest first: a wrong
// mark puts the question into the drill; two right marks in a row then take it out; a shown
// answer while it is in starts that count again. Shown answers alone never put a question in.
// The questions in the drill, the one whose latest mistake is oldest first.
QVector<int> mistakeDrill(const QVector<store::AnswerRow> &history);

// A practice topic: its questions' noesoal value and its menu caption.
struct Topic
{
    QString topic;
    QString caption;
};
// The ten practice topics, in the order of their menu.
const QVector<Topic> &practiceTopics();

struct TopicProgress
{
    Topic topic;
    int seen = 0;           // questions marked or shown at least once
    int rightAtLastTry = 0; // questions whose latest mark is right
    int total = 0;          // questions of the topic in the bank
};
// The figures of each topic, in the topics' order; questions outside them are left out.
QVector<TopicProgress> topicProgress(const QVector<store::AnswerRow> &history,
                                     const QHash<int, QString> &topicOfQuestion,
                                     const QVector<Topic> &topics);

// One mock exam on the chart: its errors (every answer not right, unanswered included) and the
// time it was graded where that is known.
struct ExamPoint
{
    qint64 resultId = 0;
    int errors = 0;
    bool passed = false;
    QDateTime graded;
};
QVector<ExamPoint> examPoints(const QVector<store::ExamHistoryEntry> &history);
// An exam passes with at most this many errors.
inline constexpr int PassErrors = 3;

// Reads everything the progress window shows. False, with the reason, when the database could
// not be read.
struct Progress
{
    QVector<TopicProgress> topics;
    QVector<ExamPoint> exams;
};
bool readProgress(Progress *progress, QString *error);
// Reads the questions of the mistakes drill.
bool readMistakeDrill(QVector<int> *ids, QString *error);

// A number in Persian digits.
QString persianDigits(const QString &text);
// The local date and time of a moment in the Solar Hijri calendar, in Persian digits:
// "۱۴۰۵/۰۹/۲۱ ۱۴:۰۵"; an empty text for an invalid moment.
QString persianDateTime(const QDateTime &moment);

} // namespace record
