/*
 * Keeps rows waiting for a results server in a table of the learner database, plus a second table
 * for rows the server refused. enqueue() and queue() write rows inside the caller's transaction,
 * and queueAlone() does so in a transaction of its own. readOldest() reads the rows back oldest
 * first, and each is then deleted by remove() or moved by setAside(). The counting functions
 * report on both tables.
 */
#include "outbox.h"

#include "paths.h"
#include "tables.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace store::outbox {

namespace {
QString tableName()
{
    return QLatin1String(tables::outbox().name);
}

bool hasTable(QSqlDatabase db)
{
    return db.tables().contains(tableName(), Qt::CaseInsensitive);
}

// Records the query's last error and returns false. Thus "exec() || failed()" yields the outcome
// of exec, with the reason filled in on failure.
bool failed(const QSqlQuery &query, QString *error)
{
    *error = query.lastError().text();
    return false;
}
} // namespace

bool ensureTable(QSqlDatabase db, QString *error)
{
    if (hasTable(db)) {
        return true;
    }
    QSqlQuery query(db);
    if (!query.exec(tables::outbox().createStatement())) {
        // Another connection may have created it a moment ago.
        return hasTable(db) || failed(query, error);
    }
    return true;
}

bool enqueue(QSqlDatabase db, const QString &kind, const QUuid &id, const QByteArray &payload, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert or ignore into %1 (id, kind, payload, created) values (?, ?, ?, ?)")
                      .arg(tableName()));
    // The id is stored without braces and the payload as text decoded from UTF-8. readOldest()
    // turns them back into a QUuid and UTF-8 bytes.
    query.addBindValue(id.toString(QUuid::WithoutBraces));
    query.addBindValue(kind);
    query.addBindValue(QString::fromUtf8(payload));
    query.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return query.exec() || failed(query, error);
}

bool queue(QSqlDatabase db, const Row &row, QString *error)
{
    return ensureTable(db, error) && enqueue(db, row.kind, row.id, row.payload, error);
}

bool queueAlone(QSqlDatabase db, const Row &row, QString *error)
{
    // A transaction that read first could find the lock taken and give up at once.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("begin immediate"))) {
        return failed(begin, error);
    }
    if (!queue(db, row, error) || !db.commit()) {
        // A reason already set by queue() is kept. Otherwise the database's last error is used, as
        // after a failed commit.
        if (error->isEmpty()) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    return true;
}

std::unique_ptr<Connection> openLearnerDatabase(const QString &path, QString *error)
{
    return Connection::open(QLatin1String(ConnectionStringHead) + path, error);
}

bool readOldest(QSqlDatabase db, int limit, QVector<Item> *items, QString *error)
{
    // Emptied first, so a database without the table returns true with no items.
    items->clear();
    if (!hasTable(db)) {
        return true;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Ordered by seq, so the oldest rows come first and at most limit of them are read.
    query.prepare(
        QStringLiteral("select seq, kind, id, payload from %1 order by seq limit ?").arg(tableName()));
    query.addBindValue(limit);
    if (!query.exec()) {
        return failed(query, error);
    }
    while (query.next()) {
        items->append({query.value(0).toLongLong(), query.value(1).toString(),
                       QUuid::fromString(query.value(2).toString()), query.value(3).toString().toUtf8()});
    }
    return true;
}

bool remove(QSqlDatabase db, const QVector<qint64> &seqs, QString *error)
{
    if (seqs.isEmpty()) {
        return true;
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("delete from %1 where seq = ?").arg(tableName()));
    // The one prepared delete runs once per seq. Any failure rolls back, so either every listed
    // row goes or none does.
    for (qint64 seq : seqs) {
        query.addBindValue(seq);
        if (!query.exec()) {
            failed(query, error);
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool setAside(QSqlDatabase db, const Item &item, const QString &reason, QString *error)
{
    const tables::Table &aside = tables::outboxSetAside();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("begin immediate"))) {
        return failed(query, error);
    }
    // Records the failing statement's error, then rolls back through a separate query, so the row
    // stays in the queue.
    auto undo = [&] {
        failed(query, error);
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return false;
    };
    if (!query.exec(aside.createIfMissingStatement())) {
        return undo();
    }
    // Copies the row together with the reason and the UTC time it was set aside. insert or replace
    // overwrites a seq that was set aside before. A seq no longer in the queue copies nothing and
    // deletes nothing, and the transaction still commits.
    query.prepare(
        QStringLiteral("insert or replace into %1 (seq, id, kind, payload, created, reason, set_aside) "
                       "select seq, id, kind, payload, created, ?, ? from %2 where seq = ?")
            .arg(QLatin1String(aside.name), tableName()));
    query.addBindValue(reason);
    query.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    query.addBindValue(item.seq);
    if (!query.exec()) {
        return undo();
    }
    query.prepare(QStringLiteral("delete from %1 where seq = ?").arg(tableName()));
    query.addBindValue(item.seq);
    if (!query.exec() || !query.exec(QStringLiteral("commit"))) {
        return undo();
    }
    return true;
}

int setAsideCount(QSqlDatabase db)
{
    const QString name = QLatin1String(tables::outboxSetAside().name);
    if (!db.tables().contains(name, Qt::CaseInsensitive)) {
        return 0;
    }
    QSqlQuery query(db);
    // 0 when the table was never made; -1 when it exists but cannot be counted.
    return query.exec(QStringLiteral("select count(*) from %1").arg(name)) && query.next()
               ? query.value(0).toInt()
               : -1;
}

int count(QSqlDatabase db, const QString &kind)
{
    if (!hasTable(db)) {
        return 0;
    }
    QSqlQuery query(db);
    if (kind.isEmpty()) {
        query.prepare(QStringLiteral("select count(*) from %1").arg(tableName()));
    } else {
        query.prepare(QStringLiteral("select count(*) from %1 where kind = ?").arg(tableName()));
        query.addBindValue(kind);
    }
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

} // namespace store::outbox
