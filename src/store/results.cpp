/*
 * Stores graded exam results so that each is written once and none is lost. storeResultWith adds
 * the row, with an optional companion of exam record and outbox rows, to an in-memory list for
 * each database. flush then merges that list with the .pending file beside the database, writes
 * the rows in order through storeOnce, and rewrites or removes the file for whatever remains. Each
 * row's UUID text id goes into the result-id table in the same transaction, so a row met again is
 * skipped. Failures schedule timer retries with a doubling delay.
 */
#include "results.h"

#include "connection.h"
#include "paths.h"
#include "safefile.h"
#include "storelog.h"
#include "tables.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <QVector>

#include <limits>

namespace store {

namespace {
// Retry delays run 500, 1000, 2000, 4000, 8000, 16000 ms, then 30000 ms, where they stay, because
// 32000 is capped.
constexpr int FirstRetryMs = 500;
constexpr int LongestRetryMs = 30000;

// A result waiting to be stored. onDisk says whether the pending file already holds it, which lets
// callers tell a row that survives an exit from one held in memory only.
struct KeptResult
{
    ResultRow row;
    ResultCompanion companion;
    bool onDisk = false;
};

// A row read back from the pending file, with what goes with it.
struct PendingLine
{
    ResultRow row;
    ResultCompanion companion;
};

// Rows not yet in the database, by the database they belong to.
QHash<QString, QVector<KeptResult>> &keptResults()
{
    // Keyed by database path, so one database's results are never written to another.
    static QHash<QString, QVector<KeptResult>> rows;
    return rows;
}

std::function<void()> &storedLaterHandler()
{
    // Called after a flush stores at least one new row that has a companion, so its owner learns
    // that records or outbox rows were written late.
    static std::function<void()> handler;
    return handler;
}

std::function<void(const QString &)> &crashPoint()
{
    // A test hook: reach passes it a point name, such as "stored" after each row, so a test can
    // act at that point.
    static std::function<void(const QString &)> hook;
    return hook;
}

void reach(const QString &point)
{
    if (crashPoint()) {
        crashPoint()(point);
    }
}

// For example, "/data/x.db" keeps its pending rows in "/data/x.db.pending", locked through
// "/data/x.db.pending.lock".
QString pendingFileOf(const QString &database)
{
    return database + QStringLiteral(".pending");
}

// A line written before results had ids gets one derived from its place and text, the same at
// every reading, so that it too is stored once.
QString idOfUnnumberedLine(int index, const QString &line)
{
    static const QUuid space(QStringLiteral("{6f1c2a52-3c4e-4d7a-9a55-2f0b1f0e6c11}"));
    // A version 5 UUID is derived from the namespace and the name, so the same index and line
    // always give the same id; the index keeps two identical lines apart.
    return QUuid::createUuidV5(space, QString::number(index) + QLatin1Char('\t') + line)
        .toString(QUuid::WithoutBraces);
}

// False when the file is there but cannot be read: then it must never be replaced.
bool readPendingFile(const QString &path, QVector<PendingLine> *rows)
{
    QFile file(path);
    // A missing file means nothing is pending, which is not an error.
    if (!file.exists()) {
        return true;
    }
    // An unreadable file returns false, and flush then leaves it untouched.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore) << "cannot read" << path << file.errorString();
        return false;
    }
    // Blank lines, including the one after the final newline, are skipped, and index counts only
    // the lines kept, so derived ids depend on that count.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int index = 0; index < lines.size(); ++index) {
        // Lines of older builds have no companion (six fields) or no id either (five).
        QStringList parts = lines.at(index).split(QLatin1Char('\t'));
        // A five-field line gets its derived id put in front, so every line from here on has the
        // id as field 0.
        if (parts.size() == 5) {
            parts.prepend(idOfUnnumberedLine(index, lines.at(index)));
        }
        if (parts.size() != 6 && parts.size() != 7) {
            qCWarning(lcStore) << "ignoring a malformed pending result:" << lines.at(index);
            continue;
        }
        // Fields are 0 id, 1 time, 2 right, 3 wrong, 4 unanswered, 5 verdict and 6 companion. A
        // count that is not a number reads as 0 and must still pass the sum check below.
        PendingLine line{{parts.at(1), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt(),
                          parts.at(5), parts.at(0)},
                         {}};
        if (parts.size() == 7) {
            // A damaged companion never costs the row itself.
            if (const auto companion = ResultCompanion::decoded(parts.at(6).toLatin1())) {
                line.companion = *companion;
            } else {
                qCWarning(lcStore) << "the companion of pending result" << line.row.id << "is unreadable";
            }
        }
        // A dropped line is not rewritten: flush builds the new file only from rows read or held
        // in memory, so the line disappears at the next rewrite.
        if (line.row.isWellFormed()) {
            rows->append(line);
        } else {
            qCWarning(lcStore) << "ignoring a malformed pending result:" << lines.at(index);
        }
    }
    return true;
}

