/*
 * Converts the school records to and from JSON objects with fixed keys. UUIDs are written without
 * braces, and times are written as UTC ISO text with milliseconds. Reading never fails: missing or
 * mistyped fields come back as null UUIDs, zero, false, empty text or an invalid time. It also
 * maps learner codes between Persian, Arabic-Indic and Latin digits, for comparing codes and for
 * showing them.
 */
#include "records.h"

#include <QJsonArray>

namespace school {

namespace {
QJsonArray toArray(const QVector<int> &values)
{
    QJsonArray array;
    for (int value : values) {
        array.append(value);
    }
    return array;
}

QVector<int> fromArray(const QJsonValue &value)
{
    QVector<int> values;
    // A value that is not an array gives an empty list, and an item that is not a number reads as
    // 0.
    for (const QJsonValue &item : value.toArray()) {
        values.append(item.toInt());
    }
    return values;
}

QString timeText(const QDateTime &time)
{
    // Converted to UTC first, so the text ends in Z and reads back as the same moment; an invalid
    // time gives empty text.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFrom(const QJsonValue &value)
{
    // Empty or malformed text gives an invalid QDateTime, which stays invalid after toUTC.
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return time.toUTC();
}
} // namespace

QString Learner::normalisedCode(const QString &code)
{
    QString latin;
    for (const QChar c : code) {
        // Persian digits U+06F0 to U+06F9 and Arabic-Indic digits U+0660 to U+0669 become Latin
        // ones, and spaces and hyphens are dropped. Anything else, letters included, stays, so
        // isValidCode can reject it. Example: "۰۱۲-۳۴۵ ۶۷۸۹" gives "0123456789".
        if (c >= QChar(0x06F0) && c <= QChar(0x06F9)) {
            latin.append(QChar('0' + (c.unicode() - 0x06F0)));
        } else if (c >= QChar(0x0660) && c <= QChar(0x0669)) {
            latin.append(QChar('0' + (c.unicode() - 0x0660)));
        } else if (!c.isSpace() && c != QLatin1Char('-')) {
            latin.append(c);
        }
    }
    return latin;
}

bool Learner::isValidCode(const QString &code)
{
    // Normalises the code itself, so raw text from the code field can be passed; only the length
    // and the digits are checked, with no checksum.
    const QString latin = normalisedCode(code);
    if (latin.size() != 10) {
        return false;
    }
    for (const QChar c : latin) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QJsonObject Learner::toJson() const
{
    return {{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), name},
            {QStringLiteral("code"), code}};
}

Learner Learner::fromJson(const QJsonObject &object)
{
    // Nothing is checked here; isValid() tells whether the object held a usable learner.
    return {QUuid::fromString(object.value(QStringLiteral("id")).toString()),
            object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("code")).toString()};
}

QJsonObject ExamRecord::toJson() const
{
    return {{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("learner"), learner.toString(QUuid::WithoutBraces)},
            {QStringLiteral("finishedAt"), timeText(finishedAt)},
            {QStringLiteral("elapsed"), elapsed},
            {QStringLiteral("right"), right},
            {QStringLiteral("wrong"), wrong},
            {QStringLiteral("unanswered"), unanswered},
            {QStringLiteral("verdict"), verdict},
            {QStringLiteral("passed"), passed},
            {QStringLiteral("questionIds"), toArray(questionIds)},
            {QStringLiteral("marks"), toArray(marks)},
            {QStringLiteral("key"), toArray(key)}};
}

ExamRecord ExamRecord::fromJson(const QJsonObject &object)
{
    ExamRecord record;
    record.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    record.learner = QUuid::fromString(object.value(QStringLiteral("learner")).toString());
    record.finishedAt = timeFrom(object.value(QStringLiteral("finishedAt")));
    // elapsed travels as the results table's text, not as a number of seconds.
    record.elapsed = object.value(QStringLiteral("elapsed")).toString();
    record.right = object.value(QStringLiteral("right")).toInt();
    record.wrong = object.value(QStringLiteral("wrong")).toInt();
    record.unanswered = object.value(QStringLiteral("unanswered")).toInt();
    record.verdict = object.value(QStringLiteral("verdict")).toString();
    record.passed = object.value(QStringLiteral("passed")).toBool();
    record.questionIds = fromArray(object.value(QStringLiteral("questionIds")));
    record.marks = fromArray(object.value(QStringLiteral("marks")));
    record.key = fromArray(object.value(QStringLiteral("key")));
    return record;
}

QJsonObject AnswerRecord::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
                       {QStringLiteral("learner"), learner.toString(QUuid::WithoutBraces)},
                       {QStringLiteral("questionId"), questionId},
                       {QStringLiteral("choice"), choice},
                       {QStringLiteral("right"), right},
                       {QStringLiteral("inExam"), inExam},
                       {QStringLiteral("answeredAt"), timeText(answeredAt)}};
    // The exam key is left out for practice, and reading a record back without that key gives a
    // null UUID again.
    if (!exam.isNull()) {
        object.insert(QStringLiteral("exam"), exam.toString(QUuid::WithoutBraces));
    }
    return object;
}

AnswerRecord AnswerRecord::fromJson(const QJsonObject &object)
{
    AnswerRecord record;
    record.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    record.learner = QUuid::fromString(object.value(QStringLiteral("learner")).toString());
    record.exam = QUuid::fromString(object.value(QStringLiteral("exam")).toString());
    record.questionId = object.value(QStringLiteral("questionId")).toInt();
    record.choice = object.value(QStringLiteral("choice")).toInt();
    record.right = object.value(QStringLiteral("right")).toBool();
    record.inExam = object.value(QStringLiteral("inExam")).toBool();
    record.answeredAt = timeFrom(object.value(QStringLiteral("answeredAt")));
    return record;
}

QString persianDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Only ASCII 0 to 9 change: "12:05" keeps its colon and gets four Persian digits.
            c = QChar(0x06F0 + (c.unicode() - '0'));
        }
    }
    return result;
}

} // namespace school
