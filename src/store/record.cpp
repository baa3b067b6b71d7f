/*
 * Reads and writes the learner's answer log and exam records through Qt SQL on SQLite.
 * recordAnswers opens a connection from the string it is given and wraps all its inserts in one
 * immediate transaction. The readers open the learner database through connectionString() and
 * treat a missing table as an empty result. writeExamRecord and markOrphanedAnswers run on a
 * connection the caller already holds, so they join the caller's transaction. Times are stored as
 * UTC ISO text with milliseconds and choices as digit strings, so utcText/fromUtcText and
 * digits/fromDigits must stay matched pairs.
 */
#include "record.h"

#include "connection.h"
#include "paths.h"
#include "storelog.h"
#include "tables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {
// The fixed length of an exam's id, mark and key lists; isWellFormed rejects any record whose
// lists have another length.
constexpr int ExamQuestions = 30;

// Runs one plain statement; on failure the error gives the statement followed by the driver's
// text, so the message says which statement failed.
bool run(QSqlQuery &query, const QString &statement, QString *error)
{
    if (!query.exec(statement)) {
        *error = statement + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    return true;
}

// Same as run, for a query already prepared and bound; lastQuery gives the prepared text,
// placeholders included, for the message.
bool runPrepared(QSqlQuery &query, QString *error)
{
    if (!query.exec()) {
        *error = query.lastQuery() + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    return true;
}

// Creates the table when it is missing. The index is added only when the reference is the very
// object tables::answers() returns, because the comparison is by address, not by name.
bool ensureTable(QSqlDatabase &db, const tables::Table &table, QString *error)
{
    QSqlQuery query(db);
    if (!run(query, table.createIfMissingStatement(), error)) {
        return false;
    }
    // The drill and the progress read a question's answers in order.
    if (&table == &tables::answers()) {
        return run(query,
                   QStringLiteral("create index if not exists tblPasokhhaSoalID on tblPasokhha (SoalID, ID)"),
                   error);
    }
    return true;
}

// Looks the table up by name in sqlite_master. A failure to run the query or to read the count
// counts as absent, so readers then report an empty record rather than an error.
bool tableExists(QSqlDatabase &db, const tables::Table &table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(QLatin1String(table.name));
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// Converting to UTC before formatting gives every stored time the same zone, whatever the caller's
// QDateTime used.
QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Parses text written by utcText. Unparsable text gives an invalid QDateTime, which is returned as
// is; a valid one is normalised to UTC.
QDateTime fromUtcText(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : time;
}

// Each value becomes one character, so {2,0,4} gives "204". Values above 9 would not give digits,
// and writeExamRecord runs isWellFormed first, which limits the values to 0 to 4.
QString digits(const QVector<quint8> &values)
{
    QString text;
    for (const quint8 value : values) {
        text.append(QChar(u'0' + value));
    }
    return text;
}

// The inverse of digits for 0 to 4. Any other character maps to 0xFF, which isWellFormed rejects.
// For example, "31x" gives {3,1,255}, so a damaged column makes the record unreadable rather than
// wrong.
QVector<quint8> fromDigits(const QString &text)
{
    QVector<quint8> values;
    for (const QChar c : text) {
        values.append(c >= u'0' && c <= u'4' ? quint8(c.unicode() - u'0') : quint8(0xFF));
    }
    return values;
}

// The learner database named by connectionString(), used by every reader here; recordAnswers
// instead takes its string from the caller.
std::unique_ptr<Connection> openLearnerDatabase(QString *error)
{
    return Connection::open(connectionString(), error);
}
} // namespace

bool recordAnswers(const QString &connectionString, const QVector<AnswerRow> &answers, QString *error)
{
    // A connection of its own, released with the connection object, so the transaction below is
    // not shared with any other caller's work.
    auto connection = Connection::open(connectionString, error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    // "immediate" takes the write lock at once (waiting for it as long as the busy timeout): a
    // transaction that reads first could find the lock taken and give up at once.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("begin immediate"))) {
        *error = begin.lastError().text();
        return false;
    }
    const tables::Table &table = tables::answers();
    // From here on, written tracks success: any failed step stops further inserts and leads to the
    // rollback at the end, so part of a batch is never committed.
    bool written = ensureTable(db, table, error);
    QSqlQuery insert(db);
    // Columns 1 to 5 of the table, skipping column 0. The five binds below must follow that column
    // order: question, choice, outcome, exam flag, time.
    if (written && !insert.prepare(table.insertStatement(table.columnNames().mid(1, 5)))) {
        *error = insert.lastError().text();
        written = false;
    }
    for (const AnswerRow &answer : answers) {
        if (!written) {
            break;
        }
        insert.addBindValue(answer.questionId);
        // A shown answer stores Null as its choice, not the 0 that AnswerRow carries.
        insert.addBindValue(answer.outcome == AnswerOutcome::Shown ? QVariant()
                                                                   : QVariant(answer.storedChoice));
        // The enum's numeric value (0 wrong, 1 right, 2 shown), which readAnswerHistory decodes
        // back.
        insert.addBindValue(int(answer.outcome));
        insert.addBindValue(answer.inExam ? 1 : 0);
        insert.addBindValue(utcText(answer.time));
        written = runPrepared(insert, error);
    }
    // Ends the prepared statement so none is still active on the connection when the transaction
    // is committed or rolled back.
    insert.finish();
    if (written && db.commit()) {
        return true;
    }
    // Only a failed commit needs a message here; every earlier failure has already set *error.
    if (written) {
        *error = db.lastError().text();
    }
    // Reached both after a failed step and after a failed commit, so none of the batch is kept in
    // either case.
    db.rollback();
    return false;
}

bool readAnswerHistory(QVector<AnswerRow> *rows, QString *error)
{
    auto connection = openLearnerDatabase(error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    // A database that never recorded an answer has no table: the history is empty, and that is not
    // an error.
    if (!tableExists(db, tables::answers())) {
        return true;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Leaves out rows marked orphaned and any answer whose question is no longer in tblsoalat.
    // Ordering by ID gives insertion order, oldest first.
    if (!run(query,
             QStringLiteral("select SoalID, Gozine, Natije, Azmoon, Zaman from tblPasokhha where Yatim = 0 "
                            "and SoalID in (select id from tblsoalat) order by ID"),
             error)) {
        return false;
    }
    while (query.next()) {
        AnswerRow row;
        row.questionId = query.value(0).toInt();
        row.storedChoice = query.value(1).toInt();
        const int outcome = query.value(2).toInt();
        // Any stored outcome other than 1 or 2 reads as Wrong.
        row.outcome = outcome == 1   ? AnswerOutcome::Right
                      : outcome == 2 ? AnswerOutcome::Shown
                                     : AnswerOutcome::Wrong;
        row.inExam = query.value(3).toInt() != 0;
        // An unparsable time gives an invalid QDateTime and keeps the row rather than dropping it.
        row.time = fromUtcText(query.value(4).toString());
        rows->append(row);
    }
    return true;
}

bool readQuestionTopics(QHash<int, QString> *topics, QString *error)
{
    auto connection = openLearnerDatabase(error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // This reader does not check that tblsoalat exists first; if it is missing, the statement
    // fails and false is returned with its message.
    if (!run(query, QStringLiteral("select id, noesoal from tblsoalat"), error)) {
        return false;
    }
    while (query.next()) {
        // insert replaces, so a duplicate id would keep the last topic read.
        topics->insert(query.value(0).toInt(), query.value(1).toString());
    }
    return true;
}

// A positive result id, a valid time, a valid order, and 30 positive ids, 30 marks and 30 keys,
// each mark and key from 0 to 4.
bool ExamRecord::isWellFormed() const
{
    auto inRange = [](const QVector<quint8> &values) {
        return values.size() == ExamQuestions &&
               std::all_of(values.begin(), values.end(), [](quint8 v) { return v <= 4; });
    };
    // Sorting only positions 1 to 4 and comparing with {0,1,2,3,4} checks both that order[0] is 0
    // and that the rest is a permutation. For example, {0,3,1,4,2} passes and {0,1,1,3,4} fails.
    std::array<quint8, 5> sorted = order;
    std::sort(sorted.begin() + 1, sorted.end());
    return resultId > 0 && graded.isValid() && sorted == std::array<quint8, 5>{0, 1, 2, 3, 4} &&
           ids.size() == ExamQuestions &&
           std::all_of(ids.begin(), ids.end(), [](int id) { return id > 0; }) && inRange(marks) &&
           inRange(key);
}

bool writeExamRecord(QSqlDatabase &db, const ExamRecord &record, QString *error)
{
    // Validating first keeps out of the table any record that readExamRecord would later discard
    // as malformed.
    if (!record.isWellFormed()) {
        *error = QStringLiteral("malformed exam record");
        return false;
    }
    const tables::Table &table = tables::examRecords();
    if (!ensureTable(db, table, error)) {
        return false;
    }
    // The ids are stored as one comma-joined text, for example "7,64,12", which readExamRecord
    // splits back.
    QStringList ids;
    for (const int id : record.ids) {
        ids.append(QString::number(id));
    }
    QSqlQuery insert(db);
    // Every column but the first, bound below in table order: result id, time, order, ids, marks,
    // key.
    if (!insert.prepare(table.insertStatement(table.columnNames().mid(1)))) {
        *error = insert.lastError().text();
        return false;
    }
    insert.addBindValue(record.resultId);
    insert.addBindValue(utcText(record.graded));
    // Only order[1..4] is stored, as four digits. order[0] is 0 in any well-formed record and
    // comes back from the field's default when read.
    insert.addBindValue(digits({record.order[1], record.order[2], record.order[3], record.order[4]}));
    insert.addBindValue(ids.join(QLatin1Char(',')));
    insert.addBindValue(digits(record.marks));
    insert.addBindValue(digits(record.key));
    // Neither commits nor rolls back: the caller's transaction decides.
    return runPrepared(insert, error);
}

bool readExamRecord(qint64 resultId, ExamRecord *record, bool *found, QString *error)
{
    *found = false;
    auto connection = openLearnerDatabase(error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    // Without the table no exam has a record yet: found stays false, and that is not an error.
    if (!tableExists(db, tables::examRecords())) {
        return true;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select Zaman, Tartib, Soalat, Pasokhha, Kelid from tblKarnameAzmoonha where NatijeID = ?"));
    query.addBindValue(resultId);
    if (!runPrepared(query, error)) {
        return false;
    }
    // No row for this result: found stays false.
    if (!query.next()) {
        return true;
    }
    ExamRecord read;
    read.resultId = resultId;
    read.graded = fromUtcText(query.value(0).toString());
    const QVector<quint8> order = fromDigits(query.value(1).toString());
    // A column of any length other than four leaves the default order {0,1,2,3,4} in place; the
    // other checks still run.
    if (order.size() == 4) {
        std::copy(order.begin(), order.end(), read.order.begin() + 1);
    }
    // SkipEmptyParts turns "7,,64" into two ids. A piece that is not a number reads as 0, which
    // isWellFormed rejects.
    for (const QString &id : query.value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        read.ids.append(id.toInt());
    }
    read.marks = fromDigits(query.value(3).toString());
    read.key = fromDigits(query.value(4).toString());
    // A malformed record is logged and reported as not found, so the caller sees the same thing as
    // for an exam without a record.
    if (!read.isWellFormed()) {
        qCWarning(lcStore) << "ignoring a malformed exam record of result" << resultId;
        return true;
    }
    *record = read;
    *found = true;
    return true;
}

bool readExamHistory(QVector<ExamHistoryEntry> *entries, QString *error)
{
    auto connection = openLearnerDatabase(error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    // Without the record table the join cannot be written, so the second statement selects null in
    // its place and every entry's time stays invalid.
    const bool recorded = tableExists(db, tables::examRecords());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString statement =
        recorded
            ? QStringLiteral("select r.ID, r.dorost, r.nadorost, r.bijavab, r.natije, k.Zaman from "
                             "tblNatayejeAzmoonha r left join tblKarnameAzmoonha k on k.NatijeID = r.ID "
                             "order by r.ID")
            : QStringLiteral("select ID, dorost, nadorost, bijavab, natije, null from tblNatayejeAzmoonha "
                             "order by ID");
    if (!run(query, statement, error)) {
        return false;
    }
    while (query.next()) {
        ExamHistoryEntry entry;
        entry.resultId = query.value(0).toLongLong();
        entry.right = query.value(1).toInt();
        entry.wrong = query.value(2).toInt();
        entry.unanswered = query.value(3).toInt();
        entry.verdict = query.value(4).toString();
        // A null time, meaning no record, gives the invalid QDateTime that ExamHistoryEntry
        // documents.
        entry.graded = query.value(5).isNull() ? QDateTime() : fromUtcText(query.value(5).toString());
        entries->append(entry);
    }
    return true;
}

bool markOrphanedAnswers(QSqlDatabase &db, QString *error)
{
    // Without an answers table there is nothing to mark.
    if (!tableExists(db, tables::answers())) {
        return true;
    }
    QSqlQuery query(db);
    // Only rows still at Yatim = 0 are touched. Marked rows are never unmarked here, so answers
    // stay orphaned even if their question comes back.
    return run(query,
               QStringLiteral("update tblPasokhha set Yatim = 1 where Yatim = 0 and SoalID not in "
                              "(select id from tblsoalat)"),
               error);
}

} // namespace store
