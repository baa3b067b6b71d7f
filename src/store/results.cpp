#include "results.h"

#include "connection.h"
#include "paths.h"
#include "recordset.h"
#include "storelog.h"
#include "tables.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace store {

namespace {
QVector<ResultRow> &pendingInMemory()
{
    static QVector<ResultRow> rows;
    return rows;
}

QString pendingFilePath()
{
    const QString database = getDatabasePath();
    return database.isEmpty() ? QString() : database + QStringLiteral(".pending");
}

QVector<ResultRow> readPendingFile()
{
    QVector<ResultRow> rows;
    QFile file(pendingFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return rows;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 5) {
            continue;
        }
        ResultRow row{parts.at(0), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(),
                      parts.at(4)};
        if (row.isWellFormed()) {
            rows.append(row);
        } else {
            qCWarning(lcStore) << "ignoring a malformed pending result:" << line;
        }
    }
    return rows;
}

bool writePendingFile(const QVector<ResultRow> &rows)
{
    const QString path = pendingFilePath();
    if (path.isEmpty()) {
        return false;
    }
    if (rows.isEmpty()) {
        return !QFile::exists(path) || QFile::remove(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const ResultRow &row : rows) {
        file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                       .arg(row.time)
                       .arg(row.right)
                       .arg(row.wrong)
                       .arg(row.unanswered)
                       .arg(row.verdict)
                       .toUtf8());
    }
    return file.commit();
}

// The file is the record while it can be written; the memory list stands in when it cannot.
QVector<ResultRow> allPending()
{
    return QFile::exists(pendingFilePath()) ? readPendingFile() : pendingInMemory();
}

bool insert(const ResultRow &row, QString *error)
{
    const StatementRecordset statement(row.insertStatement(), connectionString());
    if (!statement.ok()) {
        *error = statement.errorText();
        return false;
    }
    return true;
}

bool insertWith(const ResultRow &row, const WithResult &withResult, QString *error)
{
    const auto connection = Connection::open(connectionString(), error);
    if (!connection) {
        return false;
    }
    QSqlDatabase db = connection->database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(row.insertStatement())) {
        *error = query.lastError().text();
        db.rollback();
        return false;
    }
    if (!withResult(db, error) || !db.commit()) {
        if (error->isEmpty()) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    return true;
}
} // namespace

bool ResultRow::isWellFormed() const
{
    static const QRegularExpression timeForm(QStringLiteral("^[0-9]{2} : [0-9]{2}$"));
    const bool countsFit = right >= 0 && wrong >= 0 && unanswered >= 0 && right + wrong + unanswered == 30;
    return countsFit && timeForm.match(time).hasMatch() &&
           (verdict == QStringLiteral("قبول") || verdict == QStringLiteral("مردود"));
}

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

bool flushPendingResults(QString *error)
{
    QVector<ResultRow> rows = allPending();
    while (!rows.isEmpty()) {
        if (!insert(rows.first(), error)) {
            pendingInMemory() = rows;
            writePendingFile(rows);
            return false;
        }
        rows.removeFirst();
        pendingInMemory() = rows;
        if (!writePendingFile(rows)) {
            qCWarning(lcStore) << "cannot rewrite" << pendingFilePath();
        }
    }
    return true;
}

bool storeResult(const ResultRow &row, QString *error, const WithResult &withResult)
{
    if (!row.isWellFormed()) {
        *error = QStringLiteral("malformed result row");
        return false;
    }
    if (flushPendingResults(error) &&
        (withResult ? insertWith(row, withResult, error) : insert(row, error))) {
        return true;
    }
    QVector<ResultRow> rows = allPending();
    rows.append(row);
    pendingInMemory() = rows;
    if (!writePendingFile(rows)) {
        qCWarning(lcStore) << "result kept in memory only; cannot write" << pendingFilePath();
    }
    return false;
}

int pendingResultCount()
{
    return int(allPending().size());
}

} // namespace store
