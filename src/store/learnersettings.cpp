/*
 * Reads and writes the learner's key/value settings table. read() loads every row into a hash
 * keyed by lower-cased key, and flag() and text() answer from that hash with a fallback, so they
 * see only what the last read() found. The static store functions each open their own connection,
 * create the table if needed and upsert one row, without touching any loaded instance.
 */
#include "learnersettings.h"

#include "connection.h"
#include "paths.h"
#include "recordset.h"
#include "storelog.h"
#include "tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {
QString tableName()
{
    return QLatin1String(tables::learnerSettings().name);
}

// Succeeds with *exists set from a count in sqlite_master, matched by exact name. Returns false
// with the driver's error when the count cannot be run or read.
bool tableExists(const QSqlDatabase &database, bool *exists, QString *error)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(tableName());
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text();
        return false;
    }
    *exists = query.value(0).toInt() > 0;
    return true;
}
} // namespace

bool LearnerSettings::read(QString *error)
{
    // Cleared first, so after any failure below the settings read as their defaults.
    m_values.clear();
    auto connection = Connection::open(connectionString(), error);
    if (!connection) {
        return false;
    }
    bool exists = false;
    if (!tableExists(connection->database(), &exists, error)) {
        return false;
    }
    if (!exists) {
        return true;
    }
    QSqlQuery query(connection->database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select Kelid, Meghdar from %1").arg(tableName()))) {
        *error = query.lastError().text();
        qCWarning(lcStore) << "learner settings not read:" << *error;
        return false;
    }
    while (query.next()) {
        // Rows whose keys differ only in letter case collapse into one entry, and the last row
        // read wins.
        m_values.insert(query.value(0).toString().toLower(), query.value(1).toString());
    }
    return true;
}

bool LearnerSettings::flag(const QString &key, bool fallback) const
{
    const auto found = m_values.constFind(key.toLower());
    return found == m_values.constEnd() ? fallback : toBoolean(*found);
}

QString LearnerSettings::text(const QString &key, const QString &fallback) const
{
    return m_values.value(key.toLower(), fallback);
}

bool LearnerSettings::storeReadAloud(bool on, QString *error)
{
    return storeFlag(QLatin1String(ReadAloudKey), on, error);
}

bool LearnerSettings::storePracticeFeedback(bool on, QString *error)
{
    return storeFlag(QLatin1String(PracticeFeedbackKey), on, error);
}

bool LearnerSettings::storeFlag(const QString &key, bool on, QString *error)
{
    return storeText(key, on ? QStringLiteral("1") : QStringLiteral("0"), error);
}

bool LearnerSettings::storeText(const QString &key, const QString &value, QString *error)
{
    auto connection = Connection::open(connectionString(), error);
    if (!connection) {
        return false;
    }
    QSqlQuery query(connection->database());
    // The replacement takes effect only where the statement contains that exact lower-case text;
    // then the create can run on every store without failing once the table exists.
    const QString create = tables::learnerSettings().createStatement().replace(
        QStringLiteral("create table "), QStringLiteral("create table if not exists "));
    if (!query.exec(create)) {
        *error = query.lastError().text();
        qCWarning(lcStore) << "learner settings table not created:" << *error;
        return false;
    }
    // insert or replace overwrites an earlier value stored under the same key.
    query.prepare(
        QStringLiteral("insert or replace into %1 (Kelid, Meghdar) values (?, ?)").arg(tableName()));
    query.addBindValue(key);
    query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        qCWarning(lcStore) << "learner setting not stored:" << key << *error;
        return false;
    }
    return true;
}

} // namespace store