// One line per row, in the field order readPendingFile expects; a companion is inserted before the
// line's newline as a seventh field. Well-formed times and verdicts hold no tab or newline, so the
// fields stay apart.
QByteArray pendingFileText(const QVector<KeptResult> &rows)
{
    QByteArray text;
    for (const KeptResult &kept : rows) {
        const ResultRow &row = kept.row;
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(row.id, row.time)
                    .arg(row.right)
                    .arg(row.wrong)
                    .arg(row.unanswered)
                    .arg(row.verdict)
                    .toUtf8();
        if (!kept.companion.isEmpty()) {
            text.insert(text.size() - 1, '\t' + kept.companion.encoded());
        }
    }
    return text;
}

// The rows of the pending file first, then those only this process knows, each id once.
QVector<KeptResult> mergeKept(const QVector<PendingLine> &fromFile, const QVector<KeptResult> &inMemory)
{
    // File rows come first and are marked onDisk; a memory row is added only if its id is new. For
    // example, file {A,B} and memory {B,C} give A and B on disk, then C not on disk.
    QVector<KeptResult> rows;
    QSet<QString> ids;
    for (const PendingLine &line : fromFile) {
        if (!ids.contains(line.row.id)) {
            ids.insert(line.row.id);
            rows.append({line.row, line.companion, true});
        }
    }
    for (const KeptResult &kept : inMemory) {
        if (!ids.contains(kept.row.id)) {
            ids.insert(kept.row.id);
            rows.append({kept.row, kept.companion, false});
        }
    }
    return rows;
}

// What storeOnce did with one row. flush moves past AlreadyStored just as it moves past Stored.
enum class Written
{
    Stored,
    AlreadyStored,
    Failed
};

// The companion of the row of that ID, inside the row's transaction.
bool writeCompanion(QSqlDatabase &db, const ResultCompanion &companion, qint64 resultId, QString *error)
{
    // The record's resultId is replaced with the new row's id, which did not exist when the
    // companion was built.
    if (companion.record) {
        ExamRecord record = *companion.record;
        record.resultId = resultId;
        if (!writeExamRecord(db, record, error)) {
            return false;
        }
    }
    // Each outbox row is queued in the same transaction; on any failure the caller rolls back the
    // whole row.
    for (const outbox::Row &queued : companion.queued) {
        if (!outbox::queue(db, queued, error)) {
            return false;
        }
    }
    return true;
}

// The row, its id and its companion in one transaction, unless the id is stored already.
Written storeOnce(const QSqlDatabase &db, const KeptResult &kept, Cause *cause, QString *error)
{
    const ResultRow &row = kept.row;
    QSqlQuery query(db);
    // Every failure keeps the error and its cause and rolls back through a fresh query. The result
    // row, its id and its companion are therefore written together or not at all.
    auto failed = [&] {
        *error = query.lastError().text();
        *cause = causeOfSqliteCode(query.lastError().nativeErrorCode());
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return Written::Failed;
    };
    // "immediate" takes the write lock at once, so two copies never both find an id missing.
    if (!query.exec(QStringLiteral("begin immediate"))) {
        return failed();
    }
    // Made inside the transaction, so the id table exists before the lookup.
    if (!query.exec(tables::resultIds().createIfMissingStatement())) {
        return failed();
    }
    query.prepare(QStringLiteral("select count(*) from %1 where Shenase = ?")
                      .arg(QLatin1String(tables::resultIds().name)));
    query.addBindValue(row.id);
    if (!query.exec() || !query.next()) {
        return failed();
    }
    // The id was stored already, by an earlier flush or by another copy: nothing is written, and
    // the open transaction is ended.
    if (query.value(0).toInt() > 0) {
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return Written::AlreadyStored;
    }
    if (!query.exec(row.insertStatement())) {
        return failed();
    }
    // The new row's rowid links both the id table entry and the companion to it.
    const qint64 rowId = query.lastInsertId().toLongLong();
    query.prepare(QStringLiteral("insert into %1 (Shenase, NatijeID) values (?, ?)")
                      .arg(QLatin1String(tables::resultIds().name)));
    query.addBindValue(row.id);
    query.addBindValue(rowId);
    if (!query.exec()) {
        return failed();
    }
    // A non-const copy of the handle for writeCompanion. Copies of a QSqlDatabase share one
    // connection, so the companion is written inside this transaction.
    QSqlDatabase writable = db;
    if (!writeCompanion(writable, kept.companion, rowId, error)) {
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        *cause = Cause::Other;
        return Written::Failed;
    }
    if (!query.exec(QStringLiteral("commit"))) {
        return failed();
    }
    return Written::Stored;
}

