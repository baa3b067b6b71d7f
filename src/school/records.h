#pragma once

#include "store/outbox.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QVector>

// What a seat sends to the school's server, as plain values: no widget, no statement. Each row
// carries a UUID made on the seat, so that sending it twice stores it once.
namespace school {

// One learner of the school, known by a national-id-like code that tells namesakes apart.
struct Learner
{
    QUuid id;
    QString name;
    QString code; // ten digits

    bool isValid() const { return !id.isNull() && !name.trimmed().isEmpty() && isValidCode(code); }
    // Ten digits, Latin or Persian, after normalising: namesakes differ by it.
    static bool isValidCode(const QString &code);
    static QString normalisedCode(const QString &code);

    QJsonObject toJson() const;
    static Learner fromJson(const QJsonObject &object);
};

// One graded exam: the local result row plus when it ended, who sat it and what was asked.
struct ExamRecord
{
    QUuid id;
    QUuid learner;
    QDateTime finishedAt; // UTC
    QString elapsed;      // the results table's time text, "35 : 12"
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    QString verdict; // "قبول" or "مردود"
    bool passed = false;
    QVector<int> questionIds; // the 30 ids, in the order they were asked
    QVector<int> marks;       // the learner's mark of each (display position 1 to 4, 0 for none)
    QVector<int> key;         // the right display position of each

    QJsonObject toJson() const;
    static ExamRecord fromJson(const QJsonObject &object);
};

// One mark of the learner's answer record, in practice or in an exam.
struct AnswerRecord
{
    QUuid id;
    QUuid learner;
    QUuid exam; // null for practice
    int questionId = 0;
    int choice = 0; // the stored choice position (the G column, 1 to 4) the learner marked
    bool right = false;
    bool inExam = false;
    QDateTime answeredAt; // UTC

    QJsonObject toJson() const;
    static AnswerRecord fromJson(const QJsonObject &object);
};

// Where a graded exam goes besides the local results table.
class ExamRecordSink
{
public:
    virtual ~ExamRecordSink() = default;
    // The rows that wait for the server with this exam (the record completed first, as with its
    // learner): queued in the transaction that stores the exam's result row, or kept with that
    // row when the database cannot take it now and queued when it does.
    virtual QVector<store::outbox::Row> rowsToQueue(ExamRecord &record) = 0;
    // The result row and the rows queued with it are stored.
    virtual void resultStored(const ExamRecord &record) = 0;
};

// Persian digits for Latin ones: "3" gives "۳".
QString persianDigits(const QString &text);
inline QString persianNumber(qint64 value)
{
    return persianDigits(QString::number(value));
}

} // namespace school
