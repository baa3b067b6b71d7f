#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>

// The statements that select question sets and training pages, and the reads of the question
// bank that are not a window's data control.
namespace store {

// "select [sooratesoal],[G1] as expG<order1>,..." for the given order of the four choices:
// order[i] is the display position of the choice stored in column Gi.
QString selectHead(const std::array<quint8, 5> &order);
// A practice set: every question whose topic (noesoal) is the given one.
QString practiceSetSource(const std::array<quint8, 5> &order, const QString &topic);
QString practiceRecordSource(const std::array<quint8, 5> &order, const QString &whereClause);
// The WHERE clause of a topic's practice set: " where [noesoal]='<topic>'".
QString topicWhereClause(const QString &topic);
// The WHERE clause of a set of given questions, in the given order (ids the bank no longer holds
// are left out).
QString idSetWhereClause(const QVector<int> &ids);
// The id and text of each question a WHERE clause selects, in the order the set's own statement
// returns them (the same table, the same clause).
struct SetQuestion
{
    int id = 0;
    QString text;
};
bool readSetQuestions(const QString &whereClause, QVector<SetQuestion> *questions, QString *error);
// An exam set: the drawn questions ("ID=7 Or ID=64 Or ..."), in id order.
QString examRecordSource(const std::array<quint8, 5> &order, const QString &condition);

// The pages of one training topic (its id in tblAmoozesh), in page order.
QString topicPagesSource(int topicId);

// Every stored exam result, as the results grid reads it: the table itself.
QString examResultsSource();

// The ids the question table holds from first up to, not including, pastLast: only the exam's
// bands, however many questions the bank holds beside them. False, with the reason, when they
// cannot be read.
bool readQuestionIds(int first, int pastLast, QSet<int> *ids, QString *error);

// The topic (noesoal) of every question of the database at that path.
bool readQuestionTopics(const QString &databasePath, QHash<int, QString> *topics, QString *error);

} // namespace store