// Writes every kept row of the database it can, then keeps the rest on disk. True when none
// remain.
bool flush(const QString &database, Cause *cause, QString *error)
{
    // An empty path is reported as an unusable folder.
    if (database.isEmpty()) {
        *cause = Cause::FolderUnusable;
        *error = QStringLiteral("no system folder");
        return false;
    }
    const QString pendingFile = pendingFileOf(database);
    // Two copies of the program never rewrite the pending file at once. A folder where the lock
    // cannot be made is one where the file cannot be written either.
    QLockFile lock(pendingFile + QStringLiteral(".lock"));
    // tryLock waits at most Connection::OneFrameMs. LockFailedError means another copy holds the
    // lock, and the flush gives up for now; any other lock error lets the flush go on without the
    // lock.
    if (!lock.tryLock(Connection::OneFrameMs) && lock.error() == QLockFile::LockFailedError) {
        *cause = Cause::Locked;
        *error = QStringLiteral("the pending results are being written by another copy");
        return false;
    }
    QVector<PendingLine> fromFile;
    const bool fileReadable = readPendingFile(pendingFile, &fromFile);
    // A reference into the static map: assigning to kept below replaces this database's in-memory
    // list.
    QVector<KeptResult> &kept = keptResults()[database];
    QVector<KeptResult> rows = mergeKept(fromFile, kept);
    // Nothing in either place: the list is emptied and the flush succeeds.
    if (rows.isEmpty()) {
        kept.clear();
        return true;
    }
    int written = 0;
    // If the open fails, written stays 0, every row is kept, and the cause and error come from the
    // open.
    if (auto connection = Connection::open(QLatin1String(ConnectionStringHead) + database, error,
                                           Connection::OneFrameMs, cause)) {
        bool companionStored = false;
        // Stops at the first failure, so a later row is never stored before an earlier one. With
        // A, B, C and B failing, A is stored and B and C remain.
        while (written < rows.size()) {
            const Written outcome = storeOnce(connection->database(), rows.at(written), cause, error);
            if (outcome == Written::Failed) {
                break;
            }
            // Set only by a row newly stored with a companion, not by one already stored, so the
            // handler runs at most once per flush.
            companionStored =
                companionStored || (outcome == Written::Stored && !rows.at(written).companion.isEmpty());
            ++written;
            reach(QStringLiteral("stored"));
        }
        if (companionStored && storedLaterHandler()) {
            storedLaterHandler()();
        }
    }
    // Rows from the first failure on stay, and each one's onDisk still says whether the file holds
    // it.
    const QVector<KeptResult> remaining = rows.mid(written);
    // The file needs rewriting only when rows have left it or a memory-only row must be added;
    // otherwise it is already exact.
    const bool fileChanged = written > 0 || std::any_of(remaining.cbegin(), remaining.cend(),
                                                        [](const KeptResult &k) { return !k.onDisk; });
    kept = remaining;
    // An unreadable file is never replaced, so its rows are not overwritten by this process's
    // partial view; the remaining rows stay in memory.
    if (fileReadable && fileChanged) {
        if (remaining.isEmpty()) {
            // Every row was stored, so the file has nothing left to hold.
            QFile::remove(pendingFile);
        } else if (const FileOutcome outcome = writeFileDurably(pendingFile, pendingFileText(remaining));
                   outcome.ok) {
            // Only after a durable write does every kept row count as on disk.
            for (KeptResult &row : kept) {
                row.onDisk = true;
            }
        } else {
            // The old file, if any, is whole: its rows stay on disk, the new ones in memory only.
            qCWarning(lcStore) << "results kept in memory only:" << outcome.error;
        }
    }
    if (!remaining.isEmpty()) {
        qCWarning(lcStore) << remaining.size() << "results not stored yet:" << *error;
    }
    return remaining.isEmpty();
}

