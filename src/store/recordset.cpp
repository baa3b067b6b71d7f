/*
 * Runs one SQL statement on a connection opened for it and keeps the outcome: the first field of
 * the first row for a SELECT, otherwise the number of rows affected, or the error text when
 * opening or running fails.
 */
#include "recordset.h"

#include "connection.h"
#include "storelog.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

// Numbers are tried first, so "-1" is true and "0" is false; only other text is compared, ignoring
// case, with true and yes.
bool toBoolean(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        return false;
    }
    bool isNumber = false;
    const double number = value.toString().trimmed().toDouble(&isNumber);
    if (isNumber) {
        return number != 0.0;
    }
    const QString word = value.toString().trimmed();
    return word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

StatementRecordset::StatementRecordset(const QString &statement, const QString &connectionString)
{
    auto connection = Connection::open(connectionString, &m_error);
    if (!connection) {
        return;
    }
    QSqlQuery query(connection->database());
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
        m_error = query.lastError().text();
        qCWarning(lcStore) << "statement failed:" << statement << m_error;
        return;
    }
    if (query.isSelect()) {
        m_hasRow = query.next();
        if (m_hasRow) {
            m_firstField = query.value(0);
        }
    } else {
        m_rowsAffected = query.numRowsAffected();
    }
}

} // namespace store
