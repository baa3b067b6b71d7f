#pragma once

#include "records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What the instructor's view shows of one learner, and the rules that read it.
namespace school {

// Marks of one topic: the learner's last mocks and recent practice.
struct TopicTally
{
    QString topic; // the questions' noesoal value
    int wrong = 0;
    int total = 0;
};

struct LearnerProgress
{
    Learner learner;
    QString seatName;
    int examCount = 0;
    QDateTime lastExamAt; // invalid when the learner has sat no mock
    int lastRight = 0;
    QString lastVerdict;
    QVector<bool> recentPasses; // the last five mocks, newest first
    QVector<TopicTally> topics;

    // Passed mocks among the last five, in percent; -1 before the first mock.
    int passRatePercent() const;
    // Ready for the real exam: the last three mocks passed.
    bool ready() const;
    // The topics with the highest share of wrong marks (at least MinimumMarks of them, at least
    // one wrong), worst first.
    QVector<TopicTally> weakestTopics(int count = 2) const;

    static constexpr int RecentMocks = 5;
    static constexpr int ReadyAfter = 3;
    static constexpr int MinimumMarks = 3;
};

// The practice menu's title of a topic (its noesoal value); the value itself when unknown.
QString topicTitle(const QString &topic);

// Comma-separated values, one line per row, every field quoted, UTF-8 with a byte-order mark so
// spreadsheet programs read the Persian text. A field that a spreadsheet would take for a
// formula (=, +, -, @) starts with an apostrophe instead.
QByteArray toCsv(const QVector<QStringList> &rows);

} // namespace school
