#pragma once

#include "connection.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QVector>

#include <memory>

// The local queue of rows for a school's results server, in the learner's own database. Every
// function works on the connection it is given, so that a row can be queued inside the
// transaction that stores the local result.
namespace store::outbox {

// One row to queue: what it is, its own id, and what the server is sent.
struct Row
{
    QString kind;
    QUuid id;
    QByteArray payload;
};

struct Item
{
    qint64 seq = 0;
    QString kind;
    QUuid id;
    QByteArray payload;
};

// A connection of its own to the learner database at that path, for the queue's short work on
// any thread; never creates the file. Null, with the reason, when it cannot be opened.
std::unique_ptr<Connection> openLearnerDatabase(const QString &path, QString *error);

// Creates the queue's table when the database has none yet.
bool ensureTable(QSqlDatabase db, QString *error);
// Appends one row; a row whose id is queued already is left as it is.
bool enqueue(QSqlDatabase db, const QString &kind, const QUuid &id, const QByteArray &payload,
             QString *error);
// Makes the table when missing and appends the row.
bool queue(QSqlDatabase db, const Row &row, QString *error);
// The same in a transaction of its own that takes the write lock first: another writer makes it
// wait (as long as the connection's busy timeout) instead of fail.
bool queueAlone(QSqlDatabase db, const Row &row, QString *error);
// Up to limit rows, oldest first. A database without the table has none.
bool readOldest(QSqlDatabase db, int limit, QVector<Item> *items, QString *error);
// Removes the rows that the server has taken, in one transaction.
bool remove(QSqlDatabase db, const QVector<qint64> &seqs, QString *error);
// Moves a row the server refuses for good (its data, not the connection) out of the queue into a
// table of its own, with the server's reason, in one transaction: kept, and the rows after it go on.
bool setAside(QSqlDatabase db, const Item &item, const QString &reason, QString *error);
// Rows set aside; -1 when the database cannot be read.
int setAsideCount(QSqlDatabase db);
// Rows of that kind (of any, for an empty kind) still waiting; -1 when the database cannot be
// read.
int count(QSqlDatabase db, const QString &kind);

} // namespace store::outbox