// The last delay used for a database and whether its timer is pending; scheduleRetry starts no
// timer while one is pending, so at most one waits per database.
struct Retry
{
    int delayMs = 0;
    bool waiting = false;
};

QHash<QString, Retry> &retries()
{
    static QHash<QString, Retry> byDatabase;
    return byDatabase;
}

// Tries the database again a little later, each time waiting twice as long, without ever
// holding up the window.
void scheduleRetry(const QString &database)
{
    // Without an application object there is nothing to own the timer, and an empty path has
    // nothing to flush.
    if (!QCoreApplication::instance() || database.isEmpty()) {
        return;
    }
    Retry &retry = retries()[database];
    // A pending retry covers this call too, and the delay is not doubled again.
    if (retry.waiting) {
        return;
    }
    retry.delayMs = retry.delayMs == 0 ? FirstRetryMs : qMin(retry.delayMs * 2, LongestRetryMs);
    retry.waiting = true;
    // The timer is parented to the application object, and the lambda captures the path by value.
    QTimer::singleShot(retry.delayMs, QCoreApplication::instance(), [database] {
        retries()[database].waiting = false;
        Cause cause = Cause::None;
        QString error;
        // If the database file is gone or the flush succeeds, the state is removed, so the next
        // failure starts again at 500 ms; otherwise the next try waits twice as long.
        if (!QFileInfo::exists(database) || flush(database, &cause, &error)) {
            retries().remove(database);
        } else {
            scheduleRetry(database);
        }
    });
}
// Each element is written as an int, so quint8 values appear in the JSON as numbers.
template <typename T> QJsonArray numbers(const QVector<T> &values)
{
    QJsonArray array;
    for (T value : values) {
        array.append(int(value));
    }
    return array;
}

// A record that is whole but for its result's ID, which is given when its row is written.
bool recordFits(ExamRecord record)
{
    // Works on a copy and sets a placeholder positive id, so only the id check is skipped, since
    // that check cannot pass before the row exists.
    record.resultId = 1;
    return record.isWellFormed();
}

// Numbers of one array, each from 0 to most; false when any is not.
template <typename T> bool readNumbers(const QJsonValue &value, int most, QVector<T> *numbers)
{
    // A value that is not an array reads as empty and passes. A fraction such as 2.5 gives -1 from
    // toInt, and a string fails isDouble, so both fail.
    for (const QJsonValue &item : value.toArray()) {
        const int number = item.toInt(-1);
        if (!item.isDouble() || number < 0 || number > most) {
            return false;
        }
        numbers->append(T(number));
    }
    return true;
}
} // namespace

