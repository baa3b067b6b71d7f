/*
 * Checks a content database before the program starts and turns what it finds into a
 * DatabaseProblem with a Persian message. checkDatabase runs its checks in a fixed order and stops
 * at the first failure: path present, file present, connection opens, integrity check passes,
 * every table and column from tables::all() exists, and the settings table has a row. kindOf maps
 * a storage Cause to the matching problem kind.
 */
#include "schema.h"

#include "connection.h"
#include "paths.h"
#include "tables.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace store {

namespace {
// Names are compared without regard to case, so a column stored under another case still counts as
// present.
bool hasField(const QSqlRecord &record, const QString &name)
{
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

QString DatabaseProblem::message() const
{
    // An empty path is named by a fixed placeholder rather than left blank.
    const QString file =
        QStringLiteral("پرونده: %1").arg(path.isEmpty() ? QStringLiteral("(نامشخص)") : isolatedPath(path));
    QString what;
    switch (kind) {
    // Kind::None returns an empty message before any text is built.
    case Kind::None:
        return {};
    case Kind::FolderUnusable:
        what = causeText(Cause::FolderUnusable);
        break;
    case Kind::FileMissing:
        what = causeText(Cause::Missing);
        break;
    case Kind::NotADatabase:
        what = causeText(Cause::NotADatabase);
        break;
    // Locked and DiskFull add a sentence telling the learner what to do before trying again.
    case Kind::Locked:
        what = causeText(Cause::Locked) + QStringLiteral(" آن برنامه را ببندید و دوباره بکوشید.");
        break;
    case Kind::ReadOnly:
        what = causeText(Cause::ReadOnly);
        break;
    case Kind::DiskFull:
        what = causeText(Cause::DiskFull) + QStringLiteral(" جایی باز کنید و دوباره بکوشید.");
        break;
    case Kind::TableMissing:
        what = QStringLiteral("جدول «%1» در پایگاه داده نیست.").arg(table);
        break;
    case Kind::FieldMissing:
        what = QStringLiteral("ستون «%1» در جدول «%2» نیست.").arg(field, table);
        break;
    case Kind::NoSettingsRow:
        what = QStringLiteral("جدول تنظیمات «tblTanzimat» هیچ سطری ندارد.");
        break;
    case Kind::Other:
        what = QStringLiteral("پایگاه داده خوانده نمی‌شود.");
        break;
    }
    return QStringLiteral("برنامه نمی‌تواند آغاز شود.\n%1\n%2").arg(file, what);
}

DatabaseProblem::Kind DatabaseProblem::kindOf(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return Kind::None;
    case Cause::Locked:
        return Kind::Locked;
    case Cause::ReadOnly:
        return Kind::ReadOnly;
    case Cause::DiskFull:
        return Kind::DiskFull;
    case Cause::NotADatabase:
        return Kind::NotADatabase;
    case Cause::Missing:
        return Kind::FileMissing;
    case Cause::FolderUnusable:
        return Kind::FolderUnusable;
    // Cause::Other falls out of the switch and becomes Kind::Other.
    case Cause::Other:
        break;
    }
    return Kind::Other;
}

DatabaseProblem checkDatabase(const QString &path)
{
    DatabaseProblem problem;
    problem.path = path;
    // An empty path is reported as FolderUnusable before any file access.
    if (path.isEmpty()) {
        problem.kind = DatabaseProblem::Kind::FolderUnusable;
        return problem;
    }
    if (!QFileInfo(path).isFile()) {
        problem.kind = DatabaseProblem::Kind::FileMissing;
        return problem;
    }
    QString error;
    Cause cause = Cause::None;
    // Opening waits up to PatientWaitMs, so a database held briefly by another writer does not
    // fail at once.
    auto connection = Connection::open(QLatin1String(ConnectionStringHead) + path, &error,
                                       Connection::PatientWaitMs, &cause);
    if (!connection) {
        // A file that opens for nobody is not a database; a locked one is someone else's for now.
        problem.kind =
            cause == Cause::Other ? DatabaseProblem::Kind::NotADatabase : DatabaseProblem::kindOf(cause);
        problem.detail = error;
        return problem;
    }
    {
        // The check goes through every page of the file: with the usual page cache the whole file
        // would be held in memory at the program's start, for nothing. The later reads on this
        // connection are a few rows each.
        QSqlQuery(connection->database()).exec(QStringLiteral("pragma cache_size=-64"));
        QSqlQuery integrity(connection->database());
        // When the check cannot run or returns no row, the result is Locked only if the engine's
        // error maps to Cause::Locked. Any other failure means the file cannot be read as a
        // database.
        if (!integrity.exec(QStringLiteral("pragma integrity_check")) || !integrity.next()) {
            const Cause why = causeOfSqliteCode(integrity.lastError().nativeErrorCode());
            problem.kind =
                why == Cause::Locked ? DatabaseProblem::Kind::Locked : DatabaseProblem::Kind::NotADatabase;
            problem.detail = integrity.lastError().text();
            return problem;
        }
        // A whole file yields a single row reading ok. Otherwise the first row describes the
        // damage and is kept as the detail.
        if (integrity.value(0).toString() != QLatin1String("ok")) {
            problem.kind = DatabaseProblem::Kind::NotADatabase;
            problem.detail = integrity.value(0).toString();
            return problem;
        }
    }
    // Every table and every column the program reads or writes.
    for (const tables::Table *required : tables::all()) {
        const QString table = QLatin1String(required->name);
        const QSqlRecord record = connection->database().record(table);
        // record() of a table that does not exist is empty, which is how a missing table is
        // detected.
        if (record.isEmpty()) {
            problem.kind = DatabaseProblem::Kind::TableMissing;
            problem.table = table;
            return problem;
        }
        for (const QString &field : required->columnNames()) {
            if (!hasField(record, field)) {
                problem.kind = DatabaseProblem::Kind::FieldMissing;
                problem.table = table;
                problem.field = field;
                return problem;
            }
        }
    }
    QSqlQuery query(connection->database());
    // A failure to count the settings rows is Other. A count of zero is NoSettingsRow, and any
    // count above zero passes.
    if (!query.exec(QStringLiteral("select count(*) from tblTanzimat")) || !query.next()) {
        problem.kind = DatabaseProblem::Kind::Other;
        problem.detail = query.lastError().text();
        return problem;
    }
    if (query.value(0).toInt() == 0) {
        problem.kind = DatabaseProblem::Kind::NoSettingsRow;
    }
    return problem;
}

} // namespace store