// The record, when present, goes under graded, order, ids, marks and key; queued is always
// written, as an empty array if need be. Base64url without padding keeps the text free of tabs and
// newlines, so it fits one pending-line field.
QByteArray ResultCompanion::encoded() const
{
    QJsonObject object;
    if (record) {
        QVector<int> order;
        for (quint8 choice : record->order) {
            order.append(choice);
        }
        object.insert(QStringLiteral("graded"), record->graded.toUTC().toString(Qt::ISODateWithMs));
        object.insert(QStringLiteral("order"), numbers(order));
        object.insert(QStringLiteral("ids"), numbers(record->ids));
        object.insert(QStringLiteral("marks"), numbers(record->marks));
        object.insert(QStringLiteral("key"), numbers(record->key));
    }
    QJsonArray queue;
    for (const outbox::Row &row : queued) {
        queue.append(QJsonObject{{QStringLiteral("kind"), row.kind},
                                 {QStringLiteral("id"), row.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("payload"), QString::fromUtf8(row.payload)}});
    }
    object.insert(QStringLiteral("queued"), queue);
    return QJsonDocument(object)
        .toJson(QJsonDocument::Compact)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<ResultCompanion> ResultCompanion::decoded(const QByteArray &text)
{
    const auto bytes =
        QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                 QByteArray::AbortOnBase64DecodingErrors);
    // Any invalid base64 character aborts decoding, and the companion is rejected.
    if (!bytes) {
        return std::nullopt;
    }
    QJsonParseError parsed;
    const QJsonObject object = QJsonDocument::fromJson(*bytes, &parsed).object();
    // Malformed JSON rejects the whole companion; readPendingFile then keeps the row without it.
    if (parsed.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    ResultCompanion companion;
    // The presence of ids marks a companion that carries a record; without it only the queue is
    // read.
    if (object.contains(QStringLiteral("ids"))) {
        ExamRecord record;
        record.graded =
            QDateTime::fromString(object.value(QStringLiteral("graded")).toString(), Qt::ISODateWithMs);
        QVector<quint8> order;
        // The order needs exactly five entries, each from 0 to 4. Ids may be any non-negative int
        // here, and recordFits below applies the stricter checks.
        if (!readNumbers(object.value(QStringLiteral("order")), 4, &order) || order.size() != 5 ||
            !readNumbers(object.value(QStringLiteral("ids")), std::numeric_limits<int>::max(), &record.ids) ||
            !readNumbers(object.value(QStringLiteral("marks")), 4, &record.marks) ||
            !readNumbers(object.value(QStringLiteral("key")), 4, &record.key)) {
            return std::nullopt;
        }
        std::copy(order.cbegin(), order.cend(), record.order.begin());
        // A record that decodes but is not whole, for example with 29 ids, rejects the entire
        // companion.
        if (!recordFits(record)) {
            return std::nullopt;
        }
        companion.record = record;
    }
    for (const QJsonValue &value : object.value(QStringLiteral("queued")).toArray()) {
        const QJsonObject row = value.toObject();
        const outbox::Row queued{row.value(QStringLiteral("kind")).toString(),
                                 QUuid::fromString(row.value(QStringLiteral("id")).toString()),
                                 row.value(QStringLiteral("payload")).toString().toUtf8()};
        // Each queued row needs a kind and a parsable id; one bad row rejects the whole companion.
        if (queued.kind.isEmpty() || queued.id.isNull()) {
            return std::nullopt;
        }
        companion.queued.append(queued);
    }
    return companion;
}

// The counts must be non-negative and sum to 30, and the time must be two digits, space, colon,
// space, two digits (such as "12 : 05"). The id must parse as a UUID, and the verdict must be one
// of two fixed words.
bool ResultRow::isWellFormed() const
{
    static const QRegularExpression timeForm(QStringLiteral("^[0-9]{2} : [0-9]{2}$"));
    const bool countsFit = right >= 0 && wrong >= 0 && unanswered >= 0 && right + wrong + unanswered == 30;
    return countsFit && timeForm.match(time).hasMatch() && !QUuid::fromString(id).isNull() &&
           (verdict == QStringLiteral("قبول") || verdict == QStringLiteral("مردود"));
}

// The values follow the order time, right, wrong, unanswered, verdict, which
// tables::resultColumns() must list in that same order.
QString ResultRow::insertStatement() const
{
    // Only well-formed rows are ever written, so neither text can hold a quote.
    return QStringLiteral("insert into %1 (%2) values ('")
               .arg(QLatin1String(tables::examResults().name),
                    tables::resultColumns().join(QLatin1Char(','))) +
           time + QStringLiteral("',") + QString::number(right) + QLatin1Char(',') + QString::number(wrong) +
           QLatin1Char(',') + QString::number(unanswered) + QStringLiteral(",'") + verdict +
           QStringLiteral("')");
}

// Stored gives no message. The other two add the cause's text and say whether the result waits in
// the pending file or only in memory.
QString StoreOutcome::message() const
{
    switch (saved) {
    case Saved::Stored:
        return {};
    case Saved::KeptOnDisk:
        return QStringLiteral(
                   "نتیجه این آزمون اکنون در پایگاه داده ذخیره نشد: %1\nنتیجه در پرونده‌ای کنار پایگاه داده نگه داشته شده و به محض اینکه پایگاه داده آن را بپذیرد، ذخیره می‌شود.")
            .arg(causeText(cause));
    case Saved::NotSaved:
        break;
    }
    return QStringLiteral(
               "نتیجه این آزمون ذخیره نشد: %1\nنگه‌داشتن آن در پرونده‌ای کنار پایگاه داده هم ممکن نشد. نتیجه تنها در حافظه است و با بستن برنامه از دست می‌رود، مگر آنکه پیش از آن پایگاه داده آن را بپذیرد.")
        .arg(causeText(cause));
}

QString unsavedResultsOnExitMessage(int count)
{
    // The count is put into the question asked before the program closes.
    return QStringLiteral(
               "%1 نتیجه آزمون هنوز ذخیره نشده است و با بستن برنامه از دست می‌رود.\nاگر جا باز کنید یا قفل پایگاه داده را بردارید، برنامه دوباره می‌کوشد آن را ذخیره کند.\nبرنامه بسته شود؟")
        .arg(count);
}

QString newResultId()
{
    // A random UUID without braces, the form isWellFormed parses and the id table is keyed on.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Flushes the current database's kept results; on failure it schedules a retry and returns false
// with the reason in *error.
bool flushPendingResults(QString *error)
{
    const QString database = getDatabasePath();
    Cause cause = Cause::None;
    if (flush(database, &cause, error)) {
        return true;
    }
    scheduleRetry(database);
    return false;
}

StoreOutcome storeResult(ResultRow row)
{
    return storeResultWith(std::move(row), {});
}

StoreOutcome storeResultWith(ResultRow row, const ResultCompanion &companion)
{
    StoreOutcome outcome;
    // The caller's row is a copy, so calling again with an empty id gives a new id and stores a
    // second result.
    if (row.id.isEmpty()) {
        row.id = newResultId();
    }
    if (!row.isWellFormed()) {
        outcome.saved = StoreOutcome::Saved::NotSaved;
        outcome.cause = Cause::Other;
        outcome.error = QStringLiteral("malformed result row");
        return outcome;
    }
    // A record that could never be written would hold its row back for ever: the row goes without it.
    ResultCompanion fitting = companion;
    if (fitting.record && !recordFits(*fitting.record)) {
        qCWarning(lcStore) << "the exam's record is not whole and is not kept:" << row.id;
        fitting.record.reset();
    }
    // Rows kept from before go first, in order; then this one with its companion, in one
    // transaction. Whatever is not written now is kept, the companion with its row.
    const QString database = getDatabasePath();
    // Appended before the flush, so the row is kept whatever happens and is written after any rows
    // kept earlier.
    keptResults()[database].append({row, fitting, false});
    if (flush(database, &outcome.cause, &outcome.error)) {
        // A success leaves no cause, whatever flush set on the way.
        outcome.cause = Cause::None;
        return outcome;
    }
    const QVector<KeptResult> &kept = keptResults().value(database);
    // If the row is absent from the kept list, flush wrote it. If it is present, onDisk tells
    // whether the pending file now holds it.
    const auto it =
        std::find_if(kept.cbegin(), kept.cend(), [&](const KeptResult &k) { return k.row.id == row.id; });
    outcome.saved = it == kept.cend() ? StoreOutcome::Saved::Stored
                    : it->onDisk      ? StoreOutcome::Saved::KeptOnDisk
                                      : StoreOutcome::Saved::NotSaved;
    // Whatever rows remain, this one or earlier ones, get a timer retry.
    scheduleRetry(database);
    return outcome;
}

// Counts the file's rows and the memory rows once each by id, as flush would merge them; an
// unreadable file counts as empty.
int pendingResultCount()
{
    const QString database = getDatabasePath();
    QVector<PendingLine> fromFile;
    readPendingFile(pendingFileOf(database), &fromFile);
    return int(mergeKept(fromFile, keptResults().value(database)).size());
}

// Only rows the pending file does not hold, which are lost if the program exits now.
int unsavedResultCount()
{
    const QVector<KeptResult> kept = keptResults().value(getDatabasePath());
    return int(std::count_if(kept.cbegin(), kept.cend(), [](const KeptResult &k) { return !k.onDisk; }));
}

void setCompanionStoredHandler(std::function<void()> handler)
{
    storedLaterHandler() = std::move(handler);
}

void setResultCrashPointForTesting(std::function<void(const QString &point)> hook)
{
    crashPoint() = std::move(hook);
}

void forgetKeptResultsForTesting()
{
    // Clears every database's kept rows, but not the retry state or the pending files.
    keptResults().clear();
}

} // namespace store
